/*
 * Tests SVG and PDF output by reading the files back and comparing them with what was drawn. Small
 * drawing routines make their calls on a VectorPicture, and some return the points they used. The
 * bytes then pass through Qt's SVG renderer, the small XML reader below or the PDF reading
 * helpers, and the points, colours and grouping found there are held against those lists or
 * against a Canvas. Other tests cover exact bytes, output in pieces during drawing, embedded
 * bitmaps, and how savePicture picks between drawing and bitmap.
 */
#include "picturefiles/VectorPictureFile.h"

#include "curve/Errors.h"
#include "picture/Canvas.h"
#include "picturefiles/DeflatePieces.h"
#include "picturefiles/PictureFile.h"
#include "picturefiles/VectorPicture.h"
#include "tests/picturefiles/PdfReading.h"
#include "tests/support/InkComparison.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VectorFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace oszibel {
namespace {

using testing::expectSameInk;
using testing::renderSvg;
using testing::vectorFileOf;

// A Color keeps red in its lowest byte, then green, then blue, the reverse of the #rrggbb order in
// SVG: 0x000000FF is written as #ff0000, and 0x00336699 further down as #996633.
constexpr Color Red = 0x000000FF;

// A 3:2 figure around the page's middle, as a picture draws it: every point through the
// same calls, on the canvas and into the file.
template<class Surface>
void drawFigure(Surface &surface, bool lines, int penWidth, int radius)
{
    // 2000 steps of 0.0031416 take t from 0 to 6.2832, one full turn, so the figure closes on
    // itself after 2001 points.
    for (int i = 0; i <= 2000; ++i) {
        const double t = i * 0.0031416;
        // Radius 120 keeps x within 80 to 320 and y within 30 to 270, inside a 400 x 300 page.
        // Radius 400 spans -200 to 600 and -250 to 550, so lines cross every edge of the page.
        const auto x = 200 + std::llround(radius * std::sin(3 * t));
        const auto y = 150 + std::llround(radius * std::sin(2 * t + 0.5));
        // The pen is set again before each point with unchanged values. Pixels take their colour
        // from the setPixel call, and the case with pen 5 expects them to stay one pixel wide.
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
        drawFigure(canvas, c.lines, c.penWidth, c.radius);
        // The file is drawn by the same template with the same arguments as the canvas, so a
        // difference in ink comes from the output and not from the figure.
        const QByteArray svg = vectorFileOf(VectorFormat::Svg, 400, 300, [&](VectorPicture &d) {
            drawFigure(d, c.lines, c.penWidth, c.radius);
        });
        expectSameInk(canvas.image(), renderSvg(svg, {400, 300}));
    }
}

// What parseSvg collects, in document order. The lists are independent of each other: nothing
// records which stroke group a polyline stood in.
struct SvgElements
{
    QString width, height, viewBox;
    std::vector<std::vector<VectorPoint>> polylines;
    // One entry for each path element, holding the number of pixel squares in it.
    std::vector<int> squaresPerPath;
    // One entry for each group with a stroke: colour, width, cap and join separated by spaces,
    // such as "#996633 5 round round".
    std::vector<QString> strokes;
};

// Walks the start tags once and checks the notation on the way with expectations that do not stop
// the walk, so one malformed element still leaves the rest to be reported.
SvgElements parseSvg(const QByteArray &svg)
{
    SvgElements found;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        // Malformed XML yields an invalid token and then ends the loop through atEnd(); the error
        // itself is reported after the loop.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("svg")) {
            found.width = attributes.value("width").toString();
            found.height = attributes.value("height").toString();
            found.viewBox = attributes.value("viewBox").toString();
        } else if (reader.name() == QLatin1String("g") && attributes.hasAttribute("stroke")) {
            // Groups around pixel squares have a fill but no stroke, so they add no entry here.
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
                // value() gives an empty string for a missing half instead of reading past the
                // list, and toLongLong() clears its flag for text such as "1.5" or "". Either way
                // the expectation below fails without a crash.
                points.push_back({xy.value(0).toLongLong(&xOk), xy.value(1).toLongLong(&yOk)});
                EXPECT_TRUE(xOk && yOk) << "integer coordinates";
            }
            found.polylines.push_back(points);
        } else if (reader.name() == QLatin1String("path")) {
            const QString d = attributes.value("d").toString();
            // Each square goes to the pixel's corner, one right, one down, one back left, and
            // closes. Nothing else may stand in the path.
            static const QRegularExpression square("^(M-?\\d+ -?\\d+h1v1h-1z)+$");
            EXPECT_TRUE(square.match(d).hasMatch()) << d.left(80).toStdString();
            // A square has exactly one absolute move, so counting the letter M counts the pixels.
            found.squaresPerPath.push_back(static_cast<int>(d.count('M')));
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

// A long run of lines: 10,000 points of a zigzag, in one pen of width 5.
std::vector<VectorPoint> longRun(VectorPicture &drawing)
{
    drawing.setPenColor(0x00336699);
    drawing.setPenWidth(5);
    std::vector<VectorPoint> points;
    // Ten rows of 1000 points, seven units apart: i = 999 is (999, -3), i = 1000 jumps back to (0,
    // 4), and the last point is (999, 60). The first row has a negative y, so coordinates above
    // the page must survive as well.
    for (std::int64_t i = 0; i < 10'000; ++i) {
        const VectorPoint p {i % 1000, i / 1000 * 7 - 3};
        points.push_back(p);
        if (i == 0)
            drawing.moveTo(p.x, p.y);
        else
            drawing.lineTo(p.x, p.y);
    }
    return points;
}

// 5000 pixels row by row.
std::vector<VectorPoint> manyPixels(VectorPicture &drawing)
{
    std::vector<VectorPoint> points;
    // Rows are as wide as the page, 1009 pixels: four full rows and 964 pixels of a fifth, ending
    // at (963, 4). No position occurs twice, so each call must leave its own square in the file.
    for (int i = 0; i < 5000; ++i) {
        points.push_back({i % 1009, i / 1009});
        drawing.setPixel(i % 1009, i / 1009, Red);
    }
    return points;
}

TEST(VectorPictureFile, LongRunsAreSplitIntoJoinedElementsOfIntegerPoints)
{
    // Filled by the lambda while the file is being drawn, so it is complete once vectorFileOf
    // returns.
    std::vector<VectorPoint> expected;
    const SvgElements svg = parseSvg(vectorFileOf(
        VectorFormat::Svg, 1009, 753, [&](VectorPicture &d) { expected = longRun(d); }));
    EXPECT_EQ(svg.width, "1009");
    EXPECT_EQ(svg.height, "753");
    EXPECT_EQ(svg.viewBox, "0 0 1009 753");
    EXPECT_EQ(svg.strokes, std::vector<QString> {"#996633 5 round round"});
    // Asserted because front() below needs at least one polyline. Two joints repeat a point each,
    // so the three elements hold 10,002 points for the 10,000 drawn.
    ASSERT_EQ(svg.polylines.size(), 3u);
    std::vector<VectorPoint> joined = svg.polylines.front();
    for (std::size_t i = 1; i < svg.polylines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(svg.polylines[i].front(), joined.back())
            << "each element starts where the last ended";
        // The first point is skipped because it repeats the end of the element before; without
        // that, the joined list would be longer than the run drawn.
        joined.insert(joined.end(), svg.polylines[i].begin() + 1, svg.polylines[i].end());
    }
    EXPECT_EQ(joined, expected);

    const SvgElements squares = parseSvg(
        vectorFileOf(VectorFormat::Svg, 1009, 753, [](VectorPicture &d) { manyPixels(d); }));
    EXPECT_TRUE(squares.polylines.empty());
    // 5000 pixels make one full path of 4096 squares and a second with the remaining 904.
    EXPECT_EQ(squares.squaresPerPath, (std::vector<int> {4096, 904}));
}

TEST(VectorPictureFile, AnEmptyDrawingIsAWhitePage)
{
    // The callback draws nothing, so only what the writer puts out by itself is left: the frame of
    // the file and the white page.
    const QByteArray svg = vectorFileOf(VectorFormat::Svg, 320, 200, [](VectorPicture &) {});
    const SvgElements elements = parseSvg(svg);
    EXPECT_EQ(elements.viewBox, "0 0 320 200");
    EXPECT_TRUE(elements.polylines.empty());
    EXPECT_TRUE(testing::inkOf(renderSvg(svg, {320, 200})).empty());
}

// The exact bytes of a small drawing: a run that continues across a second element, and
// pixels. Files written before the writer streamed looked the same, byte for byte.
TEST(VectorPictureFile, SvgBytesOfASmallDrawing)
{
    const QByteArray svg = vectorFileOf(VectorFormat::Svg, 20, 10, [](VectorPicture &d) {
        d.setPenColor(Red);
        d.setPenWidth(3);
        d.moveTo(1, 2);
        d.lineTo(5, 2);
        // Ends above the page; the point is still written as it is, without clipping.
        d.lineTo(5, -1);
        d.setPixel(7, 8, 0x00FF0000);
        d.setPixel(9, 8, 0x00FF0000);
        // This pixel already has the same colour from two calls before, and the expected path
        // holds only two squares: the repeat adds nothing to the file.
        d.setPixel(7, 8, 0x00FF0000);
    });
    EXPECT_EQ(svg.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"20\" "
              "height=\"10\" viewBox=\"0 0 20 10\">\n"
              "<rect width=\"20\" height=\"10\" fill=\"#ffffff\"/>\n"
              "<g fill=\"none\" stroke=\"#ff0000\" stroke-width=\"3\" stroke-linecap=\"round\" "
              "stroke-linejoin=\"round\" transform=\"translate(0.5 0.5)\">\n"
              "<polyline points=\"1,2 5,2 5,-1\"/>\n"
              "</g>\n"
              "<g fill=\"#0000ff\" shape-rendering=\"crispEdges\">\n"
              "<path d=\"M7 8h1v1h-1zM9 8h1v1h-1z\"/>\n"
              "</g>\n"
              "</svg>\n");
}

// Clearing after drawing covers what was drawn; clearing a white page adds nothing.
TEST(VectorPictureFile, ClearingWhitensThePageInBothFormats)
{
    const auto drawThenClear = [](VectorPicture &d) {
        drawFigure(d, true, 3, 100);
        d.clear();
    };
    const QByteArray svg = vectorFileOf(VectorFormat::Svg, 400, 300, drawThenClear);
    EXPECT_TRUE(testing::inkOf(renderSvg(svg, {400, 300})).empty());
    // Compared as bytes, so clear() on an untouched page may not even leave a second white
    // rectangle behind.
    EXPECT_EQ(vectorFileOf(VectorFormat::Svg, 400, 300, [](VectorPicture &d) { d.clear(); }),
              vectorFileOf(VectorFormat::Svg, 400, 300, [](VectorPicture &) {}));

    const auto objects = testing::pdfObjects(
        vectorFileOf(VectorFormat::Pdf, 400, 300, drawThenClear).toStdString());
    const testing::PdfPage page = testing::interpretContent(testing::pageContent(objects));
    // The first fill is the page itself, the second comes from clear(). Asserted since back() is
    // read next.
    ASSERT_EQ(page.fills.size(), 2u);
    // The lines remain in the file: clearing paints over them and does not take them out.
    EXPECT_FALSE(page.strokes.empty());
    const testing::PdfFill &last = page.fills.back();
    EXPECT_EQ(last.rect, QRectF(0, 0, 400, 300));
    EXPECT_EQ(last.rgb, qRgb(255, 255, 255));
    // Strokes and fills are kept in separate lists, which say nothing about their order between
    // each other. Only the list of operators shows that the fill came last.
    EXPECT_EQ(page.operators.back(), "f") << "the white page comes after the lines";
}

// Qt writes the numbers with decimals ("1009.000000").
bool hasMediaBox(const QByteArray &pdf, int width, int height)
{
    const QRegularExpression box(
        QStringLiteral("/MediaBox \\[0 0 %1(\\.0+)? %2(\\.0+)?\\]").arg(width).arg(height));
    // Latin-1 turns every byte into one character, so the compressed streams in the file pass
    // through without disturbing the search.
    return box.match(QString::fromLatin1(pdf)).hasMatch();
}

// pdfinfo, qpdf and pdftoppm read the pages in the render tests; here the file's frame: a PDF
// with one page exactly the picture's size in points, whose table of objects and stream
// lengths are right.
TEST(VectorPictureFile, PdfIsOnePageOfThePicturesSize)
{
    // A4 landscape measures 841.89 x 595.28 points, less than half a point from 842 x 595, which
    // makes that case the one where matching to a standard paper size would show.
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
        const QByteArray pdf = vectorFileOf(VectorFormat::Pdf, c.width, c.height,
                                            [](VectorPicture &d) { drawFigure(d, true, 3, 100); });
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        // The character after "Page" is part of the search so that the page tree's "/Type /Pages"
        // is not counted as a page.
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
        EXPECT_TRUE(hasMediaBox(pdf, c.width, c.height));
        const auto objects = testing::pdfObjects(pdf.toStdString());
        // Catalog, pages, page, the array of content streams, information and one stream.
        EXPECT_EQ(objects.size(), 6u);
        // Object 6 is the content stream of a drawn page. The check has to stop the test here,
        // because the lines after it read that object.
        ASSERT_TRUE(objects.contains(6) && objects.at(6).stream);
        EXPECT_TRUE(objects.at(6).dictionary.find("/Filter /FlateDecode") != std::string::npos);
        EXPECT_FALSE(testing::pageContent(objects).empty());
    }
}

