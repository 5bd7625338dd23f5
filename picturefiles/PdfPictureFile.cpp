#include "picturefiles/PdfPictureFile.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

namespace oszibel {

namespace {

// The file's objects by number; the table at the end lists them in this order.
enum Object : std::size_t {
    CatalogObject = 1,
    PagesObject,
    PageObject,
    ContentsObject,
    ContentsLengthObject,
    InfoObject,
    ImageObject,
    ImageLengthObject,
};

constexpr std::size_t ObjectsOfADrawing = InfoObject;
constexpr std::size_t ObjectsOfAnImage = ImageLengthObject;

// The second line's bytes above 127 tell programs that look at the start that the file is
// binary, as the format recommends.
constexpr std::string_view Head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

void beginObject(ByteOutput &out, std::span<std::uint64_t> offsets, Object number)
{
    offsets[number - 1] = out.count();
    out << static_cast<int>(number) << " 0 obj\n";
}

// Catalog, page tree and page, up to the start of the content stream's data.
void writeObjectsBeforeContent(ByteOutput &out, std::span<std::uint64_t> offsets, int width,
                               int height, std::string_view resources)
{
    out << Head;
    beginObject(out, offsets, CatalogObject);
    out << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    beginObject(out, offsets, PagesObject);
    out << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    beginObject(out, offsets, PageObject);
    out << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << width << ' ' << height
        << "] /Resources << " << resources << ">> /Contents 4 0 R >>\nendobj\n";
    beginObject(out, offsets, ContentsObject);
    out << "<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n";
}

// Ends a stream whose length is the next object.
void endStream(ByteOutput &out, std::span<std::uint64_t> offsets, Object lengthObject,
               std::uint64_t length)
{
    out << "\nendstream\nendobj\n";
    beginObject(out, offsets, lengthObject);
    out << static_cast<std::int64_t>(length) << "\nendobj\n";
}

// The document information, the table of objects and the trailer that points to it.
void writeEnd(ByteOutput &out, std::span<std::uint64_t> offsets)
{
    beginObject(out, offsets, InfoObject);
    out << "<< /Creator (Oszibel) /Producer (Oszibel) >>\nendobj\n";
    const std::uint64_t table = out.count();
    const auto size = static_cast<int>(offsets.size() + 1);
    out << "xref\n0 " << size << "\n0000000000 65535 f \n";
    for (const std::uint64_t offset : offsets) {
        // Every entry is exactly 20 bytes: ten digits, the generation, the kind and two
        // characters of line end.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offset));
        out << std::string_view(entry, 20);
    }
    out << "trailer\n<< /Size " << size << " /Root 1 0 R /Info 6 0 R >>\nstartxref\n"
        << static_cast<std::int64_t>(table) << "\n%%EOF\n";
    out.flush();
}

// A colour channel as a fraction with three decimals, which gives the same 8-bit value back.
void channel(ByteOutput &out, int value)
{
    if (value == 0 || value == 255) {
        out << (value / 255);
        return;
    }
    const int thousandths = (value * 1000 + 127) / 255;
    char digits[5] = {'0', '.', static_cast<char>('0' + thousandths / 100),
                      static_cast<char>('0' + thousandths / 10 % 10),
                      static_cast<char>('0' + thousandths % 10)};
    std::size_t length = 5;
    while (digits[length - 1] == '0')
        --length;
    out << std::string_view(digits, length);
}

} // namespace

PdfPictureFile::PdfPictureFile(int width, int height, ByteSink sink)
    : m_file(std::move(sink))
    , m_deflate(m_file)
    , m_content([this](std::string_view bytes) { m_deflate.write(bytes); })
    , m_width(width)
    , m_height(height)
{
    writeObjectsBeforeContent(m_file, std::span(m_offsets).first(ObjectsOfADrawing), width, height,
                              "");
    // y downwards, as in the picture.
    m_content << "1 0 0 -1 0 " << height << " cm\n";
    whitePage();
}

void PdfPictureFile::whitePage()
{
    m_content << "1 1 1 rg\n0 0 " << m_width << ' ' << m_height << " re\nf\n";
}

void PdfPictureFile::colour(QRgb rgb)
{
    channel(m_content, qRed(rgb));
    m_content << ' ';
    channel(m_content, qGreen(rgb));
    m_content << ' ';
    channel(m_content, qBlue(rgb));
}

void PdfPictureFile::startLines(QRgb rgb, int penWidth, VectorPoint from)
{
    endMark();
    m_content << "q\n1 0 0 1 0.5 0.5 cm\n";
    colour(rgb);
    m_content << " RG\n" << penWidth << " w\n1 J\n1 j\n" << from.x << ' ' << from.y << " m\n";
    m_open = Open::Lines;
    m_inElement = 1;
    m_last = from;
    m_drawnOnPage = true;
}

void PdfPictureFile::lineTo(VectorPoint to)
{
    if (m_inElement == PointsPerElement) {
        m_content << "S\n" << m_last.x << ' ' << m_last.y << " m\n";
        m_inElement = 1;
    }
    m_content << to.x << ' ' << to.y << " l\n";
    ++m_inElement;
    m_last = to;
}

void PdfPictureFile::startPixels(QRgb rgb)
{
    endMark();
    colour(rgb);
    m_content << " rg\n";
    m_open = Open::Pixels;
    m_inElement = 0;
    m_drawnOnPage = true;
}

void PdfPictureFile::pixel(VectorPoint at)
{
    if (m_inElement == PointsPerElement) {
        m_content << "f\n";
        m_inElement = 0;
    }
    m_content << at.x << ' ' << at.y << " 1 1 re\n";
    ++m_inElement;
}

void PdfPictureFile::endMark()
{
    if (m_open == Open::Lines)
        m_content << "S\nQ\n";
    else if (m_open == Open::Pixels && m_inElement > 0)
        m_content << "f\n";
    m_open = Open::Nothing;
    m_inElement = 0;
}

void PdfPictureFile::clear()
{
    endMark();
    if (m_drawnOnPage)
        whitePage();
    m_drawnOnPage = false;
}

void PdfPictureFile::finish()
{
    endMark();
    m_content.flush();
    m_deflate.finish();
    const std::span offsets = std::span(m_offsets).first(ObjectsOfADrawing);
    endStream(m_file, offsets, ContentsLengthObject, m_deflate.compressedSize());
    writeEnd(m_file, offsets);
}

void PdfPictureFile::writeImage(const QImage &image, const ByteSink &sink)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    ByteOutput file(sink);
    std::array<std::uint64_t, ObjectsOfAnImage> offsets {};
    writeObjectsBeforeContent(file, offsets, width, height, "/XObject << /Im0 7 0 R >> ");
    {
        // The image space's unit square stretched over the page; its first row is the top.
        DeflateStream deflate(file);
        ByteOutput content([&deflate](std::string_view bytes) { deflate.write(bytes); });
        content << "q\n" << width << " 0 0 " << height << " 0 0 cm\n/Im0 Do\nQ\n";
        content.flush();
        deflate.finish();
        endStream(file, offsets, ContentsLengthObject, deflate.compressedSize());
    }
    beginObject(file, offsets, ImageObject);
    file << "<< /Type /XObject /Subtype /Image /Width " << width << " /Height " << height
         << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length 8 0 R "
            ">>\nstream\n";
    DeflateStream deflate(file);
    std::vector<char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * static_cast<std::size_t>(x)] = static_cast<char>(qRed(pixels[x]));
            row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(qGreen(pixels[x]));
            row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(qBlue(pixels[x]));
        }
        deflate.write({row.data(), row.size()});
    }
    deflate.finish();
    endStream(file, offsets, ImageLengthObject, deflate.compressedSize());
    writeEnd(file, offsets);
}

} // namespace oszibel
