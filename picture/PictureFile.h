#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace oszibel {

// Picture files are written in the format their name's extension names where Qt can write
// it: ".png" PNG, ".jpg" and ".jpeg" JPEG, in any case; every other name, with or without an
// extension (".bmp", ".ico", ".emf", ".wmf", ...), gets a Windows bitmap.
enum class PictureFormat { Bmp, Png, Jpeg };

PictureFormat pictureFormatFor(const QString &fileName);

// The file's bytes. A format Qt cannot write here is a ProgramError.
QByteArray encodePicture(const QImage &image, PictureFormat format);

// Writes the picture to fileName all or nothing: a failure (FileCreateError for the file,
// ProgramError for the encoding) leaves an existing file as it was.
void savePicture(const QImage &image, const QString &fileName);

} // namespace oszibel
