#pragma once

#include <string>

namespace oszibel {

// What the system's error number means, in German for the user, followed by the system's own
// English words in parentheses that a search or a bug report finds: "Die Leitung ist
// unterbrochen (Broken pipe)". The same text whatever the locale, so that one cause always
// reads alike; a number without a German text is "Systemfehler <n> (<English words>)".
std::string systemReason(int errnoValue);

} // namespace oszibel
