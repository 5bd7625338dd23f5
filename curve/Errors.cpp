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

} // namespace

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
