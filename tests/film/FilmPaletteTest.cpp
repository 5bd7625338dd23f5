/*
 * Checks how a film's palette is gathered from colours or from an image, and how pixels are turned
 * into indices of its entries. The position of a colour in the palette is its index, so the tests
 * fix the order of the entries as well as the entries themselves.
 */
#include "film/FilmPalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace oszibel {
namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Black = qRgb(0, 0, 0);

TEST(FilmPalette, KeepsEachColourOnceInOrder)
{
    // The second white and the transparent red are repeats, so five colours leave three entries,
    // numbered by first appearance.
    const FilmPalette palette({White, Red, White, qRgba(255, 0, 0, 0), Black});
    EXPECT_EQ(palette.colors(), (std::vector<QRgb> {White, Red, Black})) << "alpha plays no part";
    EXPECT_EQ(palette.indexOf(White), 0);
    EXPECT_EQ(palette.indexOf(Red), 1);
    EXPECT_EQ(palette.indexOf(Black), 2);

    // 300 different colours: red runs from 0 to 255 with green 0, then from 0 to 43 with green 1.
    // The surplus is dropped.
    std::vector<QRgb> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(qRgb(i % 256, i / 256, 7));
    EXPECT_EQ(FilmPalette(many).colors().size(), FilmPalette::MaximumColors);
}

TEST(FilmPalette, AColourOutsideTakesTheNearestEntry)
{
    const FilmPalette palette({White, Red, Black});
    // 250 is 5 away from white in each channel but 250 away from black.
    EXPECT_EQ(palette.indexOf(qRgb(250, 250, 250)), 0);
    EXPECT_EQ(palette.indexOf(qRgb(200, 10, 10)), 1);
    EXPECT_EQ(palette.indexOf(qRgb(20, 20, 20)), 2);
}

TEST(FilmPalette, AnImagesColoursAreItsPalette)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(White);
    image.setPixel(4, 0, Red);
    image.setPixel(0, 2, Black);
    image.setPixel(1, 2, Red);
    const FilmPalette palette = FilmPalette::ofImage(image);
    // The image is read row by row: red at (4, 0) comes before black at (0, 2). Going down the
    // columns would find black first.
    EXPECT_EQ(palette.colors(), (std::vector<QRgb> {White, Red, Black}));

    // Rows start 8 bytes apart for 5 pixels. The 0xEE bytes show whether anything is written past
    // a row's end.
    std::vector<std::uint8_t> indices(8 * 3, 0xEE);
    palette.toIndices(image, indices.data(), 8);
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 0, 1, 0xEE, 0xEE, 0xEE, // each row as wide as the image, the rest untouched
        0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, //
        2, 1, 0, 0, 0, 0xEE, 0xEE, 0xEE, //
    };
    EXPECT_EQ(indices, expected);
}

TEST(FilmPalette, OnlyTheRowsAskedFor)
{
    // A row that alternates between three colours, twice, below a white one.
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(White);
    // No two neighbours are equal, so an index carried over from the pixel before would show.
    const QRgb pattern[] = {Red, White, Red, Black, White, Black};
    for (int x = 0; x < 6; ++x) {
        image.setPixel(x, 1, pattern[x]);
        image.setPixel(5 - x, 2, pattern[x]);
    }
    const FilmPalette palette({White, Red, Black});
    std::vector<std::uint8_t> indices(6 * 3, 0xEE);
    // Rows 1 up to but not including 3. The buffer still begins at the image's row 0, so row 1
    // lands at byte 6.
    palette.toIndices(image, indices.data(), 6, 1, 3);
    const std::vector<std::uint8_t> expected = {
        0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, // row 0 left as it was
        1,    0,    1,    2,    0,    2, //
        2,    0,    2,    1,    0,    1, //
    };
    EXPECT_EQ(indices, expected);
}

} // namespace
} // namespace oszibel
