#pragma once

#include "app/Program.h"
#include "app/TForm1.h"
#include "curve/CurveParameters.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace oszibel {

// Keeps what it was asked to play.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    void playWave(std::span<const std::uint8_t> image) override
    {
        ++plays;
        lastSize = image.size();
    }
    int plays = 0;
    std::size_t lastSize = 0;
};

// Each test works in a folder of its own: the picture window writes "temp.txt" into the working
// directory, and ctest runs tests side by side.
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~ScopedWorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// A fresh program with scripted dialogs and its control window shown, as after start. The
// log receives, in order, every field handler as it starts and every dialog as it opens.
class ProgramFixture
{
public:
    explicit ProgramFixture(const QString &decimalSeparator = QStringLiteral(","));
    ~ProgramFixture();

    // The user's actions on the real widgets.
    static void typeKeys(QWidget *widget, const QString &text); // key by key
    void replaceText(QLineEdit *field, const QString &text); // select all, type key by key
    void pasteOver(QLineEdit *field, const QString &text); // select all, paste at once
    void deleteAll(QLineEdit *field);
    void click(QAbstractButton *button);
    void pickSelectorItem(const QString &item);
    void typeIntoSelector(const QString &text); // replaces the selector's whole text

    QStringList errorTexts() const;
    QStringList messageTexts() const;

    ScopedWorkingFolder workingFolder;
    ScriptedDialogs dialogs;
    RecordingSoundPlayer player;
    Program program;
    TForm1 &form;
    CurveParameters &p;
    std::vector<std::string> log;
};

class ProgramTest : public ::testing::Test, public ProgramFixture
{ };

} // namespace oszibel
