#pragma once

#include <functional>

namespace oszibel {

class Dialogs;

// Runs one event's work and turns a failure into the standard error box. Errors travel as
// exceptions inside the program and are caught here, at the edge of each event, so that
// none is ever thrown through Qt's event loop: a failing handler ends, the program goes on.
// The box shows the exception's text; one that is no std::exception has none and gets a
// fixed one. Returns false when the work failed.
bool runEvent(Dialogs &dialogs, const std::function<void()> &work);

} // namespace oszibel
