#pragma once

#include "batch/RenderRequest.h"

#include <QIcon>

namespace oszibel {

class Program;

// The desktop's name for the program: its desktop entry, icon, file type and AppStream data
// all carry it, and the task bar matches the windows to the entry through it.
inline constexpr char ApplicationId[] = OSZIBEL_APP_ID;

// The program's icon in all its sizes, from the program's own resources, so that the windows
// show it even when nothing is installed.
QIcon applicationIcon();

// Shows the control window as at every start and, when the program was started with a value
// file, runs "Werte laden" for it as if its name had been chosen in the dialog. A file that
// fails shows the error box and changes nothing; the window stays open either way. Returns
// false when the file failed.
bool openWindows(Program &program, const WindowRequest &request);

} // namespace oszibel
