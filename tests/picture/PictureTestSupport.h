/*
 * Helpers for picture tests: they find the non-white pixels of an image, read a file's raw bytes
 * and supply the panels' starting parameters.
 */
#pragma once

#include "tests/support/PanelStartValues.h"

#include "curve/CurveParameters.h"

#include <QImage>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace oszibel::test {

using Pixel = std::pair<int, int>; // column, row

// Compares the full 32-bit value, alpha included, so white that is not opaque counts as inked.
inline bool isInked(const QImage &image, int x, int y)
{
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

inline std::set<Pixel> inkedPixels(const QImage &image)
{
    std::set<Pixel> inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInked(image, x, y))
                inked.insert({x, y});
        }
    }
    return inked;
}

// A file that can't be opened gives an empty string, just like an empty file, so callers that must
// tell them apart need their own check.
inline std::string fileBytes(const std::string &path)
{
    std::string bytes;
    if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        std::size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, n);
        std::fclose(file);
    }
    return bytes;
}

// The initial texts of the "Lissajou" and "Sinus" panels.
inline CurveParameters panelDefaults()
{
    return testing::panelStartValues();
}

} // namespace oszibel::test
