/*
 * Builds the text for an errno value from two sources: a fixed table of German sentences and the C
 * library's English description. The English part is made first because both outcomes end with it,
 * whether the table has the number or not.
 */
#include "files/SystemReason.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace oszibel {

namespace {

// One row of the table, pairing an errno value with a string literal that lives as long as the
// program.
struct Reason
{
    int errnoValue;
    const char *german;
};

// The causes a user meets when a file is read or written. A full disk has this one text,
// whichever output filled it.
constexpr std::array Reasons = {
    Reason {ENOENT, "Datei oder Ordner nicht vorhanden"},
    Reason {ENOTDIR, "Ein Teil des Namens ist kein Ordner"},
    Reason {EISDIR, "Das ist ein Ordner"},
    Reason {EACCES, "Zugriff verweigert"},
    Reason {EPERM, "Nicht erlaubt"},
    Reason {EROFS, "Das Dateisystem ist schreibgeschützt"},
    Reason {ENOSPC, "Der Datenträger ist voll"},
    Reason {EDQUOT, "Das Speicherkontingent ist erschöpft"},
    Reason {EFBIG, "Die Datei wäre größer, als die Grenze für Dateigrößen erlaubt"},
    Reason {EIO, "Der Datenträger meldet einen Ein-/Ausgabefehler"},
    Reason {EPIPE, "Die Leitung ist unterbrochen"},
    Reason {EBADF, "Die Ausgabe ist nicht zum Schreiben geöffnet"},
    Reason {ENAMETOOLONG, "Der Name ist zu lang"},
    Reason {ELOOP, "Zu viele symbolische Verknüpfungen hintereinander"},
    Reason {EMFILE, "Zu viele offene Dateien"},
    Reason {ENFILE, "Zu viele offene Dateien im System"},
    Reason {ETXTBSY, "Die Datei wird gerade ausgeführt"},
    Reason {EEXIST, "Die Datei ist schon vorhanden"},
    Reason {ENXIO, "Das Gerät ist nicht vorhanden"},
    Reason {ENODEV, "Kein solches Gerät"},
    Reason {ESPIPE, "Die Ausgabe lässt sich nicht neu positionieren"},
    Reason {EINVAL, "Ungültiges Argument"},
    Reason {ENOMEM, "Nicht genug Speicher"},
    Reason {EAGAIN, "Vorübergehend nicht verfügbar"},
    Reason {EBUSY, "Gerät oder Datei belegt"},
    Reason {ECONNRESET, "Die Verbindung wurde zurückgesetzt"},
    Reason {ENOTCONN, "Das Dateisystem ist nicht mehr verbunden"},
    Reason {ESTALE, "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig"},
    Reason {EOPNOTSUPP, "Vom Dateisystem nicht unterstützt"},
    Reason {EXDEV, "Über Dateisystemgrenzen hinweg nicht möglich"},
    Reason {EMLINK, "Zu viele Verknüpfungen"},
    Reason {ENOTEMPTY, "Der Ordner ist nicht leer"},
};

} // namespace

// Looks the number up row by row and falls back to the bare number. ENOSPC gives "Der Datenträger
// ist voll (No space left on device)", while ECHILD, which has no row, gives "Systemfehler 10 (No
// child processes)" on Linux.
std::string systemReason(int errnoValue)
{
    // The C library's English description, which unlike strerror() does not follow the locale.
    const char *english = ::strerrordesc_np(errnoValue);
    // The description is null for a number the library does not know, and a std::string must not
    // be built from null.
    const std::string inParentheses
        = " (" + std::string(english != nullptr ? english : "Unknown error") + ")";
    for (const Reason &reason : Reasons) {
        // The first matching row wins, so a second row for the same value would never be reached.
        // On Linux EWOULDBLOCK equals EAGAIN and ENOTSUP equals EOPNOTSUPP, so those rows serve
        // both names.
        if (reason.errnoValue == errnoValue)
            return reason.german + inParentheses;
    }
    return "Systemfehler " + std::to_string(errnoValue) + inParentheses;
}

} // namespace oszibel
