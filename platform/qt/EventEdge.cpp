#include "platform/qt/EventEdge.h"

#include "platform/qt/Dialogs.h"

#include <exception>
#include <new>

namespace oszibel {

namespace {

// What the box says for a failure that carries no text of its own.
const QString UnknownErrorMessage = QStringLiteral("Unbekannter Fehler");

} // namespace

bool runEvent(Dialogs &dialogs, const std::function<void()> &work)
{
    // Nothing may leave through Qt's event loop, which would end the program: whatever a
    // handler throws, also a fault of the program itself or of a library, becomes a box.
    try {
        work();
        return true;
    } catch (const std::bad_alloc &) {
        dialogs.errorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        dialogs.errorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        dialogs.errorBox(UnknownErrorMessage);
    }
    return false;
}

} // namespace oszibel
