#include "PictureFile.h"

#include "AtomicFile.h"
#include "Errors.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <array>
#include <string_view>

namespace oszibel {

namespace {

struct FormatName
{
    PictureFormat format;
    const char *extension; // lower case
    const char *writerFormat;
    const char *displayName;
};

constexpr std::array Formats = {
    FormatName {PictureFormat::Bmp, "bmp", "bmp", "BMP"},
    FormatName {PictureFormat::Png, "png", "png", "PNG"},
    FormatName {PictureFormat::Jpeg, "jpg", "jpeg", "JPEG"},
    FormatName {PictureFormat::Jpeg, "jpeg", "jpeg", "JPEG"},
};

const FormatName &formatName(PictureFormat format)
{
    for (const auto &entry : Formats) {
        if (entry.format == format)
            return entry;
    }
    return Formats.front();
}

} // namespace

PictureFormat pictureFormatFor(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const auto &entry : Formats) {
        if (extension == QLatin1String(entry.extension))
            return entry.format;
    }
    return PictureFormat::Bmp;
}

QByteArray encodePicture(const QImage &image, PictureFormat format)
{
    const FormatName &name = formatName(format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, name.writerFormat);
    if (!writer.write(image)) {
        throw ProgramError(std::string("Cannot write the picture as ") + name.displayName + ": "
                           + writer.errorString().toStdString());
    }
    return bytes;
}

void savePicture(const QImage &image, const QString &fileName)
{
    const QByteArray bytes = encodePicture(image, pictureFormatFor(fileName));
    writeFileAtomically(
        QFile::encodeName(fileName).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace oszibel
