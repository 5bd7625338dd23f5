/*
 * Checks the translation of stored colour values into screen pixels through a table of plain
 * colours, system colours and special values. System indexes outside the known range are expected
 * to come out black.
 */
#include "picture/ScreenColor.h"

#include <gtest/gtest.h>

#include <optional>

namespace oszibel {
namespace {

TEST(ScreenColor, ProgramColoursBecomeTheirScreenValues)
{
    const struct
    {
        const char *name;
        Color color;
        // Empty means that nothing is drawn, which is different from black. Plain values hold red
        // in the lowest byte, so 0x00123456 becomes red 0x56, green 0x34 and blue 0x12.
        std::optional<QRgb> expected;
    } cases[] = {
        {"clBlack", 0x00000000, qRgb(0, 0, 0)},
        {"clRed, red in the lowest byte", 0x000000FF, qRgb(255, 0, 0)},
        {"clBlue", 0x00FF0000, qRgb(0, 0, 255)},
        {"clSkyBlue", 0x00F0CAA6, qRgb(0xA6, 0xCA, 0xF0)},
        {"unnamed $00123456", 0x00123456, qRgb(0x56, 0x34, 0x12)},
        {"clWindow", 0xFF000005, qRgb(255, 255, 255)},
        {"clWindowText", 0xFF000008, qRgb(0, 0, 0)},
        {"clBtnFace", 0xFF00000F, qRgb(212, 208, 200)},
        {"clHighlight", 0xFF00000D, qRgb(10, 36, 106)},
        {"clInfoBk", 0xFF000018, qRgb(255, 255, 225)},
        {"clMenuBar, the last system colour", 0xFF00001E, qRgb(212, 208, 200)},
        {"system index the system does not know", 0xFF00001F, qRgb(0, 0, 0)},
        {"system index far beyond the table", 0xFF123456, qRgb(0, 0, 0)},
        {"clDefault", 0x20000000, qRgb(0, 0, 0)},
        {"clNone shows nothing", 0x1FFFFFFF, std::nullopt},
        {"flags in the high byte are dropped", 0x020000FF, qRgb(255, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenColor(c.color), c.expected);
    }
}

} // namespace
} // namespace oszibel
