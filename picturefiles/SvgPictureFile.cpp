/*
 * Writes SVG text while the drawing arrives. Starting a mark opens a group, lineTo and pixel
 * append to an attribute that is left open, and endMark closes both before the next mark, a clear
 * or the end. m_open and m_inElement record what is still open. lineTo and pixel check nothing, so
 * each must follow its own start call.
 */
#include "picturefiles/SvgPictureFile.h"

#include "curve/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <utility>

namespace oszibel {

namespace {

void writeHead(ByteOutput &out, int width, int height)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\""
        << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\">\n";
}

void writeWhitePage(ByteOutput &out, int width, int height)
{
    // Later elements paint over earlier ones, so this rectangle serves both as background and, in
    // clear, as cover.
    out << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw ProgramError("Cannot write the picture as PNG: "
                           + writer.errorString().toStdString());
    return bytes;
}

} // namespace

SvgPictureFile::SvgPictureFile(int width, int height, ByteSink sink)
    : m_out(std::move(sink))
    , m_width(width)
    , m_height(height)
{
    writeHead(m_out, width, height);
    writeWhitePage(m_out, width, height);
}

void SvgPictureFile::colour(QRgb rgb)
{
    constexpr char Hex[] = "0123456789abcdef";
    char text[7] = {'#'};
    int i = 1;
    // Two digits per channel, high half first: 200 gives 12 and 8, written "c8". Alpha is dropped.
    for (const int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
        text[i++] = Hex[channel >> 4];
        text[i++] = Hex[channel & 15];
    }
    m_out << std::string_view(text, sizeof text);
}

void SvgPictureFile::startLines(QRgb rgb, int penWidth, VectorPoint from)
{
    endMark();
    m_out << "<g fill=\"none\" stroke=\"";
    colour(rgb);
    // The half-pixel shift centres lines on pixels: a line of width 1 along y = 2 then covers 2 to
    // 3, which is pixel row 2.
    m_out << "\" stroke-width=\"" << penWidth
          << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
             "transform=\"translate(0.5 0.5)\">\n"
          << "<polyline points=\"" << from.x << ',' << from.y;
    m_open = Open::Lines;
    m_inElement = 1;
    m_last = from;
    m_drawnOnPage = true;
}

void SvgPictureFile::lineTo(VectorPoint to)
{
    // A full element ends only when another point comes: a run never ends in an element of
    // one point.
    if (m_inElement == PointsPerElement) {
        // Point 4097 of a run closes the first polyline and opens a second one with point 4096
        // repeated, so no gap appears.
        m_out << "\"/>\n<polyline points=\"" << m_last.x << ',' << m_last.y;
        m_inElement = 1;
    }
    m_out << ' ' << to.x << ',' << to.y;
    ++m_inElement;
    m_last = to;
}

void SvgPictureFile::startPixels(QRgb rgb)
{
    endMark();
    m_out << "<g fill=\"";
    colour(rgb);
    m_out << "\" shape-rendering=\"crispEdges\">\n";
    m_open = Open::Pixels;
    // The path is opened by the first pixel, so a set without pixels leaves just an empty group.
    m_inElement = 0;
    m_drawnOnPage = true;
}

void SvgPictureFile::pixel(VectorPoint at)
{
    // Squares are closed shapes of their own, so unlike polylines a new path repeats nothing.
    if (m_inElement == PointsPerElement) {
        m_out << "\"/>\n";
        m_inElement = 0;
    }
    if (m_inElement == 0)
        m_out << "<path d=\"";
    // For 3,2 the outline runs to 4,2, then 4,3, then 3,3 and back: exactly one pixel.
    m_out << 'M' << at.x << ' ' << at.y << "h1v1h-1z";
    ++m_inElement;
}

void SvgPictureFile::endMark()
{
    if (m_open == Open::Nothing)
        return;
    // A count above zero means an attribute and its tag are still open.
    if (m_inElement > 0)
        m_out << "\"/>\n";
    m_out << "</g>\n";
    m_open = Open::Nothing;
    m_inElement = 0;
}

void SvgPictureFile::clear()
{
    // Must come first, or the rectangle would land inside the open attribute.
    endMark();
    // A page that is still white stays as it is, so a cleared file is the file of nothing.
    if (m_drawnOnPage)
        writeWhitePage(m_out, m_width, m_height);
    m_drawnOnPage = false;
}

void SvgPictureFile::finish()
{
    endMark();
    m_out << "</svg>\n";
    m_out.flush();
}

void SvgPictureFile::writeImage(const QImage &image, const ByteSink &sink)
{
    // Encoded before any output, so a failure throws while the sink has received nothing.
    const QByteArray png = pngOf(image);
    ByteOutput out(sink);
    writeHead(out, image.width(), image.height());
    writeWhitePage(out, image.width(), image.height());
    out << "<image width=\"" << image.width() << "\" height=\"" << image.height()
        << "\" image-rendering=\"optimizeSpeed\" xlink:href=\"data:image/png;base64,";
    // Base64 has no quotes, ampersands or angle brackets, so it needs no escaping in the
    // attribute; 3 bytes become 4 characters.
    const QByteArray base64 = png.toBase64();
    out << std::string_view(base64.constData(), static_cast<std::size_t>(base64.size()));
    out << "\"/>\n</svg>\n";
    out.flush();
}

} // namespace oszibel
