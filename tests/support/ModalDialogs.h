#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace oszibel::testing {

// For tests that open a real modal dialog: `act` runs on the next modal dialog other than
// `under` as soon as it is on the screen, from inside the dialog's own event loop, and may
// close it or open another one there. Waiting ends with the object, whether or not a dialog
// came.
class OnNextModal
{
public:
    explicit OnNextModal(std::function<void(QWidget &dialog)> act, const QWidget *under = nullptr)
        : m_act(std::move(act))
        , m_under(under)
    {
        m_poll->setInterval(10);
        QObject::connect(m_poll.get(), &QTimer::timeout, [this] { check(); });
        m_poll->start();
    }
    OnNextModal(const OnNextModal &) = delete;
    OnNextModal &operator=(const OnNextModal &) = delete;

    bool happened() const { return m_happened; }

private:
    void check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_under || !modal->isVisible())
            return;
        m_poll->stop();
        m_happened = true;
        m_act(*modal);
    }

    std::unique_ptr<QTimer> m_poll = std::make_unique<QTimer>();
    std::function<void(QWidget &)> m_act;
    const QWidget *m_under;
    bool m_happened = false;
};

} // namespace oszibel::testing
