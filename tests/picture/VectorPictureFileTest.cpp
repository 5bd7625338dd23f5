/*
 * Checks that pictures written as SVG and PDF show what was drawn, whether they start from a
 * recorded drawing or from a bitmap. The same calls go to a Canvas and to a VectorPicture, and the
 * recording's SVG is rendered and compared with the canvas's image. Where structure matters, the
 * SVG is parsed back into points, strokes and squares, while a PDF is searched as text for its
 * page size, page count and embedded images. The last test saves into a temporary folder and reads
 * each file back, to see which source was written.
 */
#include "picture/VectorPictureFile.h"

#include "curve/Errors.h"
#include "picture/Canvas.h"
#include "picture/PictureFile.h"
#include "picture/VectorPicture.h"
#include "tests/support/InkComparison.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace oszibel {
namespace {

using testing::expectSameInk;
using testing::renderSvg;

constexpr Color Red = 0x000000FF;

// A 3:2 figure around the page's middle, as a picture draws it: every point through the
// same calls, on the canvas and on the recording.
template<class Surface>
void drawFigure(Surface &surface, bool lines, int penWidth, int radius)
{
    // The 2001 steps take t to about 6.2832, one full turn, so the curve closes on itself. Radius
    // 120 spans x 80 to 320 and y 30 to 270, inside a 400 x 300 page; radius 400 takes x from -200
    // to 600, past both edges.
    for (int i = 0; i <= 2000; ++i) {
        const double t = i * 0.0031416;
        const auto x = 200 + std::llround(radius * std::sin(3 * t));
        const auto y = 150 + std::llround(radius * std::sin(2 * t + 0.5));
        surface.setPenColor(Red);
        surface.setPenWidth(penWidth);
        if (!lines)
            surface.setPixel(x, y, Red);
        else if (i == 0)
            surface.moveTo(x, y);
        else
            surface.lineTo(x, y);
    }
}

TEST(VectorPictureFile, SvgShowsTheCanvasPictureWithinAPixel)
{
    const struct
    {
        const char *name;
        bool lines;
        int penWidth;
        int radius;
    } cases[] = {
        {"lines, pen 1", true, 1, 120},
        {"lines, pen 5", true, 5, 120},
        {"lines, pen 0", true, 0, 120},
        {"pixels", false, 1, 120},
        {"pixels, pen 5 (no effect)", false, 5, 120},
        {"lines leaving the page, pen 3", true, 3, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(400, 300);
        VectorPicture drawing(400, 300);
        drawFigure(canvas, c.lines, c.penWidth, c.radius);
        drawFigure(drawing, c.lines, c.penWidth, c.radius);
        expectSameInk(canvas.image(), renderSvg(svgOf(drawing), {400, 300}));
    }
}

struct SvgElements
{
    QString width, height, viewBox;
    std::vector<std::vector<VectorPoint>> polylines;
    std::vector<int> squaresPerPath;
    // Each entry joins colour, width, line cap and line join with spaces.
    std::vector<QString> strokes;
};

SvgElements parseSvg(const QByteArray &svg)
{
    SvgElements found;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("svg")) {
            found.width = attributes.value("width").toString();
            found.height = attributes.value("height").toString();
            found.viewBox = attributes.value("viewBox").toString();
        } else if (reader.name() == QLatin1String("g") && attributes.hasAttribute("stroke")) {
            found.strokes.push_back(attributes.value("stroke").toString() + " "
                                    + attributes.value("stroke-width").toString() + " "
                                    + attributes.value("stroke-linecap").toString() + " "
                                    + attributes.value("stroke-linejoin").toString());
        } else if (reader.name() == QLatin1String("polyline")) {
            std::vector<VectorPoint> points;
            for (const auto &pair : attributes.value("points").toString().split(' ')) {
                const auto xy = pair.split(',');
                EXPECT_EQ(xy.size(), 2);
                bool xOk = false;
                bool yOk = false;
                // value() gives an empty string where the comma is missing, and toLongLong refuses
                // a decimal such as "1.5", so either mistake fails the check below instead of
                // reading out of range.
                points.push_back({xy.value(0).toLongLong(&xOk), xy.value(1).toLongLong(&yOk)});
                EXPECT_TRUE(xOk && yOk) << "integer coordinates";
            }
            found.polylines.push_back(points);
        } else if (reader.name() == QLatin1String("path")) {
            const QString d = attributes.value("d").toString();
            // One or more unit squares and nothing else: "M3 4h1v1h-1z" goes from (3, 4) right,
            // down and left, then closes. In text of that form, counting the letter M counts the
            // squares.
            static const QRegularExpression square("^(M-?\\d+ -?\\d+h1v1h-1z)+$");
            EXPECT_TRUE(square.match(d).hasMatch()) << d.left(80).toStdString();
            found.squaresPerPath.push_back(static_cast<int>(d.count('M')));
        }
    }
    // A syntax error also makes atEnd() true, so the loop just ends; this check tells broken XML
    // from a finished document.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

TEST(VectorPictureFile, LongRunsAreSplitIntoJoinedElementsOfIntegerPoints)
{
    VectorPicture drawing(1009, 753);
    drawing.setPenColor(0x00336699);
    drawing.setPenWidth(5);
    std::vector<VectorPoint> expected;
    // Ten rows of 1000 points: i = 999 gives (999, -3), i = 1000 gives (0, 4). No two neighbours
    // are equal, so none may be dropped as a repeat, and the first row, just above the page, must
    // be kept uncut.
    for (std::int64_t i = 0; i < 10'000; ++i) {
        const VectorPoint p {i % 1000, i / 1000 * 7 - 3};
        expected.push_back(p);
        if (i == 0)
            drawing.moveTo(p.x, p.y);
        else
            drawing.lineTo(p.x, p.y);
    }
    const SvgElements svg = parseSvg(svgOf(drawing));
    EXPECT_EQ(svg.width, "1009");
    EXPECT_EQ(svg.height, "753");
    EXPECT_EQ(svg.viewBox, "0 0 1009 753");
    // The lowest byte of 0x00336699 is red, so the pen is 99 red, 66 green and 33 blue.
    EXPECT_EQ(svg.strokes, std::vector<QString> {"#996633 5 round round"});
    ASSERT_EQ(svg.polylines.size(), 3u);
    std::vector<VectorPoint> joined = svg.polylines.front();
    for (std::size_t i = 1; i < svg.polylines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(svg.polylines[i].front(), joined.back())
            << "each element starts where the last ended";
        // Skips the repeated joint; without the + 1 the three elements would add up to 10,002
        // points instead of 10,000.
        joined.insert(joined.end(), svg.polylines[i].begin() + 1, svg.polylines[i].end());
    }
    EXPECT_EQ(joined, expected);

    VectorPicture pixels(1009, 753);
    for (int i = 0; i < 5000; ++i)
        pixels.setPixel(i % 1009, i / 1009, Red);
    const SvgElements squares = parseSvg(svgOf(pixels));
    EXPECT_TRUE(squares.polylines.empty());
    // All 5000 pixels are different, filling rows of 1009, so none is dropped: one path of 4096
    // squares and one with the remaining 904.
    EXPECT_EQ(squares.squaresPerPath, (std::vector<int> {4096, 904}));
}

TEST(VectorPictureFile, AnEmptyDrawingIsAWhitePage)
{
    const VectorPicture drawing(320, 200);
    const QByteArray svg = svgOf(drawing);
    const SvgElements elements = parseSvg(svg);
    EXPECT_EQ(elements.viewBox, "0 0 320 200");
    EXPECT_TRUE(elements.polylines.empty());
    EXPECT_TRUE(testing::inkOf(renderSvg(svg, {320, 200})).empty());
}

// Qt writes the numbers with decimals ("1009.000000").
bool hasMediaBox(const QByteArray &pdf, int width, int height)
{
    // Zeros are the only decimals accepted, and the bracket must follow the height: a page of
    // 841.89 x 595.28, A4 on its side, does not pass for 842 x 595.
    const QRegularExpression box(
        QStringLiteral("/MediaBox \\[0 0 %1(\\.0+)? %2(\\.0+)?\\]").arg(width).arg(height));
    return box.match(QString::fromLatin1(pdf)).hasMatch();
}

// pdfinfo and pdftoppm read the pages in the render tests; here the file's frame: a PDF with
// one page exactly the picture's size in points.
TEST(VectorPictureFile, PdfIsOnePageOfThePicturesSize)
{
    const struct
    {
        const char *name;
        int width, height;
    } cases[] = {
        {"the picture window's size", 1009, 753},
        {"near A4 landscape, which must not snap to it", 842, 595},
        {"a small one", 17, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VectorPicture drawing(c.width, c.height);
        // The figure spans x 100 to 300 and y 50 to 250 whatever the page, so it lies wholly
        // outside the 17 x 3 one, which must keep its size all the same.
        drawFigure(drawing, true, 3, 100);
        const QByteArray pdf = pdfOf(drawing);
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        // The character after the name keeps "/Type /Pages", the page tree's own entry, out of the
        // count.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
        EXPECT_TRUE(hasMediaBox(pdf, c.width, c.height));
    }
}

// A red diagonal from the top left and one blue pixel in the top right corner, so that a flipped,
// shifted or scaled copy differs from the original.
QImage markedImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 48; ++i)
        image.setPixel(i, i, qRgb(200, 0, 0));
    image.setPixel(63, 0, qRgb(0, 0, 255));
    return image;
}

