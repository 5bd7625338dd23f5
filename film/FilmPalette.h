#pragma once

#include <QImage>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace oszibel {

// The colours of a GIF film, at most 256, fixed for the whole film: a frame made only of them
// is written pixel for pixel as it is, without dithering or quantising.
class FilmPalette
{
public:
    static constexpr std::size_t MaximumColors = 256;

    FilmPalette() = default;
    // Repeated colours are kept once; beyond MaximumColors the rest are dropped.
    explicit FilmPalette(const std::vector<QRgb> &colors);

    // The colours an image is made of, in the order they first appear; an image of more than
    // MaximumColors colours keeps the first ones found.
    static FilmPalette ofImage(const QImage &image);

    const std::vector<QRgb> &colors() const { return m_colors; }

    // The entry of a colour: its own, or for a colour the palette lacks the nearest one.
    std::uint8_t indexOf(QRgb color) const;

    // The image's pixels as entries, one byte each, rows `stride` bytes apart; only the rows
    // from firstRow up to endRow (all of them when endRow is negative).
    void toIndices(const QImage &image, std::uint8_t *indices, std::ptrdiff_t stride,
                   int firstRow = 0, int endRow = -1) const;

private:
    std::uint8_t nearest(QRgb color) const;

    std::vector<QRgb> m_colors;
    std::unordered_map<QRgb, std::uint8_t> m_index;
};

} // namespace oszibel
