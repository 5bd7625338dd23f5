#pragma once

#include "app/PointMemo.h"
#include "tests/support/ProgramFixture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace oszibel::testing {

// The program with its control window hidden, and what the audio windows' tests read: the
// memo's lines and the WAVE image's fields.
class AudioWindowFixture : public ProgramTest
{
protected:
    AudioWindowFixture()
        : ProgramTest(ProgramSetup {.showControlWindow = false})
    { }

    // Whether the wait cursor was up each time the memo took a generation's lines, which
    // happens at the end of the computation.
    static std::shared_ptr<std::vector<bool>> cursorsWhenLinesArrive(PointMemo &memo)
    {
        auto seen = std::make_shared<std::vector<bool>>();
        QObject::connect(&memo, &PointMemo::linesShown, &memo,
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

    static std::uint32_t field32(const std::vector<std::uint8_t> &image, std::size_t offset)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 4; i-- > 0;)
            value = value << 8 | image.at(offset + i);
        return value;
    }
};

} // namespace oszibel::testing
