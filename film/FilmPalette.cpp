/*
 * Turns the pixels of 32-bit images into one-byte entries of a fixed colour table. The table is
 * filled once, at construction, from a given list or from the colours gathered from an image;
 * afterwards lookups only read it. A lookup tries the hash map first and falls back to a search
 * through the whole table for the closest colour.
 */
#include "film/FilmPalette.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace oszibel {

namespace {

// Only the colour counts: a frame's alpha byte is always opaque.
QRgb opaque(QRgb color)
{
    return color | 0xFF000000u;
}

int squaredDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

} // namespace

FilmPalette::FilmPalette(const std::vector<QRgb> &colors)
{
    for (QRgb color : colors) {
        if (m_colors.size() == MaximumColors)
            break;
        // The entry number is the list's size before the push, which keeps map and list in step;
        // the stop at 256 colours keeps it at 255 or less, so it fits the byte.
        if (m_index.emplace(opaque(color), static_cast<std::uint8_t>(m_colors.size())).second)
            m_colors.push_back(opaque(color));
    }
}

FilmPalette FilmPalette::ofImage(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> colors;
    std::unordered_map<QRgb, bool> seen;
    for (int y = 0; y < pixels.height() && colors.size() < MaximumColors; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        QRgb last = 0;
        for (int x = 0; x < pixels.width() && colors.size() < MaximumColors; ++x) {
            // At the start of a row last holds no pixel yet, hence the test for x > 0.
            if (x > 0 && row[x] == last)
                continue;
            last = row[x];
            if (seen.emplace(opaque(last), true).second)
                colors.push_back(opaque(last));
        }
    }
    return FilmPalette(colors);
}

std::uint8_t FilmPalette::nearest(QRgb color) const
{
    std::uint8_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        const int distance = squaredDistance(color, m_colors[i]);
        // Strictly less keeps the lowest entry on a tie; an empty palette gives 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

std::uint8_t FilmPalette::indexOf(QRgb color) const
{
    const auto found = m_index.find(opaque(color));
    return found != m_index.end() ? found->second : nearest(color);
}

void FilmPalette::toIndices(const QImage &image, std::uint8_t *indices, std::ptrdiff_t stride,
                            int firstRow, int endRow) const
{
    const int width = image.width();
    const int first = std::max(firstRow, 0);
    const int end = endRow < 0 ? image.height() : std::min(endRow, image.height());
    if (width == 0 || first >= end)
        return;
    // Frames are mostly runs of one colour, and a curve's pixels alternate between two: a
    // pixel like the one before, or like the colour before that, costs a comparison or two.
    QRgb last = reinterpret_cast<const QRgb *>(image.constScanLine(first))[0];
    std::uint8_t lastIndex = indexOf(last);
    QRgb other = last;
    std::uint8_t otherIndex = lastIndex;
    for (int y = first; y < end; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Rows count from the image's top, so indices stands for row 0 even when firstRow is
        // later.
        std::uint8_t *out = indices + y * stride;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            if (pixel != last) {
                // With last A and other B, a pixel B is settled by the swap alone; a pixel C takes
                // B's place and leaves A as other.
                std::swap(last, other);
                std::swap(lastIndex, otherIndex);
                if (pixel != last) {
                    last = pixel;
                    lastIndex = indexOf(pixel);
                }
            }
            out[x] = lastIndex;
        }
    }
}

} // namespace oszibel
