#include "platform/qt/EventEdge.h"

#include "curve/Errors.h"
#include "platform/qt/Dialogs.h"

namespace oszibel {

bool runEvent(Dialogs &dialogs, const std::function<void()> &work)
{
    // Nothing may leave through Qt's event loop, which would end the program: whatever a
    // handler throws, also a fault of the program itself or of a library, becomes a box.
    try {
        work();
        return true;
    } catch (...) {
        // A file name's control characters are shown as codes, never given to the box raw.
        dialogs.errorBox(QString::fromStdString(visibleText(messageOfCurrentException())));
    }
    return false;
}

} // namespace oszibel
