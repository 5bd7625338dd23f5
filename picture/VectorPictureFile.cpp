/*
 * Builds SVG and PDF files in memory, from a recorded drawing or from a bitmap. SVG is put
 * together as text in an SvgText, while PDF is painted with a QPainter on a page that pdfPage sets
 * up; both start with a white ground. A drawing's marks are written in recorded order, so later
 * ones cover earlier ones, and long marks are split into pieces of limited length. A bitmap
 * becomes a single image filling a page of its own size.
 */
#include "picture/VectorPictureFile.h"

#include "curve/Errors.h"
#include "picture/VectorPicture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

namespace oszibel {

namespace {

// Points per polyline or path element.
constexpr std::size_t PointsPerElement = 4096;

class SvgText
{
public:
    explicit SvgText(std::size_t expectedPoints)
    {
        // About ten characters per point; growing in between costs a copy each time.
        m_bytes.reserve(static_cast<qsizetype>(1024 + expectedPoints * 12));
    }

    SvgText &operator<<(const char *text)
    {
        m_bytes.append(text);
        return *this;
    }

    SvgText &operator<<(std::int64_t value)
    {
        // The longest 64-bit value, "-9223372036854775808", has 20 characters, so the conversion
        // cannot run out of room. It writes no terminator, hence the explicit length.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_bytes.append(digits, end - digits);
        return *this;
    }

    SvgText &operator<<(int value) { return *this << static_cast<std::int64_t>(value); }

    // Appends the colour as "#rrggbb", one hex digit for each half of a channel, and drops alpha.
    // For example, (10, 36, 106) becomes "#0a246a".
    SvgText &colour(QRgb rgb)
    {
        constexpr char Hex[] = "0123456789abcdef";
        char text[7] = {'#'};
        int i = 1;
        for (const int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
            text[i++] = Hex[channel >> 4];
            text[i++] = Hex[channel & 15];
        }
        m_bytes.append(text, 7);
        return *this;
    }

    void append(const QByteArray &bytes) { m_bytes.append(bytes); }

