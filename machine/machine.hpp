// The port: everything the core asks of the machine it runs on, at the level
// of the DOS and BIOS calls themselves. One implementation is linked into each
// build (machine/dos, machine/host, tests/fake); the core knows nothing else.
#pragma once
#include <cstddef>
#include <cstdint>

namespace machine {

// DOS's rule for names: a to z upper-cased, every other byte as it is. The
// core, the Linux port and the test machine all match and make names by it.
constexpr char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The longest name or PATH the port hands over (255, as a DOS string field
// holds): longer is cut to this.
constexpr uint16_t longestDosName = 255;

// The outcome of one DOS file call. When failed is set, errorCode is DOS's own
// error code (2 file not found, 3 path not found, 5 access denied ...) and
// value means nothing. Otherwise value is the call's result.
struct [[nodiscard]] DosResult {
    bool failed;
    uint16_t errorCode;
    uint32_t value;
};

enum class Access : uint8_t { read = 0, write = 1, readWrite = 2 };
enum class SeekFrom : uint8_t { start = 0, current = 1, end = 2 };

// Create a file with normal attributes, or cut an existing one to length 0
// (3Ch). name is zero-terminated. value: the new handle.
DosResult createFile(const char* name);

// Open an existing file (3Dh). value: the handle. A missing file is code 2,
// a missing folder on the way code 3, read-write on a read-only file code 5.
DosResult openFile(const char* name, Access access);

// Close a handle (3Eh). The handle is gone afterwards even when this fails.
DosResult closeFile(uint16_t handle);

// Read up to count bytes (3Fh). value: the bytes delivered; 0 at end of file.
DosResult readFile(uint16_t handle, void* buffer, uint16_t count);

// Write count bytes, count > 0 (40h). value: the bytes written. A full disk is
// not a failure here: it shows as value < count, which the caller judges.
DosResult writeFile(uint16_t handle, const void* bytes, uint16_t count);

// Move the file pointer (42h). value: the new position from the start.
DosResult seekFile(uint16_t handle, int32_t offset, SeekFrom from);

// Change the current directory of the drive the path names, or of the
// current drive (3Bh). The current drive never changes.
DosResult changeDirectory(const char* path);

// The current drive as a letter 'A'-'Z' (19h).
char currentDrive();

// Makes the drive current (0Eh, letter 'A'-'Z'). DOS reports no failure here:
// ask currentDrive() afterwards to learn whether it took.
void selectDrive(char letter);

// The current directory of the drive, 'A'-'Z' (47h): its path from the root,
// without the drive and the leading '\' ("" at the root), zero-terminated and
// good until the next call; nullptr when DOS fails, errorCode then its code
// (15: DOS knows no such drive). Nothing changes.
const char* currentFolder(char letter, uint16_t& errorCode);

// The PATH of the program's environment, the folders the command interpreter
// searches for a command after the current one: the text after "PATH=",
// separated by ';'. Empty when there is none.
struct SearchPath {
    const char* bytes;
    uint16_t length;
};
SearchPath searchPath();

// The DOS the program runs on (30h): its version and OEM number, which tell
// MS-DOS (OEM 0, or IBM's FFh) from FreeDOS (OEM FDh, reporting 7.10). All
// zero where no DOS runs the program (Linux). Nothing changes.
struct DosVersion {
    uint8_t major;
    uint8_t minor;
    uint8_t oem;
};
DosVersion dosVersion();

// The command tail the program was started with, as DOS keeps it at PSP 80h:
// the text after the program's name, without the CR that ends it.
struct CommandTail {
    const char* bytes;
    uint8_t length;
};
CommandTail commandTail();

// The critical-error answer: while installed, every critical error is answered
// "ignore" and its code (0-15) noted. criticalNote() is -1 with no note.
void installCriticalHandler();
void removeCriticalHandler();
void clearCriticalNote();
int16_t criticalNote();

// The display as found at start. Rows and columns count from 0 here.
struct DisplayStart {
    uint8_t modeColumns;   // columns of the text mode found (40 or 80)
    uint8_t cursorRow;
    uint8_t cursorColumn;
    uint16_t cursorShape;  // start line << 8 | end line, as int 10h gives it
};
DisplayStart displayStart();

// Text cells: character and attribute at (row, column), row 0-24.
void writeCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute);
uint16_t readCell(uint8_t row, uint8_t column);  // attribute << 8 | character
// count cells (count > 0) from (row, column) on, along the row and on into the
// next, all of them on the screen: the characters in turn, or blanks where
// characters is nullptr, each with the attribute. The same cells as that many
// writeCell calls, in one call.
void writeCells(uint8_t row, uint8_t column, const char* characters, uint16_t count, uint8_t attribute);
void placeCursor(uint8_t row, uint8_t column);
void setCursorShape(uint16_t shape);
void hideCursor();

// Keyboard: a key is its character code and its scan code, as int 16h gives
// them. nextKey waits for one.
struct Key {
    uint8_t character;
    uint8_t scan;
};
bool keyWaiting();
Key nextKey();

// The string pool's memory: size bytes, 8-byte aligned, never read before the
// pool writes them. Each build gives its own size (io/limits.hpp says why).
struct PoolMemory {
    uint8_t* bytes;
    uint32_t size;
};
PoolMemory poolMemory();

// End the process with an exit status. Never returns.
[[noreturn]] void exitProgram(uint8_t status);

}  // namespace machine
