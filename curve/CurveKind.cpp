/*
 * Translates selector texts to curve kinds and back through one shared table, so the two
 * directions cannot disagree; a text without a row gives None.
 */
#include "curve/CurveKind.h"

#include <array>

namespace oszibel {

namespace {

struct KindText
{
    std::string_view text;
    CurveKind kind;
};

constexpr std::array<KindText, 3> KindTexts {{
    {LissajouText, CurveKind::Lissajou},
    {SinusText, CurveKind::Sinus},
    {ModulierterSinusText, CurveKind::ModulierterSinus},
}};

} // namespace

CurveKind curveKindOf(std::string_view selectorText)
{
    for (const KindText &row : KindTexts) {
        if (row.text == selectorText)
            return row.kind;
    }
    return CurveKind::None;
}

std::string_view curveKindText(CurveKind kind)
{
    for (const KindText &row : KindTexts) {
        if (row.kind == kind)
            return row.text;
    }
    return {};
}

bool passesLaunchCheck(std::string_view selectorText)
{
    // Passing does not promise a curve: "sinus" passes, yet curveKindOf returns None for it.
    return selectorText != PromptText && selectorText != InstructionsText;
}

} // namespace oszibel
