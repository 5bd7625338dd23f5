#pragma once

#include "picturefiles/VectorPictureFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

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
// The vector file's format of SVG or PDF; any other format is a ProgramError.
VectorFormat vectorFormatOf(PictureFormat format);

// The file's bytes. SVG and PDF get a page with the bitmap on it. A format Qt cannot write
// here, and a metafile, is a ProgramError.
QByteArray encodePicture(const QImage &image, PictureFormat format);

// Writes the picture to fileName all or nothing: a failure (FileCreateError for the file,
// ProgramError for the encoding) leaves an existing file as it was.
void savePicture(const QImage &image, const QString &fileName);

// Draws a picture again, with the calls that drew it into its bitmap.
using DrawAgain = std::function<void(VectorPicture &drawing)>;

// The same for a picture that can be drawn again: a vector format gets its lines and squares,
// drawn into the file as it is written, every other format the bitmap. A failure of drawAgain
// leaves an existing file as it was too.
void savePicture(const QImage &image, const DrawAgain &drawAgain, const QString &fileName);

} // namespace oszibel
