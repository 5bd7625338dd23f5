#include "app/TForm4.h"

#include "app/CurveSession.h"
#include "curve/TextConversions.h"
#include "picture/PictureComputation.h"
#include "picture/PictureSize.h"
#include "picture/RunningValuesCaption.h"
#include "platform/qt/BusyCursor.h"

#include <QScopeGuard>

namespace oszibel {

namespace {

// Named without a folder: it lies in the working directory, which the file dialogs move.
constexpr char PointFileName[] = "temp.txt";

} // namespace

TForm4::TForm4(CurveSession &session)
    : ImageForm(session, QStringLiteral("Bild Berechnen"))
    , m_drawing(PictureWidth, PictureHeight)
{
    FormCreate();
}

void TForm4::clearImage()
{
    m_drawing.clear();
    m_source.reset();
    ImageForm::clearImage();
}

void TForm4::FormShow()
{
    const BusyCursor busy;
    PictureProgress progress;
    // Nothing is painted while the passes run, so only the caption of the last iteration is
    // ever seen: it is set once, when the work ends, however it ends.
    const auto showWhereItEnded = qScopeGuard([&] {
        if (progress.pass != PictureProgress::Pass::NotStarted) {
            showRunningValues(progress.pass == PictureProgress::Pass::Writing
                                  ? ComputingCaptionPrefix
                                  : DrawingCaptionPrefix,
                              integerText(progress.counter));
        }
        update();
    });
    m_source = PictureSource {m_session.kind(), m_session.parameters};
    computePicture(m_session.kind(), m_session.parameters, PointFileName,
                   PictureTargets {&Image1, &m_drawing, {}}, progress);
}

} // namespace oszibel
