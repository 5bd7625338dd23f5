#include "app/TForm4.h"

#include "app/CurveSession.h"
#include "app/RememberedSettings.h"
#include "computation/PictureComputation.h"
#include "computation/PictureWorker.h"
#include "computation/RunningValuesCaption.h"
#include "curve/Errors.h"
#include "curve/TextConversions.h"
#include "files/CacheFolder.h"
#include "platform/qt/BusyCursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollArea>

#include <chrono>
#include <utility>

namespace oszibel {

namespace {

// In the program's own cache folder: never in one of the user's folders, where it could
// replace a file of the user's own.
constexpr char PointFileName[] = "temp.txt";

// How often a long picture shows how far it has come.
constexpr auto FrameInterval = std::chrono::milliseconds(40);

// Where the window remembers its "Live" box.
const QString LiveSetting = QStringLiteral("Bild/Live");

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
    , m_worker(std::make_unique<PictureWorker>(
          [this] { QMetaObject::invokeMethod(this, &TForm4::takeFrame, Qt::QueuedConnection); },
          FrameInterval))
{
    // A thin bar under the image, so that the image keeps its place and size.
    auto *bar = new QWidget(this);
    bar->setCursor(Qt::ArrowCursor);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("&Live"), bar);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Das Bild folgt den Eingaben, ohne \"Bild\" zu drücken"));
    CheckBox1->setChecked(rememberedFlag(LiveSetting, false));
    barLayout->addWidget(CheckBox1);
    barLayout->addStretch();
    addBarBelow(bar);
    setTabOrder(imageArea(), CheckBox1);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm4::CheckBox1Click);
    connect(&session.live, &LiveSets::changed, this, &TForm4::followLiveSet);

    m_recipe.width = Image1.width();
    m_recipe.height = Image1.height();
    FormCreate();
}

TForm4::~TForm4()
{
    // The worker's thread tells this window of its frames: it ends while the window is whole.
    m_worker.reset();
}

void TForm4::clearImage()
{
    // A picture still being made would paint over the white image.
    if (m_computing && m_bildWait == nullptr) {
        m_worker->stop();
        ++m_generation;
        m_computing = false;
    }
    m_recipe.pointsDrawn = 0;
    ImageForm::clearImage();
}

void TForm4::startPicture(Use use, const PictureJob &job)
{
    m_use = use;
    m_nextRecipe = {job.kind, job.parameters, job.width, job.height, 0};
    m_generation = m_worker->start(job);
    m_computing = true;
}

// "Bild": the picture of the shared set, through the point file. The command waits for it in
// an event loop of its own, as for a dialog: the windows paint and the caption and image
// follow the computation meanwhile, but only this window takes input.
void TForm4::FormShown()
{
    const BusyCursor busy;
    const OtherWindowsWait others(this);
    const std::string pointFile = cacheFolder() + '/' + PointFileName;
    // The picture is made from a copy of the set taken now; the shared set keeps the halved
    // Loops afterwards, as if the picture had been made on it.
    startPicture(
        Use::Bild,
        {m_session.kind(), m_session.parameters, Image1.width(), Image1.height(), pointFile});
    const std::uint64_t generation = m_generation;
    m_bildEnd.reset();
    QEventLoop wait;
    m_bildWait = &wait;
    const auto stopWaiting = qScopeGuard([this] { m_bildWait = nullptr; });
    if (m_computing)
        wait.exec();
    if (m_computing && m_generation == generation) {
        // The event loop was told to end, as the program is closing: no loop is left to wait
        // in, and the picture is stopped at once.
        m_worker->stop();
        showFrame(m_worker->waitForEnd());
    }
    if (!m_bildEnd)
        return;
    m_session.parameters.Loops = m_bildEnd->parameters.Loops;
    if (m_bildEnd->error)
        std::rethrow_exception(m_bildEnd->error);
}

void TForm4::takeFrame()
{
    if (const std::optional<PictureFrame> frame = m_worker->takeFrame())
        showFrame(*frame);
}

void TForm4::showFrame(const PictureFrame &frame)
{
    if (frame.generation != m_generation || !m_computing)
        return;
    Image1.setImage(frame.image);
    showImage();
    m_recipe = m_nextRecipe;
    m_recipe.pointsDrawn = frame.progress.pointsDrawn;
    if (m_use == Use::Bild)
        showWhereItIs(frame.progress);
    else
        showLiveCaption(frame);
    if (!frame.finished)
        return;
    m_computing = false;
    if (m_use == Use::Bild) {
        m_bildEnd = std::make_unique<PictureFrame>(frame);
        if (m_bildWait != nullptr)
            m_bildWait->quit();
    }
    emit pictureEnded();
}

void TForm4::showWhereItIs(const PictureProgress &progress)
{
    if (progress.pass != PictureProgress::Pass::NotStarted) {
        showRunningValues(progress.pass == PictureProgress::Pass::Writing ? ComputingCaptionPrefix
                                                                          : DrawingCaptionPrefix,
                          integerText(progress.counter));
    }
}

// The live picture names its own kind, which the selector may no longer name while the user
// types there, and the shared running values, which only "Bild" sets. A failure is told here
// rather than in a box, which would stop the user at every keystroke.
void TForm4::showLiveCaption(const PictureFrame &frame)
{
    const CurveParameters &p = m_session.parameters;
    std::string caption = runningValuesCaption(LiveCaptionPrefix, curveKindText(m_nextRecipe.kind),
                                               p.X, p.Y, integerText(frame.progress.counter));
    if (frame.error) {
        try {
            std::rethrow_exception(frame.error);
        } catch (...) {
            caption += " \u2013 " + messageOfCurrentException() + '.';
        }
    }
    setWindowTitle(QString::fromStdString(caption));
}

void TForm4::CheckBox1Click(bool checked)
{
    rememberFlag(LiveSetting, checked);
    // Switched on with the window open, the picture shows the fields' set at once.
    if (checked && isVisible() && m_bildWait == nullptr) {
        if (const std::optional<LiveSet> &set = m_session.live.current())
            followLiveSet(*set);
    }
}

void TForm4::followLiveSet(const LiveSet &set)
{
    // A closed window follows nothing; "Bild" draws anew when it opens it. While "Bild"
    // computes, the fields take no input.
    if (!CheckBox1->isChecked() || !isVisible() || m_bildWait != nullptr)
        return;
    startPicture(Use::Live, {set.kind, set.parameters, Image1.width(), Image1.height(), {}});
}

void TForm4::closeEvent(QCloseEvent *event)
{
    // The window goes, and with it the computation; what was drawn so far stays in the image.
    if (m_computing)
        m_worker->stop();
    ImageForm::closeEvent(event);
}

void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && computing()) {
        m_worker->stop();
        return;
    }
    ImageForm::keyPressEvent(event);
}

} // namespace oszibel
