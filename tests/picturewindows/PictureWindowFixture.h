#pragma once

#include "tests/support/Ink.h"
#include "tests/support/ProgramFixture.h"

namespace oszibel::testing {

// The program with its control window hidden, working in a folder of its own, so that the
// point file "temp.txt" lands there.
class PictureWindowFixture : public ProgramTest
{
protected:
    explicit PictureWindowFixture(const QString &decimalSeparator = QStringLiteral(","))
        : ProgramTest(
            ProgramSetup {.decimalSeparator = decimalSeparator, .showControlWindow = false})
    { }
};

} // namespace oszibel::testing
