#include "audio/PointLines.h"

#include <gtest/gtest.h>

namespace oszibel {
namespace {

TEST(PointLines, FixedTextsComeFirstAndAClickRemovesEverything)
{
    PointLines lines({"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"});
    lines.append({-499.0, 500, -499, -66});
    lines.append({1e-5, 1, 0, 0});
    ASSERT_EQ(lines.count(), 4u);
    EXPECT_EQ(lines.text(0, ","), "Bitte auf Kreiere klicken!");
    EXPECT_EQ(lines.text(1, ","), "um zu loeschen bitte klicken!");
    EXPECT_EQ(lines.text(2, ","), "-499  von 500 x:-499 y:-66");
    EXPECT_EQ(lines.text(3, ","), "1E-5  von 1 x:0 y:0");

    lines.clear();
    EXPECT_EQ(lines.count(), 0u);
    EXPECT_EQ(lines.memoryBytes(), 0u);
    lines.append({2.5, -3, INT32_MIN, INT32_MAX});
    ASSERT_EQ(lines.count(), 1u);
    EXPECT_EQ(lines.text(0, "."), "2.5  von -3 x:-2147483648 y:2147483647");
}

TEST(PointLines, ALineBeyondTheEndIsAnError)
{
    PointLines lines({"Zum loeschen bitte klicken."});
    lines.append({1.0, 1, 1, 1});
    EXPECT_THROW(lines.text(2, ","), std::out_of_range);
}

} // namespace
} // namespace oszibel
