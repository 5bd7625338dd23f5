#include "TForm1.h"

namespace oszibel {

// Value-file commands: being written.

void TForm1::SpeedButton4Click() { }

void TForm1::SpeedButton6Click() { }

} // namespace oszibel
