/*
 * Runs FileDialog and ColorDialog against ScriptedDialogs, which plays the user. A test queues the
 * answers first, then executes the dialog, and each run takes the next answer in order. The return
 * value shows what was answered; the recorded requests show what the dialog offered, which makes
 * its memory between runs visible. Each test or case builds its own script, so no answer or
 * request carries over.
 */
#include "platform/qt/ColorDialog.h"
#include "platform/qt/FileDialog.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace oszibel {
namespace {

using testing::ScriptedDialogs;

using FileRequest = ScriptedDialogs::FileRequest;
using Mode = Dialogs::FileMode;

TEST(FileDialog, OffersTheLastConfirmedNameAndKeepsItWhenCancelled)
{
    ScriptedDialogs dialogs;
    FileDialog dialog(dialogs, Mode::Save, QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*"));
    dialogs.confirmFileName(QStringLiteral("/tmp/werte.osz"));
    dialogs.cancelFileName();
    dialogs.confirmFileName(QStringLiteral("/tmp/andere"));

    EXPECT_EQ(dialog.execute(), QStringLiteral("/tmp/werte.osz"));
    EXPECT_EQ(dialog.execute(), std::nullopt);
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/tmp/werte.osz"));
    EXPECT_EQ(dialog.execute(), QStringLiteral("/tmp/andere"));

    const QString filter = QStringLiteral("Oszibel File|*.osz|Alle Dateien|*.*");
    // The third request still offers werte.osz: the cancelled second run changed nothing, and
    // "andere", confirmed by the third run itself, would first be offered in a fourth.
    const std::vector<FileRequest> expected = {
        {Mode::Save, filter, QString()},
        {Mode::Save, filter, QStringLiteral("/tmp/werte.osz")},
        {Mode::Save, filter, QStringLiteral("/tmp/werte.osz")},
    };
    EXPECT_EQ(dialogs.fileDialogs(), expected);
}

TEST(FileDialog, NameSetByTheProgramIsOffered)
{
    ScriptedDialogs dialogs;
    FileDialog dialog(dialogs, Mode::Open);
    dialog.setFileName(QStringLiteral("klang"));
    dialogs.cancelFileName();
    dialog.execute();
    // Stops the test here if nothing was recorded, since the next line reads element 0.
    ASSERT_EQ(dialogs.fileDialogs().size(), 1U);
    EXPECT_EQ(dialogs.fileDialogs()[0], (FileRequest {Mode::Open, QString(), "klang"}));
}

// A second file saved right after a first opens the dialog in the first one's folder with no
// name filled in; what it confirms is remembered as usual.
TEST(FileDialog, RunWithoutANameOffersTheRememberedFolder)
{
    const struct
    {
        const char *name;
        QString remembered;
        QString offered;
    } cases[] = {
        {"nothing remembered", QString(), QString()},
        {"a file", QStringLiteral("/tmp/bilder/graph.png"), QStringLiteral("/tmp/bilder/")},
        {"a file at the root", QStringLiteral("/graph.png"), QStringLiteral("/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        FileDialog dialog(dialogs, Mode::SavePicture, QStringLiteral("PNG-Bild|*.png"));
        dialog.setFileName(c.remembered);
        dialogs.confirmFileName(QStringLiteral("/tmp/bilder/bild.png"));
        EXPECT_EQ(dialog.executeWithoutName(), QStringLiteral("/tmp/bilder/bild.png"));
        ASSERT_EQ(dialogs.fileDialogs().size(), 1U);
        // The offer is the remembered name cut after its last slash, which stays:
        // "/tmp/bilder/graph.png" gives "/tmp/bilder/", and "/graph.png" gives "/".
        EXPECT_EQ(dialogs.fileDialogs()[0].initialName, c.offered);
        EXPECT_EQ(dialog.fileName(), QStringLiteral("/tmp/bilder/bild.png"));
    }
}

TEST(ColorDialog, OpensBlackThenAtTheLastConfirmedColour)
{
    ScriptedDialogs dialogs;
    ColorDialog dialog(dialogs);
    dialogs.confirmColor(0x000000FF);
    dialogs.cancelColor();
    dialogs.confirmColor(0x00FF8000);
    dialogs.cancelColor();

    EXPECT_EQ(dialog.execute(), Color {0x000000FF});
    EXPECT_EQ(dialog.execute(), std::nullopt);
    EXPECT_EQ(dialog.color(), Color {0x000000FF}) << "cancelling keeps the colour";
    EXPECT_EQ(dialog.execute(), Color {0x00FF8000});
    // Run only to record its opening colour, which shows that the third run's colour was
    // remembered.
    dialog.execute();

    // Black before any confirmation, then red twice because the second run was cancelled, then the
    // colour the third run confirmed.
    const std::vector<Color> opened = {ColorBlack, 0x000000FF, 0x000000FF, 0x00FF8000};
    EXPECT_EQ(dialogs.colorDialogs(), opened);
}

} // namespace
} // namespace oszibel
