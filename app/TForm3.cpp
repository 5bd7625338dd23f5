#include "app/TForm3.h"

#include "app/PointMemo.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "audio/AudioGeneration.h"
#include "curve/CounterLoop.h"
#include "platform/qt/BusyCursor.h"
#include "platform/sound/SoundPlayer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <thread>
#include <utility>

namespace oszibel {

TForm3::TForm3(Program &program)
    : Form(program.dialogs)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Audio"));
    setWindowFlag(Qt::Tool);
    setFixedSize(305, 289);

    Memo1 = new PointMemo(program.decimalSeparator,
                          {"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"}, this);
    Memo1->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    connect(Memo1, &PointMemo::memoClicked, this, &TForm3::Memo1Click);

    // The timer only hides the window after it has appeared; it rests the rest of the time,
    // so that the idle program is not woken a thousand times a second.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);

    FormCreate();
}

TForm3::~TForm3() = default;

void TForm3::FormCreate()
{
    counterStart(m_program.parameters);
}

void TForm3::FormShow()
{
    m_image.reset();
    // The other windows wait while this one is up, as they did when the sound blocked the
    // whole program.
    setWindowModality(Qt::ApplicationModal);
    m_image = generate();
}

void TForm3::FormShown()
{
    // Whatever happened in the show handler, and however the sound ended, the timer hides
    // the window once this is done; not earlier, since closing the window ends the sound.
    const auto hideAfterwards = qScopeGuard([this] { Timer1->start(); });
    if (!m_image)
        return;
    const WaveImage image = std::move(*m_image);
    m_image.reset();
    BusyCursor busy;
    play(image.bytes());
}

WaveImage TForm3::generate()
{
    BusyCursor busy;
    const CurveKind kind = curveKindOf(m_program.Form1->selectorText().toStdString());
    return Memo1->appendLines(
        [&](PointLines &lines) { return generateAudio(kind, m_program.parameters, lines); });
}

void TForm3::play(std::span<const std::uint8_t> image)
{
    QEventLoop waiting;
    std::exception_ptr failure;
    std::jthread player([&](std::stop_token stop) {
        try {
            m_program.soundPlayer.playWaveUntil(image, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    m_sound = player.get_stop_source();
    waiting.exec();
    // The loop also ends when the application quits; the sound then ends with it.
    player.request_stop();
    player.join();
    m_sound = std::stop_source(std::nostopstate);
    if (failure)
        std::rethrow_exception(failure);
}

void TForm3::stopSound()
{
    m_sound.request_stop();
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // Closing the window while the sound plays ends the sound; the window then goes as it
    // does after a sound that has ended by itself.
    if (playing()) {
        stopSound();
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && playing()) {
        stopSound();
        return;
    }
    Form::keyPressEvent(event);
}

void TForm3::Memo1Click()
{
    Memo1->clear();
}

void TForm3::Timer1Timer()
{
    Timer1->stop();
    if (isVisible())
        close();
    setWindowModality(Qt::NonModal);
}

} // namespace oszibel
