#pragma once

#include <string_view>

namespace oszibel {

// The curve named by the selector's whole text. The kind is never stored: every user
// compares the selector's current text, exactly, case and every character counting.
enum class CurveKind { None, Lissajou, Sinus, ModulierterSinus };

// Selector texts, UTF-8.
inline constexpr std::string_view PromptText = "Bitte auswählen:";
inline constexpr std::string_view InstructionsText = "Anleitung";
inline constexpr std::string_view LissajouText = "Lissajou";
inline constexpr std::string_view SinusText = "Sinus";
inline constexpr std::string_view ModulierterSinusText = "modulierter Sinus";

CurveKind curveKindOf(std::string_view selectorText);
// The selector text that names the kind; empty for None.
std::string_view curveKindText(CurveKind kind);

// The launch check: every text other than the prompt and "Anleitung" passes, typed ones too.
bool passesLaunchCheck(std::string_view selectorText);

// What a command that needs a kind says when there is none.
inline constexpr std::string_view NoKindMessage = "Bitte erst eine Art auswählen";

} // namespace oszibel
