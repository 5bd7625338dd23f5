#include "app/TForm4.h"

#include "app/CurveSession.h"
#include "computation/PictureComputation.h"
#include "computation/RunningValuesCaption.h"
#include "curve/TextConversions.h"
#include "files/CacheFolder.h"
#include "platform/qt/BusyCursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScopeGuard>

#include <chrono>

namespace oszibel {

namespace {

// In the program's own cache folder: never in one of the user's folders, where it could
// replace a file of the user's own.
constexpr char PointFileName[] = "temp.txt";

// How often a long picture lets the windows paint.
constexpr auto PaintInterval = std::chrono::milliseconds(40);

// While a picture is computed the other windows paint but take no input, as if the
// picture window were modal: a command there would run inside the computation. A window that
// is already on the screen cannot become modal without disappearing for a moment, so its input
// is held back here instead.
class OtherWindowsWait : public QObject
{
public:
    explicit OtherWindowsWait(QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OtherWindowsWait() override { QCoreApplication::instance()->removeEventFilter(this); }
    OtherWindowsWait(const OtherWindowsWait &) = delete;
    OtherWindowsWait &operator=(const OtherWindowsWait &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isInput(event->type()))
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() == m_window)
            return false;
        // A close that nobody refused goes ahead, also when nobody saw it.
        event->ignore();
        return true;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    QWidget *m_window;
};

} // namespace

TForm4::TForm4(CurveSession &session)
    : ImageForm(session, QStringLiteral("Bild Berechnen"))
{
    m_recipe.width = Image1.width();
    m_recipe.height = Image1.height();
    FormCreate();
}

void TForm4::clearImage()
{
    m_recipe.pointsDrawn = 0;
    ImageForm::clearImage();
}

void TForm4::FormShown()
{
    const BusyCursor busy;
    const OtherWindowsWait others(this);
    const CurveKind kind = m_session.kind();
    // The picture is made from a copy of the set taken now; the shared set keeps the halved
    // Loops afterwards, as if the picture had been made on it.
    CurveParameters parameters = m_session.parameters;
    m_recipe = {kind, parameters, Image1.width(), Image1.height(), 0};
    PictureProgress progress;
    m_stop = std::stop_source();
    const auto showWhereItEnded = qScopeGuard([&] {
        m_stop = std::stop_source(std::nostopstate);
        m_session.parameters.Loops = parameters.Loops;
        m_recipe.pointsDrawn = progress.pointsDrawn;
        showWhereItIs(progress);
    });
    const std::string pointFile = cacheFolder() + '/' + PointFileName;
    auto lastPaint = std::chrono::steady_clock::now();
    computePicture(kind, parameters, pointFile, PictureTargets {&Image1, nullptr, {}}, progress, {},
                   PictureWatch {m_stop.get_token(), [&](const PictureProgress &now) {
                                     const auto time = std::chrono::steady_clock::now();
                                     if (time - lastPaint < PaintInterval)
                                         return;
                                     watch(now);
                                     lastPaint = std::chrono::steady_clock::now();
                                 }});
}

void TForm4::watch(const PictureProgress &progress)
{
    showWhereItIs(progress);
    QCoreApplication::processEvents();
}

void TForm4::showWhereItIs(const PictureProgress &progress)
{
    if (progress.pass != PictureProgress::Pass::NotStarted) {
        showRunningValues(progress.pass == PictureProgress::Pass::Writing ? ComputingCaptionPrefix
                                                                          : DrawingCaptionPrefix,
                          integerText(progress.counter));
    }
    update();
}

void TForm4::closeEvent(QCloseEvent *event)
{
    // The window goes, and with it the computation; what was drawn so far stays in the image.
    m_stop.request_stop();
    ImageForm::closeEvent(event);
}

void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && computing()) {
        m_stop.request_stop();
        return;
    }
    ImageForm::keyPressEvent(event);
}

} // namespace oszibel