// The page's drawing read back from its content stream, in the picture's pixels: y downwards
// from the top, as the picture has it.
struct PdfDrawing
{
    std::vector<testing::PdfStroke> strokes;
    std::vector<testing::PdfFill> fills;
    // Counts the "f" operators, not the rectangles. One operator can paint many rectangles, so
    // this shows how the squares were grouped while fills lists them singly.
    std::size_t fillOperators = 0;
};

// PDF measures y upwards from the bottom edge, the picture downwards from the top, so every y is
// mirrored at the page height. On a page 753 high, y = 752.5 in the PDF becomes 0.5, the centre of
// the top row.
PdfDrawing pdfDrawing(const QByteArray &pdf, int height)
{
    const auto objects = testing::pdfObjects(pdf.toStdString());
    PdfDrawing drawing;
    const testing::PdfPage page = testing::interpretContent(testing::pageContent(objects));
    // Taken by value, because the points are changed before the copy is stored.
    for (testing::PdfStroke stroke : page.strokes) {
        for (QPointF &p : stroke.points)
            p.setY(height - p.y());
        drawing.strokes.push_back(stroke);
    }
    drawing.fillOperators
        = static_cast<std::size_t>(std::count(page.operators.begin(), page.operators.end(), "f"));
    for (testing::PdfFill fill : page.fills) {
        // With y pointing up, bottom() of the QRectF (y plus height) is the edge nearer the top of
        // the page. For a pixel in row 4 of 753, the PDF has y = 748 and bottom() = 749, and 753 -
        // 749 gives 4 again.
        fill.rect = QRectF(fill.rect.left(), height - fill.rect.bottom(), fill.rect.width(),
                           fill.rect.height());
        drawing.fills.push_back(fill);
    }
    return drawing;
}

