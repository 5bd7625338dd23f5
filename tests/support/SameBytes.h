#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace oszibel::testing {

// Bytes as a failure message shows them: printable ASCII as it is, the rest escaped.
inline std::string shownBytes(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\\' || c == '"') {
            shown += '\\';
            shown += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}

// Compares whole files, streams and texts of any size in time linear in their length. A plain
// EXPECT_EQ of two strings with many lines has gtest work out a line diff whose time and memory
// grow with the product of the two line counts: a megabyte of differing lines runs for minutes.
// This says instead where the two part, what is missing or extra at the end, and shows a few
// bytes of each from there:
//   EXPECT_PRED_FORMAT2(sameBytes, back, input);
inline ::testing::AssertionResult sameBytes(const char *actualExpression,
                                            const char *expectedExpression, std::string_view actual,
                                            std::string_view expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    constexpr std::size_t Shown = 40;
    const std::size_t common = std::min(actual.size(), expected.size());
    std::size_t parted = 0;
    while (parted < common && actual[parted] == expected[parted])
        ++parted;
    const auto line
        = std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(parted), '\n')
        + 1;
    auto failure = ::testing::AssertionFailure();
    failure << actualExpression << " (" << actual.size() << " bytes) differs from "
            << expectedExpression << " (" << expected.size() << " bytes): ";
    if (parted == actual.size()) {
        failure << "it stops after " << parted << " bytes, in line " << line << "; missing are "
                << expected.size() - parted << " bytes from \""
                << shownBytes(expected.substr(parted, Shown)) << "\"";
    } else if (parted == expected.size()) {
        failure << "it goes on for " << actual.size() - parted << " bytes after the end, from \""
                << shownBytes(actual.substr(parted, Shown)) << "\"";
    } else {
        failure << "they part at byte " << parted << ", in line " << line << ":\n  "
                << actualExpression << ": \"" << shownBytes(actual.substr(parted, Shown))
                << "\"\n  " << expectedExpression << ": \""
                << shownBytes(expected.substr(parted, Shown)) << "\"";
    }
    return failure;
}

} // namespace oszibel::testing
