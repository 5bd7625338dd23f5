#include "picturefiles/PdfPictureFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace oszibel {

namespace {

// The file's objects by number; the table at the end lists them in this order. The page's
// content streams follow the fixed objects, as many as its content takes.
enum Object : std::size_t {
    CatalogObject = 1,
    PagesObject,
    PageObject,
    ContentsObject, // the array of the content's streams
    InfoObject,
    ImageObject,
};

constexpr std::size_t ObjectsOfADrawing = InfoObject;
constexpr std::size_t ObjectsOfAnImage = ImageObject;

// The second line's bytes above 127 tell programs that look at the start that the file is
// binary, as the format recommends.
constexpr std::string_view Head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

// Starts the next object, whose number follows those begun so far.
std::size_t beginObject(ByteOutput &out, std::vector<std::uint64_t> &offsets)
{
    offsets.push_back(out.count());
    out << static_cast<std::int64_t>(offsets.size()) << " 0 obj\n";
    return offsets.size();
}

// Starts a fixed object, whose place in the table was kept for it.
void beginObject(ByteOutput &out, std::vector<std::uint64_t> &offsets, Object number)
{
    offsets[number - 1] = out.count();
    out << static_cast<int>(number) << " 0 obj\n";
}

// Catalog, page tree and page, whose content is the array of streams written at the end.
void writeObjectsBeforeContent(ByteOutput &out, std::vector<std::uint64_t> &offsets, int width,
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
}

// A stream compressed whole, with its length; `more` adds to its dictionary.
void writeStream(ByteOutput &out, std::string_view compressed, std::string_view more = {})
{
    out << "<< " << more << "/Length " << static_cast<std::int64_t>(compressed.size())
        << " /Filter /FlateDecode >>\nstream\n"
        << compressed << "\nendstream\nendobj\n";
}

// The array of the content's streams, the document information, the table of objects and the
// trailer that points to it.
void writeEnd(ByteOutput &out, std::vector<std::uint64_t> &offsets, std::size_t firstContent)
{
    beginObject(out, offsets, ContentsObject);
    out << '[';
    for (std::size_t number = firstContent; number <= offsets.size(); ++number)
        out << (number == firstContent ? "" : " ") << static_cast<std::int64_t>(number) << " 0 R";
    out << "]\nendobj\n";
    beginObject(out, offsets, InfoObject);
    out << "<< /Creator (Oszibel) /Producer (Oszibel) >>\nendobj\n";
    const std::uint64_t table = out.count();
    const auto size = static_cast<std::int64_t>(offsets.size() + 1);
    out << "xref\n0 " << size << "\n0000000000 65535 f \n";
    for (const std::uint64_t offset : offsets) {
        // Every entry is exactly 20 bytes: ten digits, the generation, the kind and two
        // characters of line end.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offset));
        out << std::string_view(entry, 20);
    }
    out << "trailer\n<< /Size " << size << " /Root 1 0 R /Info 5 0 R >>\nstartxref\n"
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
    , m_offsets(ObjectsOfADrawing)
    , m_deflate([this](std::string_view compressed) {
        beginObject(m_file, m_offsets);
        writeStream(m_file, compressed);
    })
    , m_content([this](std::string_view bytes) { m_deflate.write(bytes); })
    , m_width(width)
    , m_height(height)
{
    writeObjectsBeforeContent(m_file, m_offsets, width, height, "");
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
    writeEnd(m_file, m_offsets, ObjectsOfADrawing + 1);
}

void PdfPictureFile::writeImage(const QImage &image, const ByteSink &sink)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    ByteOutput file(sink);
    std::vector<std::uint64_t> offsets(ObjectsOfAnImage);
    writeObjectsBeforeContent(file, offsets, width, height, "/XObject << /Im0 6 0 R >> ");
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            pixels += static_cast<char>(qRed(row[x]));
            pixels += static_cast<char>(qGreen(row[x]));
            pixels += static_cast<char>(qBlue(row[x]));
        }
    }
    beginObject(file, offsets, ImageObject);
    const std::vector<char> compressed = DeflatePieces::compressWhole(pixels);
    writeStream(file, {compressed.data(), compressed.size()},
                "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height "
                    + std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 ");
    // The image space's unit square stretched over the page; its first row is the top.
    const std::string content = "q\n" + std::to_string(width) + " 0 0 " + std::to_string(height)
        + " 0 0 cm\n/Im0 Do\nQ\n";
    const std::vector<char> compressedContent = DeflatePieces::compressWhole(content);
    beginObject(file, offsets);
    writeStream(file, {compressedContent.data(), compressedContent.size()});
    writeEnd(file, offsets, ObjectsOfAnImage + 1);
}

} // namespace oszibel