// The PDF's geometry without a PDF tool: the content stream inflated and its operators run.
// Lines pass through the centres of their pixels, each path holds at most PointsPerElement
// points and starts where the one before ended; pixels are the unit squares on the grid.
TEST(VectorPictureFile, PdfLinesRunThroughPixelCentresAndPixelsAreUnitSquares)
{
    constexpr int Width = 1009;
    constexpr int Height = 753;
    constexpr double PerPath = VectorPictureFile::PointsPerElement;
    const struct
    {
        const char *name;
        // Draws the case and returns its points in the order drawn, so the expectation cannot
        // drift from the calls that were made.
        std::function<std::vector<VectorPoint>(VectorPicture &)> draw;
        bool lines;
        double width;
        QRgb rgb;
        std::size_t paths; // paths of lines, or fills of squares
    } cases[] = {
        {"a short run, pen 1",
         [](VectorPicture &d) {
             d.setPenColor(Red);
             d.setPenWidth(1);
             // Runs from the first pixel of the page to the last one, (1008, 752), so an offset of
             // the lines shows at the edges too.
             d.moveTo(0, 0);
             d.lineTo(10, 0);
             d.lineTo(10, 752);
             d.lineTo(1008, 752);
             return std::vector<VectorPoint> {{0, 0}, {10, 0}, {10, 752}, {1008, 752}};
         },
         true, 1, qRgb(255, 0, 0), 1},
        {"a long run of 10,000 points, pen 5", longRun, true, 5, qRgb(0x99, 0x66, 0x33), 3},
        {"5000 pixels", manyPixels, false, 0, qRgb(255, 0, 0), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VectorPoint> expected;
        const PdfDrawing drawing
            = pdfDrawing(vectorFileOf(VectorFormat::Pdf, Width, Height,
                                      [&](VectorPicture &d) { expected = c.draw(d); }),
                         Height);
        // Asserted because front() is read next; the white page must always be there, whatever was
        // drawn.
        ASSERT_FALSE(drawing.fills.empty());
        EXPECT_EQ(drawing.fills.front().rect, QRectF(0, 0, Width, Height)) << "the page first";
        EXPECT_EQ(drawing.fills.front().rgb, qRgb(255, 255, 255));
        std::vector<QPointF> wanted;
        for (const VectorPoint &p : expected) {
            const QPointF corner(static_cast<double>(p.x), static_cast<double>(p.y));
            // Line points are shifted to the centre of their pixel, so (10, 752) is expected at
            // (10.5, 752.5). Squares are compared by their top left corner, which is the pixel's
            // position itself.
            wanted.push_back(c.lines ? corner + QPointF(0.5, 0.5) : corner);
        }
        if (c.lines) {
            ASSERT_EQ(drawing.strokes.size(), c.paths);
            std::vector<QPointF> joined;
            for (const testing::PdfStroke &stroke : drawing.strokes) {
                EXPECT_LE(stroke.points.size(), PerPath);
                // A path with a single point would draw no line, so splitting may not leave a lone
                // end point over.
                EXPECT_GE(stroke.points.size(), 2u);
                EXPECT_EQ(stroke.width, c.width);
                EXPECT_EQ(stroke.rgb, c.rgb);
                EXPECT_EQ(stroke.cap, 1) << "round caps";
                EXPECT_EQ(stroke.join, 1) << "round joins";
                if (!joined.empty()) {
                    EXPECT_EQ(stroke.points.front(), joined.back())
                        << "each path starts where the last ended";
                    // The shared point is dropped here since the next insert brings it back as the
                    // first point of the following path. For the long run, 10,002 points in three
                    // paths thus become the 10,000 drawn.
                    joined.pop_back();
                }
                joined.insert(joined.end(), stroke.points.begin(), stroke.points.end());
            }
            EXPECT_EQ(joined, wanted);
            // Lines add no fills: only the page's own is left.
            EXPECT_EQ(drawing.fills.size(), 1u);
        } else {
            EXPECT_TRUE(drawing.strokes.empty());
            std::vector<QPointF> corners;
            // Starts at 1 because fill 0 is the page. The order is compared as well, so the
            // squares must come in the order they were drawn.
            for (std::size_t i = 1; i < drawing.fills.size(); ++i) {
                EXPECT_EQ(drawing.fills[i].rect.size(), QSizeF(1, 1));
                EXPECT_EQ(drawing.fills[i].rgb, c.rgb);
                corners.push_back(drawing.fills[i].rect.topLeft());
            }
            EXPECT_EQ(corners, wanted);
            // For 5000 pixels there are 5001 rectangles but only three operators: one for the page
            // and two for the squares.
            EXPECT_EQ(drawing.fillOperators, 1 + c.paths) << "the page, then the squares";
        }
    }
}

// Every 8-bit channel comes back from the three decimals the PDF writes it with.
TEST(VectorPictureFile, PdfColoursKeepTheirEightBits)
{
    // Three decimals suffice because neighbouring channel values are 1/255, about 0.0039, apart,
    // while rounding shifts a value by 0.0005 at most. For example 128/255 is written as 0.502,
    // and 0.502 * 255 = 128.01 leads back to 128.
    const QByteArray pdf = vectorFileOf(VectorFormat::Pdf, 300, 10, [](VectorPicture &d) {
        for (std::int64_t value = 0; value < 256; ++value) {
            // Grey, and the same value in one channel at a time.
            const Color grey = static_cast<Color>(value | value << 8 | value << 16);
            d.setPixel(value, 0, grey);
            // The middle byte is green, so this row checks that the channels are not mixed up,
            // which grey cannot show.
            d.setPixel(value, 1, static_cast<Color>(value << 8));
        }
    });
    const PdfDrawing drawing = pdfDrawing(pdf, 10);
    // One fill for the page, then two for each value: grey at index 1 + 2 * value and green at 2 +
    // 2 * value, so value 3 is found at 7 and 8. The assertion protects that indexing.
    ASSERT_EQ(drawing.fills.size(), 1u + 2 * 256);
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(drawing.fills[1 + 2 * static_cast<std::size_t>(value)].rgb,
                  qRgb(value, value, value));
        EXPECT_EQ(drawing.fills[2 + 2 * static_cast<std::size_t>(value)].rgb, qRgb(0, value, 0));
    }
}

