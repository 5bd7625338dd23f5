#pragma once

#include <QString>

namespace oszibel {

// The few choices the program remembers between runs, kept in "oszibel/oszibel.conf" in the
// user's configuration folder ($XDG_CONFIG_HOME, or ~/.config when that is unset or not an
// absolute path). The folder is looked up at every use, so that a test can give the program
// a folder of its own. A choice that cannot be saved is simply not remembered: nothing of the
// user's work depends on it.
bool rememberedFlag(const QString &key, bool fallback);
void rememberFlag(const QString &key, bool value);

} // namespace oszibel
