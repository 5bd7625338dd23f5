/*
 * Maps a file name's extension to a format through one table and writes the picture in that
 * format. A bitmap is encoded completely in memory before its target is touched. A picture that
 * can be drawn again is streamed as SVG or PDF through a VectorPicture into a pending file, which
 * is committed last. Metafile names take the bitmap route, where encodePicture refuses them.
 */
#include "picturefiles/PictureFile.h"

#include "curve/Errors.h"
#include "files/AtomicFile.h"
#include "picturefiles/VectorPicture.h"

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

// Searched from the top in both directions, so order counts: a format listed twice is described by
// its first row, and the first row of all is formatName's fallback.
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
    // Only the part after the last dot counts, so "a.svg.PNG" gives "png". A name without a dot
    // matches no row and becomes a bitmap.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const auto &entry : Formats) {
        if (extension == QLatin1String(entry.extension))
            return entry.format;
    }
    return PictureFormat::Bmp;
}

bool isVectorFormat(PictureFormat format)
{
    // Metafile is left out although its rows have no writer name either; that sends it to
    // encodePicture, which throws.
    return format == PictureFormat::Svg || format == PictureFormat::Pdf;
}

VectorFormat vectorFormatOf(PictureFormat format)
{
    if (format == PictureFormat::Svg)
        return VectorFormat::Svg;
    if (format == PictureFormat::Pdf)
        return VectorFormat::Pdf;
    throw ProgramError(std::string("A drawing is not written as ")
                       + formatName(format).displayName);
}

QByteArray encodePicture(const QImage &image, PictureFormat format)
{
    if (format == PictureFormat::Metafile)
        throw ProgramError(MetafileRefusal);
    if (isVectorFormat(format)) {
        QByteArray bytes;
        writeVectorPage(image, vectorFormatOf(format), [&bytes](std::string_view piece) {
            bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
        });
        return bytes;
    }
    // The formats with a null writerFormat have all left above, so QImageWriter gets a real name.
    // It needs one, since a buffer has no extension to choose by.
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

namespace {

void writePictureFile(const QString &fileName, const QByteArray &bytes)
{
    // The size is passed along because encoded pictures contain zero bytes, at which a plain C
    // string would end.
    writeFileAtomically(
        QFile::encodeName(fileName).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

void savePicture(const QImage &image, const QString &fileName)
{
    // The encoding runs first, as an argument, so its failure comes before the target is touched.
    writePictureFile(fileName, encodePicture(image, pictureFormatFor(fileName)));
}

void savePicture(const QImage &image, const DrawAgain &drawAgain, const QString &fileName)
{
    const PictureFormat format = pictureFormatFor(fileName);
    if (!isVectorFormat(format)) {
        writePictureFile(fileName, encodePicture(image, format));
        return;
    }
    // Written beside the target as it is drawn, and put in its place only when complete.
    PendingFile file(QFile::encodeName(fileName).toStdString());
    // The sink refers to file, which is therefore declared first and outlives the drawing.
    VectorPicture drawing(image.width(), image.height(), vectorFormatOf(format),
                          [&file](std::string_view bytes) { file.write(bytes); });
    drawAgain(drawing);
    // The file's closing part is written here, so this must come before the commit. An exception
    // from drawAgain skips both.
    drawing.finish();
    file.commit();
}

} // namespace oszibel
