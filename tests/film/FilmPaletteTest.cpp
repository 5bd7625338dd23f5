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
    const FilmPalette palette({White, Red, White, qRgba(255, 0, 0, 0), Black});
    EXPECT_EQ(palette.colors(), (std::vector<QRgb> {White, Red, Black})) << "alpha plays no part";
    EXPECT_EQ(palette.indexOf(White), 0);
    EXPECT_EQ(palette.indexOf(Red), 1);
    EXPECT_EQ(palette.indexOf(Black), 2);

    std::vector<QRgb> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(qRgb(i % 256, i / 256, 7));
    EXPECT_EQ(FilmPalette(many).colors().size(), FilmPalette::MaximumColors);
}

TEST(FilmPalette, AColourOutsideTakesTheNearestEntry)
{
    const FilmPalette palette({White, Red, Black});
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
    EXPECT_EQ(palette.colors(), (std::vector<QRgb> {White, Red, Black}));

    std::vector<std::uint8_t> indices(8 * 3, 0xEE);
    palette.toIndices(image, indices.data(), 8);
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 0, 1, 0xEE, 0xEE, 0xEE, // each row as wide as the image, the rest untouched
        0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, //
        2, 1, 0, 0, 0, 0xEE, 0xEE, 0xEE, //
    };
    EXPECT_EQ(indices, expected);
}

} // namespace
} // namespace oszibel
