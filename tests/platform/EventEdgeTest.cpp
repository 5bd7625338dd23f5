#include "platform/qt/EventEdge.h"
#include "curve/Errors.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace oszibel {
namespace {

using testing::ScriptedDialogs;

struct EdgeCase
{
    const char *name;
    std::function<void()> work;
    bool succeeds;
    const char *boxText; // null: no box, or a text only known at run time
};

// Something thrown that is no std::exception, as a library written against other rules
// might throw.
struct NotAnException
{
    int code;
};

// Every way out of a handler ends in exactly one error box under the application title:
// the program's own errors, any standard exception with its text, and anything else with a
// fixed text. Nothing goes on through the event loop.
TEST(EventEdge, EveryFailureBecomesOneErrorBox)
{
    const EdgeCase cases[] = {
        {"work that succeeds", [] {}, true, nullptr},
        {"conversion error", [] { throw ConversionError("'x' is not a valid integer value"); },
         false, "'x' is not a valid integer value."},
        {"floating point fault", [] { throw FloatError(FloatError::Kind::DivisionByZero); }, false,
         nullptr},
        {"out of memory", [] { throw std::bad_alloc(); }, false, "Out of memory."},
        {"logic error", [] { throw std::logic_error("bug"); }, false, "bug."},
        {"out of range", [] { (void)std::vector<int>().at(3); }, false, nullptr},
        {"integer", [] { throw 42; }, false, "Unbekannter Fehler."},
        {"C string", [] { throw "kaputt"; }, false, "Unbekannter Fehler."},
        {"object of no exception class", [] { throw NotAnException {7}; }, false,
         "Unbekannter Fehler."},
        // A file name's control characters would reach the box raw.
        {"a file name with control characters",
         [] {
             throw ProgramError("Cannot create file \"no\x1B[2J\ndir/x.png\". Permission denied");
         },
         false, "Cannot create file \"no\\x1B[2J\\x0Adir/x.png\". Permission denied."},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        dialogs.setApplicationTitle(QStringLiteral("Edge title"));
        bool result = true;
        EXPECT_NO_THROW(result = runEvent(dialogs, c.work));
        EXPECT_EQ(result, c.succeeds);
        if (c.succeeds) {
            EXPECT_TRUE(dialogs.boxes().empty());
            continue;
        }
        ASSERT_EQ(dialogs.boxes().size(), 1U);
        const ScriptedDialogs::Box &box = dialogs.boxes().front();
        EXPECT_EQ(box.kind, ScriptedDialogs::Box::Kind::Error);
        EXPECT_EQ(box.caption, QStringLiteral("Edge title"));
        if (c.boxText != nullptr)
            EXPECT_EQ(box.text, QString::fromUtf8(c.boxText));
        else
            EXPECT_TRUE(box.text.endsWith(QLatin1Char('.'))) << box.text.toStdString();
    }
}

// A standard exception's own text reaches the box whole, also outside ASCII.
TEST(EventEdge, StandardExceptionsShowTheirText)
{
    ScriptedDialogs dialogs;
    const std::system_error error(std::make_error_code(std::errc::io_error), "Gerät geöffnet");
    runEvent(dialogs, [&] { throw error; });
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    EXPECT_EQ(dialogs.boxes()[0].text, QString::fromUtf8(error.what()) + QLatin1Char('.'));
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(QStringLiteral("Gerät geöffnet")));
}

TEST(EventEdge, WorkDoneBeforeTheErrorStays)
{
    ScriptedDialogs dialogs;
    int written = 0;
    runEvent(dialogs, [&] {
        written = 1;
        throw ConversionError("'' is not a valid integer value");
    });
    EXPECT_EQ(written, 1);
    EXPECT_EQ(dialogs.boxes().size(), 1U);
}

} // namespace
} // namespace oszibel
