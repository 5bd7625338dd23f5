#pragma once

#include "curve/CurveParameters.h"

#include <string>
#include <string_view>

namespace oszibel {

// One saved parameter set: what a value file holds. Texts are UTF-8.
struct ValueFileContent
{
    std::string kindText; // line 1: the selector's text
    CurveParameters parameters; // lines 2-13, 17, 18; Counter, X, Y, KindChanged untouched
    std::string sinusComment; // line 14 (Edit18)
    std::string lissajouComment; // line 15 (Edit44)
    std::string modulierterSinusComment; // line 16 (Edit70)

    bool operator==(const ValueFileContent &) const = default;
};

// The file's bytes: 18 lines in Windows-1252, each ending in CR LF. Numbers are written with
// the user's decimal separator.
std::string formatValueFile(const ValueFileContent &content, std::string_view decimalSeparator);

// The characters of the file's texts (its kind and its three comments) that Windows-1252
// lacks and that the file would hold as "?", each once, in the order of the file.
std::u32string unstorableCharacters(const ValueFileContent &content);

// All 18 lines converted, or the ConversionError of the first line that does not convert.
// Numbers with a fractional part are read with "," or "." alike, whichever the file has.
ValueFileContent parseValueFile(std::string_view bytes);

// Replaces the file only once it is written whole: a failed save keeps the old file. Failures
// are InOutErrors ("File access denied", "Invalid filename", "Disk full" ...).
void WriteValueFile(const std::string &path, const ValueFileContent &content,
                    std::string_view decimalSeparator);

// Reads and converts the whole file before anything is applied, so that a file that fails
// changes nothing. Failures are InOutErrors or the first failing line's ConversionError.
ValueFileContent ReadValueFile(const std::string &path);

// Copies the twelve parameters and both flags (not Counter, X, Y, KindChanged).
void applyLoadedParameters(CurveParameters &target, const CurveParameters &loaded);

} // namespace oszibel
