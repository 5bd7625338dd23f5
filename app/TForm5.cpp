#include "app/TForm5.h"

#include "app/CurveSession.h"
#include "audio/WaveFileName.h"
#include "audio/WaveImage.h"
#include "files/AtomicFile.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/FileDialog.h"

namespace oszibel {

TForm5::TForm5(CurveSession &session)
    : PointListForm(session, QStringLiteral("Audio speichern"), {"Zum loeschen bitte klicken."})
    // The filter's extension is the one the sound is saved under, so that the dialog's question
    // before replacing a file asks about that file.
    , SaveDialog1(std::make_unique<FileDialog>(session.dialogs, Dialogs::FileMode::Save,
                                               QStringLiteral("WAVE-Datei|*.wav")))
{ }

TForm5::~TForm5() = default;

void TForm5::FormShow()
{
    const WaveImage image = generate();
    const std::optional<QString> chosen = SaveDialog1->execute();
    if (!chosen)
        return;
    BusyCursor busy;
    // Written whole or not at all: a failure leaves no half-written file behind.
    const std::string name = waveFileName(localFileName(*chosen));
    writeFileAtomically(name, image.text());
}

} // namespace oszibel