// The file goes to its sink while it is drawn, in pieces of a bounded size: a drawing of any
// number of points does not wait in memory for its end.
TEST(VectorPictureFile, TheFileIsWrittenWhileItIsDrawn)
{
    for (const VectorFormat format : {VectorFormat::Svg, VectorFormat::Pdf}) {
        SCOPED_TRACE(format == VectorFormat::Svg ? "SVG" : "PDF");
        std::size_t received = 0;
        std::size_t largestPiece = 0;
        // The sink only counts. Both counters are declared before the drawing and so outlive it.
        VectorPicture drawing(1009, 753, format, [&](std::string_view piece) {
            received += piece.size();
            largestPiece = std::max(largestPiece, piece.size());
        });
        drawing.setPenColor(Red);
        drawing.moveTo(0, 0);
        // The factors scatter the points: i = 1 gives (856, 62), i = 2 gives (703, 124), and no
        // pair repeats within the 300,000 steps, so the drawing stays large even when compressed.
        // The products exceed 32 bits (300,000 * 104,729 is about 31 billion), hence the 64-bit
        // counter.
        for (std::int64_t i = 1; i <= 300'000; ++i)
            drawing.lineTo(i * 7919 % 1009, i * 104729 % 753);
        // Read before finish(), which sends whatever is still held back. An implementation that
        // gathered the whole file first would have almost nothing here.
        const std::size_t beforeTheEnd = received;
        drawing.finish();
        EXPECT_GT(beforeTheEnd, received / 2) << "most of the file before it ends";
        // At most a block of the writer or a piece of the PDF's compressed content.
        EXPECT_LE(largestPiece, std::max(std::size_t {1} << 16, 2 * DeflatePieces::PieceSize));
    }
}

// The diagonal starts in the top left corner and the blue pixel sits in the top right one, so
// mirroring or turning the image changes it and rows stored upside down are noticed.
QImage markedImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 48; ++i)
        image.setPixel(i, i, qRgb(200, 0, 0));
    image.setPixel(63, 0, qRgb(0, 0, 255));
    return image;
}

