#include "tests/support/ScriptedDialogs.h"

#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace oszibel {
namespace {

using testing::ScriptedDialogs;

TEST(ScriptedDialogs, RecordsBoxesInOrderWithTheirTexts)
{
    ScriptedDialogs dialogs;
    QStringList told;
    dialogs.onShow = [&](const QString &what) {
        told.append(what);
    };
    dialogs.messageBox(QStringLiteral("Bitte erst eine Art auswählen"),
                       QStringLiteral("Oszibel 3.0"));
    dialogs.errorBox(QStringLiteral("'a' is not a valid integer value"));
    dialogs.openWebAddress(QStringLiteral("https://example.org/"));

    ASSERT_EQ(dialogs.boxes().size(), 2U);
    EXPECT_EQ(dialogs.boxes()[0],
              (ScriptedDialogs::Box {ScriptedDialogs::Box::Kind::Message,
                                     "Bitte erst eine Art auswählen", "Oszibel 3.0"}));
    EXPECT_EQ(dialogs.boxes()[1].text, QStringLiteral("'a' is not a valid integer value."));
    EXPECT_EQ(dialogs.webAddresses(), std::vector<QString> {"https://example.org/"});
    EXPECT_EQ(told, QStringList({"message box", "error box", "web address"}));

    dialogs.clearRecords();
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(dialogs.webAddresses().empty());
}

TEST(ScriptedDialogs, DialogWithoutAnAnswerFailsTheTest)
{
    ScriptedDialogs dialogs;
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dialogs.chooseColor(ColorBlack), std::nullopt),
                            "colour dialog opened without a scripted answer");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(dialogs.fileName(Dialogs::FileMode::Open, {}, {}), std::nullopt),
        "file dialog (Open) opened without a scripted answer");
}

TEST(ScriptedDialogs, AnswerNeverAskedForFailsTheTest)
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->confirmColor(0x000000FF);
    EXPECT_NONFATAL_FAILURE(dialogs.reset(), "colour answer(s) were never asked for");
    auto files = std::make_unique<ScriptedDialogs>();
    files->cancelFileName();
    EXPECT_NONFATAL_FAILURE(files.reset(), "file name answer(s) were never asked for");
}

} // namespace
} // namespace oszibel
