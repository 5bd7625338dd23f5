#pragma once

#include "app/LiveSets.h"
#include "curve/CurveKind.h"
#include "curve/CurveParameters.h"

#include <QString>

#include <utility>

namespace oszibel {

class Dialogs;
class SoundPlayer;
class SoundStream;

// What the windows share, handed to each by reference: the parameter set, the selector's text
// (and with it the curve kind), the user's decimal separator, the dialogs and the sound
// outputs (finished images and streams), and the live sets that the fields give as the user
// types. No window reads another window for any of it.
class CurveSession
{
public:
    CurveSession(Dialogs &dialogs_, SoundPlayer &soundPlayer_, SoundStream &soundStream_,
                 QString decimalSeparator_)
        : dialogs(dialogs_)
        , soundPlayer(soundPlayer_)
        , soundStream(soundStream_)
        , decimalSeparator(std::move(decimalSeparator_))
    { }

    // The kind the selector's text names, exactly as typed.
    CurveKind kind() const { return curveKindOf(selectorText.toStdString()); }

    CurveParameters parameters;
    Dialogs &dialogs;
    SoundPlayer &soundPlayer;
    SoundStream &soundStream;
    // The user's decimal separator (QLocale::system() in the program, pinned in tests).
    const QString decimalSeparator;
    // The control window's selector text, which it keeps up to date on every change, typed,
    // completed, picked or set by a command.
    QString selectorText;
    // The set the fields give, told to the live windows at every change.
    LiveSets live;
};

} // namespace oszibel
