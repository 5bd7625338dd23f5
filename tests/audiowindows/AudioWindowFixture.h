#pragma once

#include "tests/support/PanelStartValues.h"
#include "values/ValueFile.h"

#include "app/PointMemo.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace oszibel::testing {

// Keeps every image it is given, and what the program looked like while it played.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    struct Played
    {
        std::vector<std::uint8_t> image;
        bool waitCursor; // the wait cursor was up while the sound played
    };

    void playWave(std::span<const std::uint8_t> image) override
    {
        const QCursor *cursor = QApplication::overrideCursor();
        played.push_back(
            {{image.begin(), image.end()}, cursor != nullptr && cursor->shape() == Qt::WaitCursor});
        if (onPlay)
            onPlay();
    }

    std::vector<Played> played;
    std::function<void()> onPlay;
};

// A whole fresh program with scripted dialogs, the given sound player and "," as the decimal
// separator.
template<class Player>
class AudioProgramFixture : public ::testing::Test
{
protected:
    AudioProgramFixture()
        : program(dialogs, player, QStringLiteral(","))
    { }

    // The start values of a curve panel, with the selector naming the kind.
    void selectWithStartValues(const QString &selectorText)
    {
        program.Form1->setSelectorTextWithoutChange(selectorText);
        applyLoadedParameters(program.parameters, testing::panelStartValues());
    }

    static bool waitCursorShown()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    }

    // Whether the wait cursor was up each time the memo took a generation's lines, which
    // happens at the end of the computation.
    static std::shared_ptr<std::vector<bool>> cursorsWhenLinesArrive(PointMemo &memo)
    {
        auto seen = std::make_shared<std::vector<bool>>();
        QObject::connect(memo.model(), &QAbstractItemModel::rowsInserted, &memo,
                         [seen] { seen->push_back(waitCursorShown()); });
        return seen;
    }

    static std::vector<QString> lines(const PointMemo &memo)
    {
        std::vector<QString> texts;
        for (int row = 0; row < memo.lineCount(); ++row)
            texts.push_back(memo.lineText(row));
        return texts;
    }

    // Lets the event loop run until the condition holds or two seconds have passed.
    template<class Condition>
    static bool waitFor(Condition condition)
    {
        QDeadlineTimer deadline(2000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    static std::uint32_t field32(const std::vector<std::uint8_t> &image, std::size_t offset)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 4; i-- > 0;)
            value = value << 8 | image.at(offset + i);
        return value;
    }

    ScriptedDialogs dialogs;
    Player player;
    Program program;
};

using AudioWindowFixture = AudioProgramFixture<RecordingSoundPlayer>;

} // namespace oszibel::testing
