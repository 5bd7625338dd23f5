#pragma once

#include "app/Program.h"
#include "app/TForm1.h"
#include "curve/CurveParameters.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedSoundStream.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QAbstractButton;
class QLineEdit;

namespace oszibel::testing {

// A path as the system takes it, in the bytes of the user's encoding.
inline std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Each test works in a folder of its own, which is also its cache home: the picture window
// writes "temp.txt" into the program's cache folder, and ctest runs tests side by side.
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder()
        : m_previous(QDir::currentPath())
        , m_cacheHome("XDG_CACHE_HOME", localPath(cacheHome()))
    {
        QDir::setCurrent(m_folder.path());
    }
    ~ScopedWorkingFolder()
    {
        QDir::setCurrent(m_previous);
        // By the name's bytes: a file named in bytes that are no text in the user's encoding
        // would stop Qt's own removal and leave the folder behind.
        std::error_code ignored;
        std::filesystem::remove_all(localPath(m_folder.path()), ignored);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder &) = delete;
    ScopedWorkingFolder &operator=(const ScopedWorkingFolder &) = delete;

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // Not made here: the program makes its folder in it when it needs one.
    QString cacheHome() const { return m_folder.filePath(QStringLiteral("cache")); }
    // Where the picture window writes its point file.
    QString pointFile() const { return cacheHome() + QStringLiteral("/oszibel/temp.txt"); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
    ScopedVariable m_cacheHome;
};

// The program remembers a few choices in the user's configuration folder; a test's program
// keeps them in a folder of its own, never in the user's, and starts from none.
class ScopedConfigHome
{
public:
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    ScopedVariable m_configHome {"XDG_CONFIG_HOME", localPath(m_folder.path())};
};

struct ProgramSetup
{
    QString decimalSeparator = QStringLiteral(",");
    // As after start; the tests of the other windows leave it hidden, as a program does that
    // opens them without the user having seen the control window.
    bool showControlWindow = true;
    // A test that works with names relative to its own folder keeps the working folder.
    bool ownWorkingFolder = true;
};

// A whole fresh program with scripted dialogs, the recording sound player and the simulated
// sound stream. The log
// receives, in order, every field handler as it starts and every dialog as it opens.
class ProgramFixture
{
public:
    explicit ProgramFixture(const ProgramSetup &setup);
    explicit ProgramFixture(const QString &decimalSeparator = QStringLiteral(","))
        : ProgramFixture(ProgramSetup {decimalSeparator})
    { }
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    // The user's actions on the real widgets.
    static void typeKeys(QWidget *widget, const QString &text); // key by key
    void replaceText(QLineEdit *field, const QString &text); // select all, type key by key
    void pasteOver(QLineEdit *field, const QString &text); // select all, paste at once
    void deleteAll(QLineEdit *field);
    void click(QAbstractButton *button);
    void pickSelectorItem(const QString &item);
    void typeIntoSelector(const QString &text); // replaces the selector's whole text

    // The start values of the "Lissajou" and "Sinus" panels, with the selector naming the kind,
    // as a loaded value file sets them.
    void selectWithStartValues(const QString &selectorText);

    QStringList errorTexts() const { return boxTexts(ScriptedDialogs::Box::Kind::Error); }
    QStringList messageTexts() const { return boxTexts(ScriptedDialogs::Box::Kind::Message); }
    QStringList boxTexts(ScriptedDialogs::Box::Kind kind) const;

    // A name in the working folder of this program.
    QString folderPath(const char *name) const;
    // The picture window's point file, in the cache folder the program uses now.
    static QString pointFile();
    // The file's bytes; empty when it cannot be read.
    static std::string fileBytes(const QString &path);

    static bool waitCursorShown();
    // Lets the event loop run until the condition holds or the time (two seconds unless told)
    // has passed.
    template<class Condition>
    static bool waitFor(Condition condition, int milliseconds = 2000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    std::optional<ScopedWorkingFolder> workingFolder;
    ScopedConfigHome configHome;
    ScriptedDialogs dialogs;
    RecordingSoundPlayer player;
    SimulatedSoundStream stream;
    Program program;
    TForm1 &form;
    CurveParameters &p;
    std::vector<std::string> log;
};

class ProgramTest : public ::testing::Test, public ProgramFixture
{
protected:
    using ProgramFixture::ProgramFixture;
};

} // namespace oszibel::testing
