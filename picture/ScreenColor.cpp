#include "picture/ScreenColor.h"

#include <array>
#include <cstdint>

namespace oszibel {

namespace {

// The classic Windows scheme, by system colour index. Index 25 has no name in the program
// but is a valid index, so it keeps the value the system reports for it.
constexpr std::array<QRgb, 31> SystemColors = {
    qRgb(212, 208, 200), // 0 clScrollBar
    qRgb(58, 110, 165), // 1 clBackground
    qRgb(10, 36, 106), // 2 clActiveCaption
    qRgb(128, 128, 128), // 3 clInactiveCaption
    qRgb(212, 208, 200), // 4 clMenu
    qRgb(255, 255, 255), // 5 clWindow
    qRgb(0, 0, 0), // 6 clWindowFrame
    qRgb(0, 0, 0), // 7 clMenuText
    qRgb(0, 0, 0), // 8 clWindowText
    qRgb(255, 255, 255), // 9 clCaptionText
    qRgb(212, 208, 200), // 10 clActiveBorder
    qRgb(212, 208, 200), // 11 clInactiveBorder
    qRgb(128, 128, 128), // 12 clAppWorkSpace
    qRgb(10, 36, 106), // 13 clHighlight
    qRgb(255, 255, 255), // 14 clHighlightText
    qRgb(212, 208, 200), // 15 clBtnFace
    qRgb(128, 128, 128), // 16 clBtnShadow
    qRgb(128, 128, 128), // 17 clGrayText
    qRgb(0, 0, 0), // 18 clBtnText
    qRgb(212, 208, 200), // 19 clInactiveCaptionText
    qRgb(255, 255, 255), // 20 clBtnHighlight
    qRgb(64, 64, 64), // 21 cl3DDkShadow
    qRgb(212, 208, 200), // 22 cl3DLight
    qRgb(0, 0, 0), // 23 clInfoText
    qRgb(255, 255, 225), // 24 clInfoBk
    qRgb(181, 181, 181), // 25
    qRgb(0, 0, 128), // 26 clHotLight
    qRgb(166, 202, 240), // 27 clGradientActiveCaption
    qRgb(192, 192, 192), // 28 clGradientInactiveCaption
    qRgb(49, 106, 197), // 29 clMenuHighlight
    qRgb(212, 208, 200), // 30 clMenuBar
};

int channel(Color color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFFu);
}

} // namespace

std::optional<QRgb> screenColor(Color color)
{
    if (color == ColorNone)
        return std::nullopt;
    if (color == ColorDefault)
        return qRgb(0, 0, 0);
    if ((color & SystemColorFlag) == SystemColorFlag) {
        const std::uint32_t index = color & 0x00FFFFFFu;
        return index < SystemColors.size() ? SystemColors[index] : qRgb(0, 0, 0);
    }
    // 0x00BBGGRR: red sits in the lowest byte.
    return qRgb(channel(color, 0), channel(color, 8), channel(color, 16));
}

} // namespace oszibel
