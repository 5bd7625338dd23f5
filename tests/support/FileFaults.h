#pragma once

#include <string>

namespace oszibel::testing {

// Faults of the file system on demand, for the moments that a real disk hardly ever fails at,
// and signals at the moments a user can hardly hit. The library oszibel_file_faults stands in
// for the C library's rename(), link(), linkat(), fsync() and open(): a test executable links it
// (its own calls then go through it), and a program under test gets it as LD_PRELOAD. Both are
// armed through the environment, so a child process inherits the fault:
//
//   OSZIBEL_FAIL_RENAME_TO=NAME  the first rename or linkat whose new name ends in the file
//                                name NAME fails (EIO), whatever folder it is in; later ones
//                                work, as after a passing fault
//   OSZIBEL_FAIL_NAMING_CALLS=N[,M...]
//                                the Nth (and the Mth ...) call of rename(), link() or linkat()
//                                after arming fails (EIO), counting every such call: a test
//                                walks N through all of them, and N,M gives a second fault
//                                while the first is being undone
//   OSZIBEL_FAIL_LINK=1          every link() fails (EPERM), as on FAT
//   OSZIBEL_NO_UNNAMED_FILES=1   open() with O_TMPFILE fails (EOPNOTSUPP), as on a FUSE file
//                                system, so that pending bytes wait under hidden names
//   OSZIBEL_FAIL_FSYNC=N         the Nth fsync() after arming fails (EIO), as a late write
//                                error would
//   OSZIBEL_REPLACE_AT_FSYNC=N:KIND:PATH
//                                just before the Nth fsync(), whatever is at PATH (a file or
//                                an empty folder) is removed and an empty folder (KIND
//                                "folder") or a FIFO ("fifo") made there, or nothing ("gone"),
//                                as a user might while the run works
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

// How many calls of rename(), link() and linkat() the process made since a fault was last
// armed: the range a test walks OSZIBEL_FAIL_NAMING_CALLS through.
int namingCallsSoFar();

} // namespace oszibel::testing