// Collects the pieces from the sink into one array. A string_view owns no bytes, so each piece is
// copied as it arrives.
QByteArray pageOf(const QImage &image, VectorFormat format)
{
    QByteArray bytes;
    writeVectorPage(image, format, [&bytes](std::string_view piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
    });
    return bytes;
}

TEST(VectorPictureFile, ABitmapIsEmbeddedWithoutLoss)
{
    const QImage image = markedImage();
    const QByteArray svg = pageOf(image, VectorFormat::Svg);
    // Seven is the length of "base64,". If the text is missing, indexOf gives -1 and start becomes
    // 6, which the assertion below catches.
    const auto start = svg.indexOf("base64,") + 7;
    ASSERT_GT(start, 7);
    // The data runs up to the closing quote of the attribute.
    const QByteArray png = QByteArray::fromBase64(svg.mid(start, svg.indexOf('"', start) - start));
    EXPECT_EQ(QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(renderSvg(svg, image.size()), image) << "drawn at its own size, pixel for pixel";

    const QByteArray pdf = pageOf(image, VectorFormat::Pdf);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(hasMediaBox(pdf, 64, 48));
    const auto objects = testing::pdfObjects(pdf.toStdString());
    // On a page made from a bitmap, object 6 is the image; the content stream is found separately
    // through pageContent().
    ASSERT_TRUE(objects.contains(6) && objects.at(6).stream);
    const std::string &dictionary = objects.at(6).dictionary;
    for (const char *entry : {"/Subtype /Image", "/Width 64", "/Height 48", "/DeviceRGB",
                              "/BitsPerComponent 8", "/FlateDecode"}) {
        EXPECT_NE(dictionary.find(entry), std::string::npos) << entry;
    }
    const std::string rgb = testing::inflated(*objects.at(6).stream);
    // 64 * 48 pixels of three bytes are 9216 bytes. The size must be right before the next step,
    // because QImage reads the buffer without knowing its length.
    ASSERT_EQ(rgb.size(), 64u * 48 * 3);
    // This QImage uses the string's memory and does not copy it, so rgb has to live as long as
    // back does. The line length of 64 * 3 = 192 bytes says that the rows follow each other
    // without padding.
    QImage back(reinterpret_cast<const uchar *>(rgb.data()), 64, 48, 64 * 3, QImage::Format_RGB888);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image) << "rows from the top";
    // The image's unit square stretched over the whole page.
    EXPECT_EQ(testing::pageContent(objects), "q\n64 0 0 48 0 0 cm\n/Im0 Do\nQ\n");
}

