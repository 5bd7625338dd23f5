/*
 * Completes a chosen file name with the WAVE ending unless its last four characters already match.
 */
#include "audio/WaveFileName.h"

#include <algorithm>

namespace oszibel {

namespace {

constexpr std::string_view Suffix = ".wav";

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool endsWithSuffix(std::string_view name)
{
    // With a shorter name the subtraction below would wrap around and substr would throw.
    if (name.size() < Suffix.size())
        return false;
    const std::string_view tail = name.substr(name.size() - Suffix.size());
    // Only the name's side is lowered, so Suffix must stay lower case.
    return std::equal(tail.begin(), tail.end(), Suffix.begin(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

} // namespace

std::string waveFileName(std::string_view chosenName)
{
    std::string name(chosenName);
    if (!endsWithSuffix(chosenName))
        name += Suffix;
    return name;
}

} // namespace oszibel
