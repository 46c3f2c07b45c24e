// What the parts of the Linux machine share: the drives, the errno table and
// the terminal. The core never sees this header.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "machine/host/host_syscalls.hpp"

namespace host {

// Drives from OUTPOST_DRIVE_<L>, or C: = / when none is set, each root
// opened. False when a root is no folder or the start folder lies on none.
bool setUpDrives(std::string& problem);

// A drive's root folder: its descriptor, open for the whole run, and its real
// host path. underRoot: whether an absolute link target lies beneath the
// root (as its real path or OUTPOST_DRIVE_<L> spells it), and the rest of
// the target from there.
int rootFolder(char drive);
const std::string& rootPath(char drive);
// The root's descriptor, to read its names from the start and keep open; -1
// when the root must be opened anew for that (it was read, or is not readable).
int takeRootForReading(char drive);
bool underRoot(char drive, const std::string& target, std::string& inside);

// Where a DOS file name leads on the host: a folder beneath a drive's root
// and the entry in it. error is a DOS code (3 for a missing folder on the
// way, 5 for a name two entries answer to); with error 0, exists says whether
// the folder has the entry, and path is the way to it from the root in the
// names found there (the name as asked when it is missing; "." for the root).
struct HostFile {
    uint16_t error;
    bool exists;
    char drive;
    std::string path;
    std::string folder;  // the path's folder, "." for the root
};
HostFile locateFile(const char* dosName);

// The entry of `folder` (a path beneath the drive's root, in the names found
// there) that `wanted` names without regard to case: 0, or a DOS code (5 for
// a name two entries answer to, told on standard error). Each folder is read
// once in a run; noteCreated adds a name the run made in it.
struct Entry {
    bool found;
    unsigned char type;  // DT_REG, DT_DIR, DT_LNK ... as the listing gave it
    std::string name;
};
uint16_t findEntry(char drive, const std::string& folder, const std::string& wanted, Entry& entry);
void noteCreated(char drive, const std::string& folder, const std::string& name);

// openat(2) of path beneath the drive's root, which no step of the path and
// no link on the way may leave: a descriptor, or -errno (-EXDEV for a way out
// of the root). The kernel checks it (openat2 with RESOLVE_BENEATH); where the
// kernel cannot, or an absolute link may lead back inside, a walk one name at
// a time does.
int openBeneath(char drive, const std::string& path, int flags, mode_t mode = 0);

// Changes the current directory of the drive the path names: 0 or a DOS code.
uint16_t changeDirectory(const char* dosPath);

// errno as DOS would have reported it.
struct DosFailure {
    uint16_t dosCode;      // when criticalCode < 0
    int16_t criticalCode;  // >= 0: DOS would have called int 24h with it
};
DosFailure failureFromErrno(int error);
void noteCritical(int16_t code);  // as the int 24h answer would
// The DOS code a call returns after errno: a critical error is noted and the
// call fails with 5, as after the "ignore" that DOS turns into a fail.
uint16_t dosCodeFromErrno(int error);

// Flushes standard output: false, told on standard error, when any of what
// the program wrote there could not be written.
bool standardOutputWritten();

// The terminal: raw mode and the screen drawn on it, or plain text when
// standard input and output are not both terminals.
void setUpTerminal();
void restoreTerminal();
void flushScreen();       // before waiting and at the end
void writeFinalScreen();  // plain text: the rows the program wrote

}  // namespace host
