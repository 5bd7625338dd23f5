/*
 * Runs steppedNumberText over a table of typed texts and then over long walks up and down. A table
 * row gives the text, its form, a direction, a step size and a separator, and expects either the
 * new text or nothing where the text cannot be stepped. The walks feed each result back in as the
 * next input, so they hold only if the form of the text survives every step along with its value.
 */
#include "curve/NumberStep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace oszibel {
namespace {

constexpr int Up = 1;
constexpr int Down = -1;
constexpr NumberForm Integer = NumberForm::Integer;
constexpr NumberForm Decimal = NumberForm::Decimal;

// The rows fill this struct by position, so the field order is part of the table.
struct StepCase
{
    const char *name;
    const char *text;
    NumberForm form;
    int direction;
    StepSize size;
    std::optional<std::string> stepped; // nothing: the text is not stepped
    // Last and with a default, so that only a row under another separator has to name it.
    const char *separator = ",";
};

// The unit is the last digit as typed; the text keeps its form and the arithmetic is exact.
TEST(NumberStep, StepsTheLastTypedDigitAndKeepsTheTextsForm)
{
    // The unit follows from the digits typed: "0,25" has two after the separator, so its unit is
    // 0,01 and the result "0,26". Ten moves "1,5" by ten tenths to "2,5"; Tenth appends a digit
    // first, 1,50 + 0,01 = "1,51". An integer has no smaller unit, so Tenth moves it by one. With
    // an exponent the digits before it are stepped: "1,5E3" becomes "1,6E3".
    const StepCase cases[] = {
        {"integer up", "1000", Integer, Up, StepSize::Unit, "1001"},
        {"integer down", "1000", Integer, Down, StepSize::Unit, "999"},
        {"integer ten", "1000", Integer, Up, StepSize::Ten, "1010"},
        {"integer ten down past zero", "3", Integer, Down, StepSize::Ten, "-7"},
        {"an integer never gets decimals", "1000", Integer, Up, StepSize::Tenth, "1001"},
        {"integer down through zero", "0", Integer, Down, StepSize::Unit, "-1"},
        {"negative integer up to zero", "-1", Integer, Up, StepSize::Unit, "0"},
        {"negative integer down", "-9", Integer, Down, StepSize::Unit, "-10"},
        {"a plus sign stays", "+9", Integer, Up, StepSize::Unit, "+10"},
        {"a plus sign gives way to a minus", "+0", Integer, Down, StepSize::Unit, "-1"},
        {"leading zeros keep the width", "007", Integer, Up, StepSize::Unit, "008"},
        {"leading zeros carry", "009", Integer, Up, StepSize::Unit, "010"},
        {"the largest integer", "2147483647", Integer, Up, StepSize::Unit, std::nullopt},
        {"the smallest integer", "-2147483648", Integer, Down, StepSize::Unit, std::nullopt},
        {"up to the largest", "2147483646", Integer, Up, StepSize::Unit, "2147483647"},
        {"hexadecimal is a bit pattern", "$FF", Integer, Up, StepSize::Unit, std::nullopt},
        {"no number", "12a", Integer, Up, StepSize::Unit, std::nullopt},
        {"empty", "", Integer, Up, StepSize::Unit, std::nullopt},
        {"a lone minus", "-", Integer, Up, StepSize::Unit, std::nullopt},
        {"a decimal text in an integer field", "1,5", Integer, Up, StepSize::Unit, std::nullopt},

        {"decimal without separator", "1", Decimal, Up, StepSize::Unit, "2"},
        {"hundredths", "0,25", Decimal, Up, StepSize::Unit, "0,26"},
        {"digits after the separator stay", "1,50", Decimal, Up, StepSize::Unit, "1,51"},
        {"carry into the whole part", "0,99", Decimal, Up, StepSize::Unit, "1,00"},
        {"exact where binary is not", "0,1", Decimal, Up, StepSize::Unit, "0,2"},
        {"down to zero drops the minus", "-0,1", Decimal, Up, StepSize::Unit, "0,0"},
        {"down across zero", "0,0", Decimal, Down, StepSize::Unit, "-0,1"},
        {"across zero with a larger step", "0,3", Decimal, Down, StepSize::Ten, "-0,7"},
        {"ten units of the last digit", "1,5", Decimal, Up, StepSize::Ten, "2,5"},
        {"a tenth adds a digit", "1,5", Decimal, Up, StepSize::Tenth, "1,51"},
        {"a tenth down", "1,5", Decimal, Down, StepSize::Tenth, "1,49"},
        {"a tenth of a whole number", "2", Decimal, Up, StepSize::Tenth, "2,1"},
        {"a tenth below zero", "0", Decimal, Down, StepSize::Tenth, "-0,1"},
        {"no whole part stays none", ",5", Decimal, Up, StepSize::Unit, ",6"},
        {"no whole part until it is needed", ",9", Decimal, Up, StepSize::Unit, "1,0"},
        {"a separator with nothing after it", "5,", Decimal, Up, StepSize::Unit, "6,"},
        {"the exponent stays", "1,5E3", Decimal, Up, StepSize::Unit, "1,6E3"},
        {"a negative exponent stays", "2e-5", Decimal, Down, StepSize::Unit, "1e-5"},
        {"the session's separator", "1.25", Decimal, Up, StepSize::Unit, "1.26", "."},
        {"the other separator does not convert", "1.25", Decimal, Up, StepSize::Unit, std::nullopt},
        {"beyond the float range", "1,7E308", Decimal, Up, StepSize::Ten, std::nullopt},
        {"a word", "Frequenz", Decimal, Up, StepSize::Unit, std::nullopt},
        {"blanks do not convert", " 1", Decimal, Up, StepSize::Unit, std::nullopt},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals: a row with nullopt passes only if the function returns
        // nothing, and a row with a text fails if it does.
        EXPECT_EQ(steppedNumberText(c.text, c.form, c.separator, c.direction, c.size), c.stepped);
    }
}

// Turned up and down again, a value comes back to its text, however often.
TEST(NumberStep, UpAndDownAgainComeBackToTheSameText)
{
    // "0,1" climbs to "2,6", "99" grows a digit to "124" and must lose it again, "-0,05" crosses
    // zero to "0,20" and must regain its minus, and "007" reaches "032" without losing its width.
    for (const char *text : {"0,1", "-0,05", "99", "1,5E3", "007"}) {
        SCOPED_TRACE(text);
        std::string turned = text;
        // value() throws when a step is refused, which fails the test at once instead of carrying
        // on with an empty text.
        for (int i = 0; i < 25; ++i)
            turned = steppedNumberText(turned, Decimal, ",", Up, StepSize::Unit).value();
        // As many steps down as up. Comparing texts, not numbers, also catches a lost zero or a
        // rounding error that has added up.
        for (int i = 0; i < 25; ++i)
            turned = steppedNumberText(turned, Decimal, ",", Down, StepSize::Unit).value();
        EXPECT_EQ(turned, text);
    }
}

} // namespace
} // namespace oszibel