    // Moves the text out instead of copying it, so this has to be the last call on the object.
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Leaves the svg element open: the caller adds the content and then "</svg>". The view box equals
// the size in pixels, so coordinates inside are pixel coordinates.
void beginSvg(SvgText &svg, int width, int height)
{
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\""
        << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\">\n"
        << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
}

// Consecutive elements share their boundary point, so the run stays joined.
void writeLines(SvgText &svg, const VectorMark &mark)
{
    svg << "<g fill=\"none\" stroke=\"";
    // A point names a pixel by its upper left corner; the half-pixel shift takes the line through
    // the centre, so (3, 4) is drawn at (3.5, 4.5).
    svg.colour(mark.rgb) << "\" stroke-width=\"" << mark.penWidth
                         << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
                            "transform=\"translate(0.5 0.5)\">\n";
    const std::span<const VectorPoint> points = mark.points;
    // Stepping one less than the piece length repeats the boundary point. With 5000 points the
    // first piece covers indices 0 to 4095 and the second 4095 to 4999. The loop ends when just
    // one point is left, since the piece before has already drawn up to it.
    for (std::size_t first = 0; first + 1 < points.size(); first += PointsPerElement - 1) {
        const auto piece = points.subspan(first, std::min(PointsPerElement, points.size() - first));
        svg << "<polyline points=\"";
        const char *separator = "";
        for (const VectorPoint &p : piece) {
            svg << separator << p.x << "," << p.y;
            separator = " ";
        }
        svg << "\"/>\n";
    }
    svg << "</g>\n";
}

void writePixels(SvgText &svg, const VectorMark &mark)
{
    svg << "<g fill=\"";
    // Without crispEdges, smoothing could leave faint seams between neighbouring squares.
    svg.colour(mark.rgb) << "\" shape-rendering=\"crispEdges\">\n";
    const std::span<const VectorPoint> points = mark.points;
    // Squares are independent, so pieces share no point, and a single one left over still needs
    // its own path: 5000 pixels give 4096 and 904.
    for (std::size_t first = 0; first < points.size(); first += PointsPerElement) {
        svg << "<path d=\"";
        for (const VectorPoint &p :
             points.subspan(first, std::min(PointsPerElement, points.size() - first)))
            svg << "M" << p.x << " " << p.y << "h1v1h-1z";
        svg << "\"/>\n";
    }
    svg << "</g>\n";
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

// A PDF page of width x height points, at 72 dots per inch so that one point is one pixel,
// painted by paint and returned as the file's bytes.
template<class Paint>
QByteArray pdfPage(int width, int height, Paint &&paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Ending the painter completes the document, and painter and writer are gone at the end of
        // this block, before the bytes are returned. Page size, margins and resolution are set
        // before the painter begins, so that they hold for the first page.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Oszibel"));
        writer.setResolution(72);
        // An exact match: a size near a standard paper size would otherwise become that size.
        writer.setPageSize(
            QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // A margin would move the painter's origin in from the page's corner and shift the
        // picture.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ProgramError("Cannot write the picture as PDF");
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
        paint(painter);
        painter.end();
    }
    return bytes;
}

// Every point of a recording lies within an int's range: the recording cuts far lines short.
QPoint qPoint(const VectorPoint &p)
{
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

} // namespace

QByteArray svgOf(const VectorPicture &drawing)
{
    SvgText svg(drawing.pointCount());
    beginSvg(svg, drawing.width(), drawing.height());
    for (const VectorMark &mark : drawing.marks()) {
        if (mark.kind == VectorMark::Kind::Lines)
            writeLines(svg, mark);
        else
            writePixels(svg, mark);
    }
    svg << "</svg>\n";
    return svg.take();
}

QByteArray svgOf(const QImage &image)
{
    const QByteArray png = pngOf(image);
    // Base64 takes four characters for three bytes, and SvgText reserves twelve per expected
    // point. A sixth of the size therefore reserves two characters per byte: 6000 bytes reserve
    // 13024 characters, of which the encoded image needs 8000.
    SvgText svg(static_cast<std::size_t>(png.size()) / 6);
    beginSvg(svg, image.width(), image.height());
    svg << "<image width=\"" << image.width() << "\" height=\"" << image.height()
        << "\" image-rendering=\"optimizeSpeed\" xlink:href=\"data:image/png;base64,";
    svg.append(png.toBase64());
    svg << "\"/>\n</svg>\n";
    return svg.take();
}

QByteArray pdfOf(const VectorPicture &drawing)
{
    return pdfPage(drawing.width(), drawing.height(), [&drawing](QPainter &painter) {
        // Both buffers live outside the loop so that their storage is reused from mark to mark.
        std::vector<QPoint> points;
        std::vector<QRect> squares;
        for (const VectorMark &mark : drawing.marks()) {
            const QColor colour = QColor::fromRgb(mark.rgb);
            if (mark.kind == VectorMark::Kind::Lines) {
                painter.setPen(
                    QPen(colour, mark.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                // Lines run through the pixels' centres.
                painter.translate(0.5, 0.5);
                points.clear();
                for (const VectorPoint &p : mark.points)
                    points.push_back(qPoint(p));
                // Splits the run as writeLines does, with the boundary point in both pieces.
                for (std::size_t first = 0; first + 1 < points.size();
                     first += PointsPerElement - 1) {
                    const auto count = std::min(PointsPerElement, points.size() - first);
                    painter.drawPolyline(points.data() + first, static_cast<int>(count));
                }
                // Translations add up on the painter, so without this the next mark of pixels
                // would sit half a pixel off, and further marks of lines would drift further.
                painter.translate(-0.5, -0.5);
            } else {
                // A pen would outline the squares and make them larger than their pixel.
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                squares.clear();
                for (const VectorPoint &p : mark.points)
                    squares.emplace_back(qPoint(p), QSize(1, 1));
                for (std::size_t first = 0; first < squares.size(); first += PointsPerElement) {
                    const auto count = std::min(PointsPerElement, squares.size() - first);
                    painter.drawRects(squares.data() + first, static_cast<int>(count));
                }
            }
        }
    });
}

QByteArray pdfOf(const QImage &image)
{
    // The page has one point per pixel, so the image is drawn at the origin without scaling. Where
    // it is transparent, the page's white shows.
    return pdfPage(image.width(), image.height(),
                   [&image](QPainter &painter) { painter.drawImage(0, 0, image); });
}

} // namespace oszibel
