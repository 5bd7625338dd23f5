#include "curve/CurveKind.h"

#include <gtest/gtest.h>

#include <string_view>

namespace oszibel {
namespace {

struct SelectorCase
{
    const char *name;
    std::string_view text;
    CurveKind kind;
    bool launches;
};

// The selector is editable, so near misses of every item text are real inputs: only the
// exact item texts name a kind, and only the exact prompt and "Anleitung" stop a command.
constexpr SelectorCase SelectorCases[] = {
    {"prompt", "Bitte auswählen:", CurveKind::None, false},
    {"instructions", "Anleitung", CurveKind::None, false},
    {"Lissajou", "Lissajou", CurveKind::Lissajou, true},
    {"Sinus", "Sinus", CurveKind::Sinus, true},
    {"modulated sine", "modulierter Sinus", CurveKind::ModulierterSinus, true},
    {"empty text", "", CurveKind::None, true},
    {"lower-case sinus", "sinus", CurveKind::None, true},
    {"upper-case Modulierter", "Modulierter Sinus", CurveKind::None, true},
    {"trailing blank", "Sinus ", CurveKind::None, true},
    {"leading blank", " Lissajou", CurveKind::None, true},
    {"Lissajous with s", "Lissajous", CurveKind::None, true},
    {"lower-case instructions", "anleitung", CurveKind::None, true},
    {"prompt without colon", "Bitte auswählen", CurveKind::None, true},
    {"prompt with ae spelled out", "Bitte auswaehlen:", CurveKind::None, true},
    {"typed word", "Kreis", CurveKind::None, true},
};

TEST(CurveKind, OnlyExactItemTextsNameAKind)
{
    for (const SelectorCase &row : SelectorCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(curveKindOf(row.text), row.kind);
    }
}

TEST(CurveKind, LaunchCheckStopsOnlyThePromptAndTheInstructions)
{
    for (const SelectorCase &row : SelectorCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(passesLaunchCheck(row.text), row.launches);
    }
}

} // namespace
} // namespace oszibel
