#include "EventEdge.h"
#include "Errors.h"
#include "ScriptedDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace oszibel {
namespace {

struct EdgeCase
{
    const char *name;
    std::function<void()> work;
    bool succeeds;
    const char *boxText; // null: no box
};

TEST(EventEdge, TurnsProgramErrorsIntoOneErrorBox)
{
    QApplication::setApplicationName(QStringLiteral("Edge title"));
    const EdgeCase cases[] = {
        {"work that succeeds", [] {}, true, nullptr},
        {"conversion error", [] { throw ConversionError("'x' is not a valid integer value"); },
         false, "'x' is not a valid integer value."},
        {"floating point fault", [] { throw FloatError(FloatError::Kind::DivisionByZero); }, false,
         nullptr},
        {"out of memory", [] { throw std::bad_alloc(); }, false, "Out of memory."},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        EXPECT_EQ(runEvent(dialogs, c.work), c.succeeds);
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

// Faults of the program itself are not the user's errors: they are not dressed up as a box.
TEST(EventEdge, LetsProgrammingFaultsThrough)
{
    ScriptedDialogs dialogs;
    EXPECT_THROW(runEvent(dialogs, [] { throw std::logic_error("bug"); }), std::logic_error);
    EXPECT_TRUE(dialogs.boxes().empty());
}

} // namespace
} // namespace oszibel
