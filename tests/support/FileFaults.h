#pragma once

#include <string>

namespace oszibel::testing {

// Faults of the file system on demand, for the moments that a real disk hardly ever fails at,
// and signals at the moments a user can hardly hit. The library oszibel_file_faults stands in
// for the C library's rename(), link(), linkat() and fsync(): a test executable links it (its
// own calls then go through it), and a program under test gets it as LD_PRELOAD. Both are armed
// through the environment, so a child process inherits the fault:
//
//   OSZIBEL_FAIL_RENAME_TO=NAME  the first rename or linkat whose new name ends in the file
//                                name NAME fails (EIO), whatever folder it is in; later ones
//                                work, as after a passing fault
//   OSZIBEL_FAIL_LINK=1          every link() fails (EPERM), as on FAT
//   OSZIBEL_FAIL_FSYNC=N         the Nth fsync() after arming fails (EIO), as a late write
//                                error would
//   OSZIBEL_RAISE_AT_NAMING=NAME:SIGNAL
//                                just before the first rename or linkat whose new name ends in
//                                NAME, the process raises the signal (a number), as if the
//                                user pressed Ctrl+C at that moment; the call then goes on
//   OSZIBEL_RAISE_AT_FSYNC=N:SIGNAL
//                                the same just before the Nth fsync()
class FileFault
{
public:
    // Arms one fault until the object goes away.
    FileFault(const char *variable, const std::string &value);
    ~FileFault();
    FileFault(const FileFault &) = delete;
    FileFault &operator=(const FileFault &) = delete;

private:
    const char *m_variable;
};

} // namespace oszibel::testing
