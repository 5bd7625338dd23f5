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
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            showCode(byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size()
                   && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                   && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, which a value file's unassigned bytes become.
            showCode(static_cast<unsigned char>(utf8[++i]));
        } else {
            shown += utf8[i];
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
