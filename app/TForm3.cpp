#include "app/TForm3.h"

#include "app/CurveSession.h"
#include "app/PointMemo.h"
#include "platform/qt/BusyCursor.h"
#include "platform/sound/SoundPlayer.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include <exception>
#include <thread>
#include <utility>

namespace oszibel {

TForm3::TForm3(CurveSession &session)
    : PointListForm(session, QStringLiteral("Audio"),
                    {"Bitte auf Kreiere klicken!", "um zu loeschen bitte klicken!"})
{
    Memo1->setFrameShape(QFrame::NoFrame);

    Label1 = new QLabel(QStringLiteral("Kein Audiogerät – nur Berechnung"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setContentsMargins(6, 4, 6, 4);
    Label1->hide();
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->insertWidget(0, Label1);

    // The timer only hides the window after it has appeared; it rests the rest of the time,
    // so that the idle program is not woken a thousand times a second.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
}

TForm3::~TForm3() = default;

void TForm3::FormShow()
{
    m_image.reset();
    Label1->hide();
    // The other windows wait while this one is up, as they did when the sound blocked the
    // whole program. A window becomes modal only as it is shown: one still on the screen
    // from the last sound goes first.
    hide();
    setWindowModality(Qt::ApplicationModal);
    m_image = generate();
}

void TForm3::FormShown()
{
    // Whatever happened in the show handler, and however the sound ended, the timer hides
    // the window once this is done; not earlier, since closing the window ends the sound.
    bool hideAfterwards = true;
    const auto hiding = qScopeGuard([&] {
        if (hideAfterwards)
            Timer1->start();
    });
    if (!m_image)
        return;
    const WaveImage image = std::move(*m_image);
    m_image.reset();
    BusyCursor busy;
    if (!play(image.bytes())) {
        // Hidden at once, the window would have said nothing.
        hideAfterwards = false;
        sayNoDevice();
    }
}

void TForm3::sayNoDevice()
{
    Label1->show();
    // The other windows waited for a sound; with none, they take input again while this one
    // stays to be read. A window's modality changes only as it is shown.
    hide();
    setWindowModality(Qt::NonModal);
    show();
}

bool TForm3::play(std::span<const std::uint8_t> image)
{
    QEventLoop waiting;
    std::exception_ptr failure;
    bool played = false;
    std::jthread player([&](std::stop_token stop) {
        try {
            played = m_session.soundPlayer.playWaveUntil(image, stop);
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
    return played;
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
    // The window that stays without a sound device goes as a sound would have ended.
    if (event->key() == Qt::Key_Escape && Label1->isVisible()) {
        close();
        return;
    }
    Form::keyPressEvent(event);
}

void TForm3::Timer1Timer()
{
    Timer1->stop();
    if (isVisible())
        close();
    setWindowModality(Qt::NonModal);
}

} // namespace oszibel
