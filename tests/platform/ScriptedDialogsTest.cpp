/*
 * Checks the test double that answers dialogs from replies queued beforehand instead of from a
 * user. A test queues the answers first, then calls the dialog methods, and afterwards compares
 * the returned values with what the double recorded: boxes, web addresses, file dialogs and
 * replace questions. The onShow callback reports the kind of each dialog while the calls run,
 * which gives a second record of their order. Mistakes in a script count as test failures in both
 * directions, a dialog that finds no answer and an answer that no dialog took, so those tests
 * catch the expected failure with gtest-spi.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

namespace oszibel {
namespace {

using testing::ScriptedDialogs;

// The two box kinds treat their text differently: an error box's text is recorded with a full stop
// added, a message box's text as it was passed. The callback hears only the kind of what was
// shown, not its text.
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

// EXPECT_NONFATAL_FAILURE demands exactly one failure containing the given text. The expectation
// inside it therefore checks the fallback value as well: if the call returned anything but
// nullopt, or false for the question, a second failure would arise and the test would fail.
TEST(ScriptedDialogs, DialogWithoutAnAnswerFailsTheTest)
{
    ScriptedDialogs dialogs;
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dialogs.chooseColor(ColorBlack), std::nullopt),
                            "colour dialog opened without a scripted answer");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(dialogs.fileName(Dialogs::FileMode::Open, {}, {}), std::nullopt),
        "file dialog (Open) opened without a scripted answer");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(dialogs.question(QStringLiteral("Speichern?"), {})),
                            "A question came without a scripted answer (no): Speichern?");
}

// Questions take the queued answers in order and are recorded among the boxes.
TEST(ScriptedDialogs, QuestionsTakeTheirAnswersInOrder)
{
    ScriptedDialogs dialogs;
    QStringList told;
    dialogs.onShow = [&](const QString &what) {
        told.append(what);
    };
    // Two different answers, "no" first, so that taking them in the wrong order would show in both
    // results.
    dialogs.answerNo();
    dialogs.answerYes();
    EXPECT_FALSE(dialogs.question(QStringLiteral("Erste?"), QStringLiteral("Titel")));
    dialogs.errorBox(QStringLiteral("Fehler"));
    EXPECT_TRUE(dialogs.question(QStringLiteral("Zweite?"), QStringLiteral("Titel")));
    EXPECT_EQ(dialogs.pendingAnswers(), 0U);
    // The error box stands between the two questions because one list holds all kinds in the order
    // of the calls. It has no title of its own, and "Fehler" has gained its full stop.
    EXPECT_EQ(dialogs.boxes(),
              (std::vector<ScriptedDialogs::Box> {
                  {ScriptedDialogs::Box::Kind::Question, "Erste?", "Titel"},
                  {ScriptedDialogs::Box::Kind::Error, "Fehler.", ""},
                  {ScriptedDialogs::Box::Kind::Question, "Zweite?", "Titel"}}));
    EXPECT_EQ(told, QStringList({"question", "error box", "question"}));
}

// A save dialog confirmed with the name of an existing file asks first, as Qt's does: "yes"
// returns the name, "no" takes the next name, as typed into the dialog still open. Opening an
// existing file, saving a new one and naming a folder ask nothing.
TEST(ScriptedDialogs, SavingOverAFileAsksFirst)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("werte.osz"));
    QFile file(existing);
    // Opening for writing creates the file; it stays empty, since only its existence matters here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString other = folder.filePath(QStringLiteral("neu.osz"));
    const bool Replace = true;
    const bool Keep = false;
    // The queued answers in order: a name confirmed in the dialog, or a reply to the question.
    using Answer = std::variant<QString, bool>;
    // In "no twice" the name werte.osz is confirmed, refused, confirmed again and refused again,
    // then neu.osz is taken without a question: two entries in asked, one returned name.
    const struct
    {
        const char *name;
        Dialogs::FileMode mode;
        std::vector<Answer> answers;
        QString returned;
        std::vector<QString> asked;
    } cases[] = {
        {"yes", Dialogs::FileMode::Save, {existing, Replace}, existing, {existing}},
        {"no", Dialogs::FileMode::Save, {existing, Keep, other}, other, {existing}},
        {"no twice",
         Dialogs::FileMode::SavePicture,
         {existing, Keep, existing, Keep, other},
         other,
         {existing, existing}},
        {"a new file", Dialogs::FileMode::Save, {other}, other, {}},
        {"a folder", Dialogs::FileMode::Save, {folder.path()}, folder.path(), {}},
        {"opening", Dialogs::FileMode::Open, {existing}, existing, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case keeps the records apart, and its destructor reports
        // leftover answers while the case's name is still in the trace.
        ScriptedDialogs dialogs;
        QStringList told;
        dialogs.onShow = [&](const QString &what) {
            told.append(what);
        };
        for (const Answer &answer : c.answers) {
            if (const auto *name = std::get_if<QString>(&answer))
                dialogs.confirmFileName(*name);
            else if (std::get<bool>(answer))
                dialogs.replaceExistingFile();
            else
                dialogs.keepExistingFile();
        }
        EXPECT_EQ(dialogs.fileName(c.mode, QString(), QString()), c.returned);
        EXPECT_EQ(dialogs.replaceQuestions(), c.asked);
        EXPECT_EQ(dialogs.fileDialogs().size(), 1U) << "one dialog, however often it asked";
        // The cast matches the signed count from Qt with the vector's unsigned size.
        EXPECT_EQ(told.count(QStringLiteral("replace question")),
                  static_cast<qsizetype>(c.asked.size()));
    }
}

// A question without a scripted reply fails the test and counts as "no".
TEST(ScriptedDialogs, QuestionWithoutAReplyFailsTheTest)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("werte.osz"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedDialogs dialogs;
    dialogs.confirmFileName(existing);
    // The missing reply counts as "no", which leaves the dialog open for another name answer. This
    // cancel is that answer, so the call ends with nullopt.
    dialogs.cancelFileName();
    EXPECT_NONFATAL_FAILURE(
        EXPECT_EQ(dialogs.fileName(Dialogs::FileMode::Save, {}, {}), std::nullopt),
        "came without a scripted answer");
}

// The check for unused answers runs in the destructor, so each object is held by a unique_ptr and
// destroyed inside the macro, where the failure can be caught. Each kind of answer gets its own
// object, so that each destruction yields a single failure.
TEST(ScriptedDialogs, AnswerNeverAskedForFailsTheTest)
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->confirmColor(0x000000FF);
    EXPECT_NONFATAL_FAILURE(dialogs.reset(), "colour answer(s) were never asked for");
    auto files = std::make_unique<ScriptedDialogs>();
    files->cancelFileName();
    EXPECT_NONFATAL_FAILURE(files.reset(), "file name answer(s) were never asked for");
    auto replies = std::make_unique<ScriptedDialogs>();
    replies->replaceExistingFile();
    EXPECT_NONFATAL_FAILURE(replies.reset(), "replace answer(s) were never asked for");
}

} // namespace
} // namespace oszibel
