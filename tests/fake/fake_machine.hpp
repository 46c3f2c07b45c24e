// The in-memory machine for tests: drives of folders and files with the
// read-only attribute, per-drive current directories, a log of every DOS
// call, countdown faults, a screen of text cells and a key queue.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "machine/machine.hpp"

namespace fake {

// What the fake's exitProgram throws; the test catches it.
struct Exit {
    uint8_t status;
};

struct File {
    std::string bytes;
    bool readOnly = false;
};

enum class FaultKind { dosCode, criticalCode, criticalButSucceeds, shortWrite };

// Fails the file call that comes after `callsBefore` matching calls. kinds
// names the call kinds it counts ("open create close read write seek chdir"),
// empty for all of them.
struct Fault {
    int callsBefore;
    FaultKind kind;
    uint16_t code;
    std::string kinds;
};

void reset();  // one empty C: drive, current; 80 columns; no keys; no fault

// Paths are full DOS paths such as "C:\\HALBERD\\door.sys"; case is ignored.
void addFolder(const std::string& path);
void putFile(const std::string& path, const std::string& bytes, bool readOnly = false);
bool hasFile(const std::string& path);
void removeFile(const std::string& path);
std::string fileBytes(const std::string& path);
std::map<std::string, File> allFiles();  // keyed by upper-case full path
void setCurrentDirectory(const std::string& path);  // drive and folder
std::string currentDirectory(char drive);           // "C:\\HALBERD"
char currentDrive();
void setCommandTail(const std::string& tail);  // the text after the name
void setSearchPath(const std::string& path);   // the environment's PATH, "C:\\DOS;D:\\UTIL"
// What 30h gives: FreeDOS's 7.10, OEM FDh, after reset; MS-DOS 4.00 is 4, 0, 0; Linux 0, 0, 0.
void setDosVersion(uint8_t major, uint8_t minor, uint8_t oem);
void setFreeBytes(int64_t bytes);  // writes beyond it come back short
void setOpenFileLimit(int handles);

void setFault(const Fault& fault);  // the only fault
void addFault(const Fault& fault);  // one more, counted on its own
bool faultFired();                  // any of them

// The DOS calls made, one line each, such as "open OUTPOST.CFG rw",
// "read 128", "write 2", "seek end", "close", "chdir C:\\X", "create X".
const std::vector<std::string>& calls();
int fileCallCount();
int openHandles();
bool criticalHandlerInstalled();

// Display and keyboard.
void setDisplay(uint8_t modeColumns, uint8_t cursorRow, uint8_t cursorColumn, uint16_t shape = 0x0607);
void fillScreen(uint8_t character, uint8_t attribute);
uint16_t cell(int row, int column);      // 0-based, rows 0-49 exist
std::string screenRow(int row);          // the W characters of row (0-based)
// The runs of cells written, one per writeCells call, in order.
struct CellRun {
    int row, column, count;
    bool operator==(const CellRun& other) const {
        return row == other.row && column == other.column && count == other.count;
    }
};
const std::vector<CellRun>& cellRuns();
int cursorRow();                         // hardware cursor, 0-based
int cursorColumn();
uint16_t cursorShape();
bool cursorHidden();
void pressKey(uint8_t character, uint8_t scan);
void typeText(const std::string& keys);  // printable characters and \r as Enter
std::size_t keysLeft();

// Runs the whole program and returns its exit status.
int runProgram();

}  // namespace fake
