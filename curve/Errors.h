#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace oszibel {

// Every failure the program reports to the user is a ProgramError; its message is what the
// error box shows (the box adds the full stop).
class ProgramError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text that does not convert: "'%s' is not a valid integer value" and friends.
class ConversionError : public ProgramError
{
public:
    using ProgramError::ProgramError;
    // "'<text>' is not a valid <kind> value", the text shown as visibleText() shows it.
    ConversionError(std::string_view text, std::string_view kind);
};

// A text as a message can show it: every control character (C0, DEL and C1) as \xNN with its
// code, every byte that is no UTF-8 (a name in Latin-1, a raw 0x9B that an 8-bit terminal takes
// for the start of a control sequence) and every byte of a character that turns the writing
// direction or breaks the line as \xNN, the rest as it is. A NUL from a damaged or UTF-16 file
// would otherwise cut the message short, and a line break would split the command line's one
// line.
std::string visibleText(std::string_view utf8);

// A floating-point fault of the curve arithmetic.
class FloatError : public ProgramError
{
public:
    enum class Kind { DivisionByZero, Invalid, Overflow };
    explicit FloatError(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A generation whose step could never reach the end bound; refused before it starts.
class StepError : public ProgramError
{
public:
    using ProgramError::ProgramError;
};

// What the error box says, without its full stop, for the exception being handled: the
// windows and the command line report every failure alike, also a fault of a library.
// Call only inside a catch block.
std::string messageOfCurrentException();

} // namespace oszibel