TEST(VectorPictureFile, ABitmapIsEmbeddedWithoutLoss)
{
    const QImage image = markedImage();
    const QByteArray svg = svgOf(image);
    // A missing marker gives -1 + 7 = 6, which the check below refuses before anything is decoded.
    const auto start = svg.indexOf("base64,") + 7;
    ASSERT_GT(start, 7);
    const QByteArray png = QByteArray::fromBase64(svg.mid(start, svg.indexOf('"', start) - start));
    EXPECT_EQ(QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(renderSvg(svg, image.size()), image) << "drawn at its own size, pixel for pixel";

    const QByteArray pdf = pdfOf(image);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(hasMediaBox(pdf, 64, 48));
}

TEST(VectorPictureFile, SavingChoosesTheRecordingOrTheBitmapByTheName)
{
    QTemporaryDir folder;
    const QImage image = markedImage();
    // As large as the image but with a different line, so the content of a file tells which of the
    // two was saved.
    VectorPicture drawing(64, 48);
    drawing.setPenColor(Red);
    drawing.setPenWidth(1);
    drawing.moveTo(1, 1);
    drawing.lineTo(20, 30);
    const auto contents = [&](const char *name) {
        return QByteArray::fromStdString(
            testing::readBytes(folder.filePath(QString::fromUtf8(name)).toStdString()));
    };
    const struct
    {
        const char *name;
        // The last suffix decides, in upper or lower case: "Bild.SVG" is SVG, "bild.svg.bmp" is
        // BMP.
        PictureFormat format;
        const char *signature;
    } cases[] = {
        {"bild.svg", PictureFormat::Svg, "<?xml"},   {"Bild.SVG", PictureFormat::Svg, "<?xml"},
        {"bild.pdf", PictureFormat::Pdf, "%PDF-"},   {"bild.PdF", PictureFormat::Pdf, "%PDF-"},
        {"bild.png", PictureFormat::Png, "\x89PNG"}, {"bild.svg.bmp", PictureFormat::Bmp, "BM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pictureFormatFor(QString::fromUtf8(c.name)), c.format);
        savePicture(image, drawing, folder.filePath(QString::fromUtf8(c.name)));
        // Read straight after the save: where the file system ignores case, "bild.svg" and
        // "Bild.SVG" are one file, and the next case overwrites it.
        const QByteArray bytes = contents(c.name);
        EXPECT_TRUE(bytes.startsWith(c.signature));
        if (c.format == PictureFormat::Svg) {
            EXPECT_EQ(bytes, svgOf(drawing)) << "the recording, not the bitmap";
        }
        if (c.format == PictureFormat::Pdf) {
            EXPECT_FALSE(bytes.contains("/Subtype /Image")) << "lines, not a bitmap";
        }
    }
    // Without a recording, the bitmap goes onto the page.
    savePicture(image, folder.filePath("graph.svg"));
    EXPECT_EQ(contents("graph.svg"), svgOf(image));
    savePicture(image, folder.filePath("graph.pdf"));
    EXPECT_TRUE(contents("graph.pdf").contains("/Subtype /Image"));
    // Asking for PNG from a recording alone is an error, not a silent rendering.
    EXPECT_THROW(encodeDrawing(drawing, PictureFormat::Png), ProgramError);
}

} // namespace
} // namespace oszibel
