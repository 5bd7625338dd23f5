#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace oszibel {

class VectorPicture;

// Picture files are written in the format their name's extension names where Qt can write
// it: ".png" PNG, ".jpg" and ".jpeg" JPEG, ".svg" SVG, ".pdf" PDF and ".ico" a Windows icon (of
// at most 256 pixels a side, to which Qt's writer scales the picture), in any case. Windows
// metafiles (".emf", ".wmf") cannot be written here and are refused rather than given other
// bytes; every other name, with or without an extension (".bmp", ...), gets a Windows bitmap.
enum class PictureFormat { Bmp, Png, Jpeg, Svg, Pdf, Ico, Metafile };

PictureFormat pictureFormatFor(const QString &fileName);

// SVG and PDF: files of lines and squares rather than pixels (VectorPictureFile.h).
bool isVectorFormat(PictureFormat format);

// The file's bytes. SVG and PDF get a page with the bitmap on it. A format Qt cannot write
// here, and a metafile, is a ProgramError.
QByteArray encodePicture(const QImage &image, PictureFormat format);

// The file's bytes of a recorded drawing, in a vector format; any other format is a
// ProgramError.
QByteArray encodeDrawing(const VectorPicture &drawing, PictureFormat format);

// Writes the picture to fileName all or nothing: a failure (FileCreateError for the file,
// ProgramError for the encoding) leaves an existing file as it was.
void savePicture(const QImage &image, const QString &fileName);

// The same for a picture whose drawing was recorded as it was drawn into image: a vector
// format gets the recording's lines and squares, every other format the bitmap.
void savePicture(const QImage &image, const VectorPicture &drawing, const QString &fileName);

} // namespace oszibel
