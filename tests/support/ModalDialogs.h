#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace oszibel::testing {

// For tests that open a real modal dialog: `act` runs on the next modal dialog other than
// `under` as soon as it is on the screen, from inside the dialog's own event loop, and may
// close it or open another one there.
inline void onNextModal(std::function<void(QWidget &dialog)> act, const QWidget *under = nullptr)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), under] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == under || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start();
}

} // namespace oszibel::testing
