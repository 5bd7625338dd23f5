#pragma once

#include "picturefiles/ByteOutput.h"

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <memory>

namespace oszibel {

// A point of a drawing, in pixels of the page.
struct VectorPoint
{
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const VectorPoint &) const = default;
};

enum class VectorFormat { Svg, Pdf };

// A vector file of a picture, written to its sink while the picture is drawn. The page has the
// picture's size, one unit (an SVG pixel, a PDF point) per pixel, so that a renderer at 96
// (SVG) or 72 (PDF) dots per inch gives the picture's pixels back. The page is white, without
// axes or frame. It receives the drawing as marks of one colour each (see VectorPicture): runs
// of lines through the centres of their pixels, drawn with round caps and joins, or sets of
// single pixels, each the 1 x 1 square on the pixel grid. All coordinates are integers.
//
// Long runs are split into elements (SVG) or paths (PDF) of PointsPerElement points, which
// share their boundary point so that the run stays joined: far below the 10 MB that XML
// parsers such as libxml2 accept in one attribute by default, and short enough for renderers
// that stroke a path as a whole.
class VectorPictureFile
{
public:
    static constexpr std::size_t PointsPerElement = 4096;

    static std::unique_ptr<VectorPictureFile> create(VectorFormat format, int width, int height,
                                                     ByteSink sink);

    virtual ~VectorPictureFile() = default;

    // A run of lines from `from` in that colour and width (at least 1); every lineTo until the
    // next mark continues it.
    virtual void startLines(QRgb rgb, int penWidth, VectorPoint from) = 0;
    virtual void lineTo(VectorPoint to) = 0;
    // A set of single pixels in that colour; every pixel until the next mark belongs to it.
    virtual void startPixels(QRgb rgb) = 0;
    virtual void pixel(VectorPoint at) = 0;
    // White over the whole page: what was drawn before no longer shows.
    virtual void clear() = 0;
    // Writes the file's end; nothing may come after it.
    virtual void finish() = 0;
};

// For a picture that exists only as a bitmap (the graph window's trace): a page that holds the
// bitmap, embedded without loss (PNG in SVG, a compressed RGB image in PDF).
void writeVectorPage(const QImage &image, VectorFormat format, const ByteSink &sink);

} // namespace oszibel
