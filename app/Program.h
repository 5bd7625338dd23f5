#pragma once

#include "app/CurveSession.h"

#include <QString>

#include <memory>

namespace oszibel {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

// What the program is made of. main() builds one; every test builds a fresh one. It is the
// session that every window shares and owns the six windows, which it hands the session
// and the control window the others.
class Program : public CurveSession
{
public:
    // Creates the six windows in order (each running its creation handler); only the
    // caller shows Form1.
    Program(Dialogs &dialogs, SoundPlayer &soundPlayer, SoundStream &soundStream,
            QString decimalSeparator);
    ~Program();

    std::unique_ptr<TForm1> Form1; // control window
    std::unique_ptr<TForm2> Form2; // graph window
    std::unique_ptr<TForm3> Form3; // audio window
    std::unique_ptr<TForm4> Form4; // picture window
    std::unique_ptr<TForm5> Form5; // audio export window
    std::unique_ptr<TForm6> Form6; // oscilloscope window
};

} // namespace oszibel
