#include "app/TForm4.h"

#include "app/CurveSession.h"
#include "curve/TextConversions.h"
#include "files/InOutError.h"
#include "picture/PictureComputation.h"
#include "picture/RunningValuesCaption.h"
#include "picture/VectorPicture.h"
#include "platform/qt/BusyCursor.h"

#include <QScopeGuard>

namespace oszibel {

namespace {

// Named without a folder: it lies in the working directory, which the file dialogs move.
constexpr char PointFileName[] = "temp.txt";

} // namespace

TForm4::TForm4(CurveSession &session)
    : ImageForm(session, QStringLiteral("Bild Berechnen"))
{
    FormCreate();
}

void TForm4::clearImage()
{
    m_drawn.reset();
    ImageForm::clearImage();
}

void TForm4::FormShow()
{
    const BusyCursor busy;
    PictureProgress progress;
    const CurveKind kind = m_session.kind();
    const CurveParameters before = m_session.parameters;
    m_drawn.reset();
    // Nothing is painted while the passes run, so only the caption of the last iteration is
    // ever seen: it is set once, when the work ends, however it ends.
    const auto showWhereItEnded = qScopeGuard([&] {
        // A failure of the writing pass leaves the image white.
        if (progress.pass == PictureProgress::Pass::Drawing)
            m_drawn = DrawnCurve {kind, before};
        if (progress.pass != PictureProgress::Pass::NotStarted) {
            showRunningValues(progress.pass == PictureProgress::Pass::Writing
                                  ? ComputingCaptionPrefix
                                  : DrawingCaptionPrefix,
                              integerText(progress.counter));
        }
        update();
    });
    computePicture(kind, m_session.parameters, PointFileName, Image1, progress);
}

void TForm4::drawAgain(VectorPicture &drawing) const
{
    if (!m_drawn)
        return;
    CurveParameters parameters = m_drawn->parameters;
    try {
        computePictureDirectly(m_drawn->kind, parameters, std::nullopt,
                               PictureTargets {nullptr, &drawing, {}});
    } catch (const InOutError &error) {
        // A point beyond 32 bits ended the drawing pass where it ends this one: the image
        // holds the points before it.
        if (error.code() != InOutError::InvalidNumericInput)
            throw;
    }
}

} // namespace oszibel
