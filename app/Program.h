#pragma once

#include "curve/CurveParameters.h"

#include <QString>

#include <memory>

namespace oszibel {

class Dialogs;
class SoundPlayer;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// What the program is made of. main() builds one; every test builds a fresh one. The one
// parameter set lives here and every window reaches it, and each other, through this object.
class Program
{
public:
    // Creates the five windows in order (each running its creation handler); only the
    // caller shows Form1.
    Program(Dialogs &dialogs, SoundPlayer &soundPlayer, QString decimalSeparator);
    ~Program();

    CurveParameters parameters;
    Dialogs &dialogs;
    SoundPlayer &soundPlayer;
    // The user's decimal separator (QLocale::system() in the program, pinned in tests).
    const QString decimalSeparator;

    std::unique_ptr<TForm1> Form1; // control window
    std::unique_ptr<TForm2> Form2; // graph window
    std::unique_ptr<TForm3> Form3; // audio window
    std::unique_ptr<TForm4> Form4; // picture window
    std::unique_ptr<TForm5> Form5; // audio export window
};

} // namespace oszibel