TEST(VectorPictureFile, SavingDrawsAgainOrTakesTheBitmapByTheName)
{
    QTemporaryDir folder;
    const QImage image = markedImage();
    // Deliberately draws something other than the bitmap, so the saved bytes reveal which of the
    // two was used.
    const auto drawAgain = [](VectorPicture &drawing) {
        drawing.setPenColor(Red);
        drawing.setPenWidth(1);
        drawing.moveTo(1, 1);
        drawing.lineTo(20, 30);
    };
    const auto contents = [&](const char *name) {
        return QByteArray::fromStdString(
            testing::readBytes(folder.filePath(QString::fromUtf8(name)).toStdString()));
    };
    const struct
    {
        const char *name;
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
        // Both sources are handed over every time, and the name alone decides: vector names get
        // the drawing, the others the bitmap.
        savePicture(image, drawAgain, folder.filePath(QString::fromUtf8(c.name)));
        const QByteArray bytes = contents(c.name);
        EXPECT_TRUE(bytes.startsWith(c.signature));
        if (isVectorFormat(c.format)) {
            // The page takes its size, 64 x 48, from the bitmap even though only the drawing is
            // written. Comparing bytes also demands that the same drawing gives the same file each
            // time, so a time stamp inside it could break this.
            EXPECT_EQ(bytes, vectorFileOf(vectorFormatOf(c.format), 64, 48, drawAgain))
                << "the drawing, not the bitmap";
        }
    }
    // Without a drawing, the bitmap goes onto the page.
    savePicture(image, folder.filePath("graph.svg"));
    EXPECT_EQ(contents("graph.svg"), pageOf(image, VectorFormat::Svg));
    savePicture(image, folder.filePath("graph.pdf"));
    EXPECT_EQ(contents("graph.pdf"), pageOf(image, VectorFormat::Pdf));
    // A bitmap format has no vector counterpart, and asking for one must throw instead of settling
    // on a default.
    EXPECT_THROW(vectorFormatOf(PictureFormat::Png), ProgramError);

    // A drawing that fails leaves the file as it was.
    const auto failing = [](VectorPicture &drawing) {
        // Draws before it throws, so the failure comes in the middle of a drawing that has already
        // begun.
        drawing.setPixel(1, 1, Red);
        throw ProgramError("Abbruch");
    };
    EXPECT_THROW(savePicture(image, failing, folder.filePath("bild.svg")), ProgramError);
    // bild.svg still holds the drawing saved in the loop above, complete and unchanged.
    EXPECT_EQ(contents("bild.svg"), vectorFileOf(VectorFormat::Svg, 64, 48, drawAgain));
}

} // namespace
} // namespace oszibel
