/*
 * Checks how curve points become pixel positions. The first test fixes the rounding of middleOf,
 * and the second builds a PixelMapping for each case and relies on that rounding in its expected
 * positions.
 */
#include "picture/PixelMapping.h"

#include <gtest/gtest.h>

namespace oszibel {
namespace {

// Only odd sizes produce a half: 1009 gives 504.5 and goes down to 504, while 779 gives 389.5 and
// goes up to 390.
TEST(PixelMapping, MiddleRoundsHalvesToEven)
{
    const struct
    {
        int size;
        std::int64_t middle;
    } cases[] = {{1009, 504}, {753, 376}, {1017, 508}, {779, 390}, {1000, 500},
                 {1, 0},      {3, 2},     {5, 2},      {0, 0},     {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(middleOf(c.size), c.middle);
    }
}

TEST(PixelMapping, EachKindPlacesItsPoints)
{
    const struct
    {
        const char *name;
        CurveKind kind;
        int width, height;
        // Shifts x for Sinus only, where -499 + 500 gives column 1. The first Lissajou case also
        // carries 500, yet its origin lands on 504, the middle of the width.
        std::int32_t halfBound;
        std::int64_t x, y;
        PixelPosition expected;
    } cases[] = {
        {"Lissajou origin is the middle", CurveKind::Lissajou, 1009, 753, 500, 0, 0, {504, 376}},
        {"positive y lies below the middle",
         CurveKind::Lissajou,
         1009,
         753,
         500,
         10,
         20,
         {514, 396}},
        {"modulated sine is centred too",
         CurveKind::ModulierterSinus,
         1017,
         779,
         7,
         -8,
         -9,
         {500, 381}},
        {"Sinus shifts by the half bound", CurveKind::Sinus, 1009, 753, 500, -499, 0, {1, 376}},
        {"Sinus ignores the width", CurveKind::Sinus, 41, 31, 500, 500, -3, {1000, 13}},
        {"points beyond 32 bits stay exact",
         CurveKind::Lissajou,
         1009,
         753,
         0,
         std::int64_t {1} << 40,
         -(std::int64_t {1} << 40),
         {(std::int64_t {1} << 40) + 504, -(std::int64_t {1} << 40) + 376}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PixelMapping mapping(c.kind, c.width, c.height, c.halfBound);
        EXPECT_EQ(mapping(c.x, c.y), c.expected);
    }
}

} // namespace
} // namespace oszibel
