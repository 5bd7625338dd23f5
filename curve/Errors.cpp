#include "curve/Errors.h"

#include <array>
#include <exception>
#include <new>

namespace oszibel {

namespace {

// Indexed by FloatError::Kind; these are the texts users know from the error box.
constexpr std::array<const char *, 3> FloatErrorMessages = {
    "Floating point division by zero",
    "Invalid floating point operation",
    "Floating point overflow",
};

const char *floatErrorMessage(FloatError::Kind kind)
{
    return FloatErrorMessages.at(static_cast<std::size_t>(kind));
}

// Appended piece by piece: "'" + std::string&& trips GCC 12's -Wrestrict at -O3.
std::string conversionMessage(std::string_view text, std::string_view kind)
{
    std::string message = "'";
    message += visibleText(text);
    message += "' is not a valid ";
    message += kind;
    message += " value";
    return message;
}

// One UTF-8 character: its code point and its length in bytes, 0 where the bytes are no UTF-8
// (a lone continuation byte, a sequence cut short, an overlong form, a surrogate, a code point
// past U+10FFFF).
struct Character
{
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Character characterAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[at + i]);
    };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return {first, 1};
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The least second byte and the most, which rule out overlong forms, surrogates and code
    // points past U+10FFFF.
    unsigned char least = 0x80;
    unsigned char most = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        codePoint = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        codePoint = first & 0x0Fu;
        least = first == 0xE0 ? 0xA0 : 0x80;
        most = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        codePoint = first & 0x07u;
        least = first == 0xF0 ? 0x90 : 0x80;
        most = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (at + length > text.size() || byte(1) < least || byte(1) > most)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    return {codePoint, length};
}

// Whether a terminal shows the character in its place. Control characters (C0, DEL, C1) act
// instead; the line and paragraph separators break the line, and the marks and overrides of
// the writing direction turn the text after them around, so that a name could show another.
bool isPrintable(char32_t codePoint)
{
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
        return false;
    return !(codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F
             || (codePoint >= 0x2028 && codePoint <= 0x202E)
             || (codePoint >= 0x2066 && codePoint <= 0x2069));
}

} // namespace

ConversionError::ConversionError(std::string_view text, std::string_view kind)
    : ProgramError(conversionMessage(text, kind))
{ }

std::string visibleText(std::string_view utf8)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(utf8.size());
    const auto showCode = [&shown](unsigned code) {
        shown += "\\x";
        shown += Hex[code >> 4];
        shown += Hex[code & 0xF];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const Character character = characterAt(utf8, i);
        if (character.length == 0) {
            // Not UTF-8: a raw 0x9B would start a control sequence on an 8-bit terminal.
            showCode(static_cast<unsigned char>(utf8[i]));
            ++i;
        } else if (character.codePoint >= 0x80 && character.codePoint <= 0x9F) {
            // U+0080 to U+009F, which a value file's unassigned bytes become: their own code.
            showCode(character.codePoint);
            i += character.length;
        } else if (!isPrintable(character.codePoint)) {
            for (std::size_t end = i + character.length; i < end; ++i)
                showCode(static_cast<unsigned char>(utf8[i]));
        } else {
            shown.append(utf8.substr(i, character.length));
            i += character.length;
        }
    }
    return shown;
}

FloatError::FloatError(Kind kind)
    : ProgramError(floatErrorMessage(kind))
    , m_kind(kind)
{ }

std::string messageOfCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return "Out of memory";
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

} // namespace oszibel
