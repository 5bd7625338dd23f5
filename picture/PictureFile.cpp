/*
 * Turns a picture into the bytes of a file, in the format that the extension of its name picks,
 * and writes them in one go. The extension is looked up in a table; SVG and PDF go on to svgOf and
 * pdfOf, the pixel formats through Qt's image writer. The bytes are complete in memory before
 * writing begins, so an encoding error is thrown before the file is touched.
 */
#include "picture/PictureFile.h"

#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "picture/VectorPictureFile.h"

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
    const char *writerFormat; // QImageWriter's name; none for the vector formats
    const char *displayName;
};

// Order matters where a format has two rows: formatName takes the first, so an error calls a
// metafile EMF even when the file's name ends in ".wmf". Bmp stands at the front because
// formatName falls back to that row.
constexpr std::array Formats = {
    FormatName {PictureFormat::Bmp, "bmp", "bmp", "BMP"},
    FormatName {PictureFormat::Png, "png", "png", "PNG"},
    FormatName {PictureFormat::Jpeg, "jpg", "jpeg", "JPEG"},
    FormatName {PictureFormat::Jpeg, "jpeg", "jpeg", "JPEG"},
    FormatName {PictureFormat::Svg, "svg", nullptr, "SVG"},
    FormatName {PictureFormat::Pdf, "pdf", nullptr, "PDF"},
    FormatName {PictureFormat::Ico, "ico", "ico", "ICO"},
    FormatName {PictureFormat::Metafile, "emf", nullptr, "EMF"},
    FormatName {PictureFormat::Metafile, "wmf", nullptr, "WMF"},
};

// Said instead of writing a bitmap under a metafile's name, which no metafile reader opens.
constexpr char MetafileRefusal[]
    = "Windows-Metadateien (.emf, .wmf) kann Oszibel nicht schreiben; bitte ein anderes "
      "Format wählen, etwa PNG oder SVG";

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
    // The suffix is what follows the last dot, and lower case makes it comparable with the table:
    // "a.b.PNG" gives "png".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const auto &entry : Formats) {
        if (extension == QLatin1String(entry.extension))
            return entry.format;
    }
    return PictureFormat::Bmp;
}

bool isVectorFormat(PictureFormat format)
{
    return format == PictureFormat::Svg || format == PictureFormat::Pdf;
}

QByteArray encodePicture(const QImage &image, PictureFormat format)
{
    if (format == PictureFormat::Metafile)
        throw ProgramError(MetafileRefusal);
    if (format == PictureFormat::Svg)
        return svgOf(image);
    if (format == PictureFormat::Pdf)
        return pdfOf(image);
    // The branches above have dealt with every format whose row has no writerFormat, so the image
    // writer gets a named format here.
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

QByteArray encodeDrawing(const VectorPicture &drawing, PictureFormat format)
{
    if (format == PictureFormat::Svg)
        return svgOf(drawing);
    if (format == PictureFormat::Pdf)
        return pdfOf(drawing);
    throw ProgramError(std::string("A drawing is not written as ")
                       + formatName(format).displayName);
}

namespace {

void writePictureFile(const QString &fileName, const QByteArray &bytes)
{
    // The length goes along with the pointer because encoded pictures can contain zero bytes, at
    // which a plain C string would end.
    writeFileAtomically(
        QFile::encodeName(fileName).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

void savePicture(const QImage &image, const QString &fileName)
{
    writePictureFile(fileName, encodePicture(image, pictureFormatFor(fileName)));
}

void savePicture(const QImage &image, const VectorPicture &drawing, const QString &fileName)
{
    const PictureFormat format = pictureFormatFor(fileName);
    // Only the chosen branch is evaluated, so encodeDrawing is not called here with a format it
    // refuses.
    writePictureFile(fileName,
                     isVectorFormat(format) ? encodeDrawing(drawing, format)
                                            : encodePicture(image, format));
}

} // namespace oszibel
