#pragma once

#include <QImage>

#include <cstdint>
#include <set>
#include <utility>

namespace oszibel::testing {

using InkPixel = std::pair<int, int>; // column, row

// Every pixel that is not pure white is ink: a renderer's faintest smoothing counts.
inline bool isInked(const QImage &image, std::int64_t x, std::int64_t y)
{
    return image.pixel(static_cast<int>(x), static_cast<int>(y)) != qRgb(255, 255, 255);
}

inline bool isWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInked(image, x, y))
                return false;
        }
    }
    return true;
}

inline std::set<InkPixel> inkOf(const QImage &image)
{
    std::set<InkPixel> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInked(image, x, y))
                ink.insert({x, y});
        }
    }
    return ink;
}

} // namespace oszibel::testing
