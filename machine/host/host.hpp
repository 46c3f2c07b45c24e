// What the parts of the Linux machine share: the drives, the errno table and
// the terminal. The core never sees this header.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// Drives from OUTPOST_DRIVE_<L>, or C: = / when none is set. False when the
// start folder lies on no drive.
bool setUpDrives(std::string& problem);

// Where a DOS file name leads on the host. error is a DOS code (3 for a
// missing folder on the way); with error 0, exists says whether the leaf is
// there, and path is its host path (as asked when it is missing).
struct HostFile {
    uint16_t error;
    bool exists;
    bool isFolder;
    bool readOnly;  // no write bit for anyone, whoever runs the program
    std::string path;
};
HostFile locateFile(const char* dosName);

// Changes the current directory of the drive the path names: 0 or a DOS code.
uint16_t changeDirectory(const char* dosPath);

// errno as DOS would have reported it.
struct DosFailure {
    uint16_t dosCode;      // when criticalCode < 0
    int16_t criticalCode;  // >= 0: DOS would have called int 24h with it
};
DosFailure failureFromErrno(int error);
void noteCritical(int16_t code);  // as the int 24h answer would

// The terminal: raw mode and the screen drawn on it, or plain text when
// standard input and output are not both terminals.
void setUpTerminal();
void restoreTerminal();
void flushScreen();       // before waiting and at the end
void writeFinalScreen();  // plain text: the rows the program wrote

}  // namespace host
