#include "EventEdge.h"

#include "Dialogs.h"
#include "Errors.h"

#include <new>

namespace oszibel {

bool runEvent(Dialogs &dialogs, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const ProgramError &error) {
        dialogs.errorBox(QString::fromStdString(error.what()));
    } catch (const std::bad_alloc &) {
        dialogs.errorBox(QStringLiteral("Out of memory"));
    }
    return false;
}

} // namespace oszibel
