// The test machine behind machine.hpp. File calls behave as MS-DOS's do (the
// cases where DOSBox departs are MS-DOS's here), so the program's own rules
// can be tested with every DOS answer, critical errors included.
#include "tests/fake/fake_machine.hpp"

#include <array>
#include <set>
#include <stdexcept>

#include "app/outpost.hpp"
#include "io/limits.hpp"
#include "machine/dos_path.hpp"

namespace fake {
namespace {

// One open handle. The key names an entry of State::files instead of pointing at the bytes, so two
// handles on one file see each other's writes while each keeps its own position.
struct OpenFile {
    std::string key;
    machine::Access access;
    uint32_t position;
};

// Everything the test machine remembers between calls. The fake functions set it up and inspect
// it, and the machine functions work on the same single instance. A reset builds it anew, so the
// starting value of a member is the one given here.
struct State {
    std::map<std::string, File> files;
    // Upper-case full paths, each drive's root included: a drive exists here exactly when its
    // root, such as "C:\", is in the set.
    std::set<std::string> folders;
    std::array<dospath::Components, 26> currentDirs;
    char drive = 'C';
    std::map<uint16_t, OpenFile> handles;
    // With 15 handles open, the next open or create gets error 4.
    int openFileLimit = 15;
    int64_t freeBytes = INT64_MAX;
    // The calls are noted before any fault or check acts on them, so failed ones are listed too.
    // Display and keyboard calls are not noted.
    std::vector<std::string> log;
    int fileCalls = 0;
    // A fault with its progress: counter is the number of matching calls seen so far, and fired
    // makes it act once only.
    struct Countdown {
        Fault fault;
        int counter = 0;
        bool fired = false;
    };
    std::vector<Countdown> faults;
    bool handlerInstalled = false;
    // The code of the last critical error noted, or -1 when there is none.
    int16_t note = -1;
    uint8_t modeColumns = 80;
    uint8_t startRow = 0, startColumn = 0;
    uint16_t startShape = 0x0607;
    uint16_t cells[50][80] = {};
    std::vector<fake::CellRun> cellRuns;
    int row = 0, column = 0;
    uint16_t shape = 0x0607;
    std::deque<machine::Key> keys;
    int idlePolls = 0;
    int shortWriteBytes = -1;  // the short-write fault, for the write it fired on
    std::string commandTail;
    std::string searchPath;
    machine::DosVersion version{7, 10, 0xFD};  // FreeDOS's kernel
};

State state;

std::string rootKey(char drive) { return std::string(1, drive) + ":\\"; }

// Builds the map key from the first count components, upper-cased so that names match whatever
// their case. The root already ends in a backslash, so only later components get one before them:
// halberd and door.sys on C give "C:\HALBERD\DOOR.SYS". A count of 0 gives the root itself.
std::string keyOf(char drive, const dospath::Components& parts, std::size_t count) {
    std::string key = rootKey(drive);
    for (std::size_t i = 0; i < count; ++i) key += (i ? "\\" : "") + dospath::upper(parts[i]);
    return key;
}

struct Target {
    uint16_t error;   // 0 when found as far as asked
    std::string key;  // upper-case full path of the leaf
    bool isRoot;
};

// Where a name leads: error 3 when its folder is missing.
Target locate(const char* name) {
    // Names without a drive or a leading backslash depend on the current drive and directories, so
    // the same name can lead elsewhere after a chdir.
    dospath::Resolved where = dospath::resolve(name, state.drive, state.currentDirs);
    if (!where.ok || !state.folders.count(rootKey(where.drive))) return {3, "", false};
    std::size_t count = where.components.size();
    // Only the parent folder is checked. Whether the leaf is a file, a folder or absent is left to
    // the caller, because create and open answer those cases differently.
    if (count > 0 && !state.folders.count(keyOf(where.drive, where.components, count - 1))) return {3, "", false};
    return {0, keyOf(where.drive, where.components, count), count == 0};
}

machine::DosResult ok(uint32_t value) { return {false, 0, value}; }
machine::DosResult failure(uint16_t code) { return {true, code, 0}; }

// Counts the call for every fault and gives the first that fires on it.
const Fault* faultFiringOn(const std::string& kind) {
    ++state.fileCalls;
    const Fault* firing = nullptr;
    for (State::Countdown& countdown : state.faults) {
        if (countdown.fired) continue;
        // The kinds text is searched for the kind's name, so one fault can cover several kinds; an
        // empty text matches every call.
        if (!countdown.fault.kinds.empty() && countdown.fault.kinds.find(kind) == std::string::npos) continue;
        // The counter goes up on each matching call, and the fault fires when its old value equals
        // callsBefore. With callsBefore 2 on "write", the first two writes see 0 and 1 and pass;
        // the third sees 2 and fires.
        if (countdown.counter++ != countdown.fault.callsBefore || firing != nullptr) continue;
        countdown.fired = true;
        firing = &countdown.fault;
    }
    return firing;
}

// Without an installed handler the error goes into the call log instead, where a test that
// compares the calls will see it; the note stays as it was.
void noteCritical(uint16_t code) {
    if (state.handlerInstalled)
        state.note = static_cast<int16_t>(code);
    else
        state.log.push_back("critical error with no handler");
}

// The failure the fault stands for, or nothing when the call should go on.
bool injected(const std::string& kind, machine::DosResult& result) {
    const Fault* fault = faultFiringOn(kind);
    if (fault == nullptr) return false;
    switch (fault->kind) {
        case FaultKind::dosCode: result = failure(fault->code); return true;
        // The program sees a plain error 5; the real cause can be learned only from the note.
        case FaultKind::criticalCode: noteCritical(fault->code); result = failure(5); return true;
        // Returning false lets the call go on and succeed, yet the note is set, as after a retry
        // that worked.
        case FaultKind::criticalButSucceeds: noteCritical(fault->code); return false;
        case FaultKind::shortWrite:
            // This does not fail the call: writeFile picks the limit up, delivers fewer bytes and
            // reports success.
            if (kind == "write") state.shortWriteBytes = fault->code;
            return false;
    }
    return false;
}

machine::DosResult newHandle(const std::string& key, machine::Access access) {
    if (static_cast<int>(state.handles.size()) >= state.openFileLimit) return failure(4);
    // Handles 0 to 4 are the standard ones DOS opens for a program, so files start at 5, and the
    // lowest free number is taken again after a close.
    uint16_t handle = 5;
    while (state.handles.count(handle)) ++handle;
    state.handles[handle] = OpenFile{key, access, 0};
    return ok(handle);
}

const char* accessName(machine::Access access) {
    switch (access) {
        case machine::Access::read: return "r";
        case machine::Access::write: return "w";
        default: return "rw";
    }
}

}  // namespace

// Destroys the state and builds a new one in the same place, so files, faults, log, keys and
// screen all go back to their defaults. Only C: exists afterwards. Call it before any other setup,
// since it wipes that too.
void reset() {
    state.~State();
    new (&state) State();
    state.folders.insert(rootKey('C'));
}

// Adds the drive's root and every folder on the way: C:\A\B adds C:\, C:\A and C:\A\B. Without the
// parents, locate would answer error 3 for names below them.
void addFolder(const std::string& path) {
    dospath::Resolved where = dospath::resolve(path, state.drive, state.currentDirs);
    state.folders.insert(rootKey(where.drive));
    for (std::size_t i = 1; i <= where.components.size(); ++i)
        state.folders.insert(keyOf(where.drive, where.components, i));
}

// Places the file directly, without a log entry, a fault or a check of its folder. The folder must
// be added separately, or the program's calls get error 3 for the file. A file already there is
// replaced, its read-only mark included.
void putFile(const std::string& path, const std::string& bytes, bool readOnly) {
    dospath::Resolved where = dospath::resolve(path, state.drive, state.currentDirs);
    state.files[keyOf(where.drive, where.components, where.components.size())] = File{bytes, readOnly};
}

static std::string keyOfPath(const std::string& path) {
    dospath::Resolved where = dospath::resolve(path, state.drive, state.currentDirs);
    return keyOf(where.drive, where.components, where.components.size());
}

bool hasFile(const std::string& path) { return state.files.count(keyOfPath(path)) != 0; }
void removeFile(const std::string& path) { state.files.erase(keyOfPath(path)); }

std::string fileBytes(const std::string& path) {
    auto found = state.files.find(keyOfPath(path));
    if (found == state.files.end()) throw std::runtime_error("no file " + path);
    return found->second.bytes;
}

// A copy, so a test can keep it and compare it with the files after a run.
std::map<std::string, File> allFiles() { return state.files; }

// Unlike machine::changeDirectory, this makes the folder if need be and also switches to its
// drive.
void setCurrentDirectory(const std::string& path) {
    dospath::Resolved where = dospath::resolve(path, state.drive, state.currentDirs);
    addFolder(path);
    state.drive = where.drive;
    state.currentDirs[where.drive - 'A'] = where.components;
}

// The letter must be an upper-case A to Z, because it is used as an index. A drive whose directory
// was never set gives its root.
std::string currentDirectory(char drive) {
    const dospath::Components& parts = state.currentDirs[drive - 'A'];
    return keyOf(drive, parts, parts.size());
}

char currentDrive() { return state.drive; }
void setCommandTail(const std::string& tail) { state.commandTail = tail; }
void setSearchPath(const std::string& path) { state.searchPath = path; }
void setDosVersion(uint8_t major, uint8_t minor, uint8_t oem) { state.version = machine::DosVersion{major, minor, oem}; }
void setFreeBytes(int64_t bytes) { state.freeBytes = bytes; }
void setOpenFileLimit(int handles) { state.openFileLimit = handles; }

// Drops every earlier fault, while addFault keeps them. Order matters with several: when two are
// due on one call, the earlier one fires.
void setFault(const Fault& fault) { state.faults = {State::Countdown{fault}}; }
void addFault(const Fault& fault) { state.faults.push_back(State::Countdown{fault}); }

// Lets a test make sure that its fault was really reached and the run did not simply pass it by.
bool faultFired() {
    for (const State::Countdown& countdown : state.faults)
        if (countdown.fired) return true;
    return false;
}
const std::vector<std::string>& calls() { return state.log; }
// Counts the calls that go through injected: create, open, close, read, write, seek, chdir and
// current folder. A fault without kinds fires on a run's calls in turn for callsBefore from 0 to
// one less than this.
int fileCallCount() { return state.fileCalls; }
int openHandles() { return static_cast<int>(state.handles.size()); }
bool criticalHandlerInstalled() { return state.handlerInstalled; }

// Sets both what displayStart reports and the live cursor. Later cursor calls change only the live
// values, so the start values stay as the test gave them.
void setDisplay(uint8_t modeColumns, uint8_t cursorRow, uint8_t cursorColumn, uint16_t shape) {
    state.modeColumns = modeColumns;
    state.startRow = cursorRow;
    state.startColumn = cursorColumn;
    state.startShape = shape;
    state.row = cursorRow;
    state.column = cursorColumn;
    state.shape = shape;
}

void fillScreen(uint8_t character, uint8_t attribute) {
    // The attribute is the high byte and the character the low one: 'A' (0x41) with attribute 0x07
    // is 0x0741.
    for (auto& line : state.cells)
        for (uint16_t& c : line) c = static_cast<uint16_t>(attribute << 8 | character);
}

uint16_t cell(int row, int column) { return state.cells[row][column]; }

// Characters only, with trailing blanks kept, so the text is always 40 or 80 long.
std::string screenRow(int row) {
    std::string text;
    int width = state.modeColumns == 40 ? 40 : 80;
    for (int column = 0; column < width; ++column) text += static_cast<char>(state.cells[row][column] & 0xFF);
    return text;
}

const std::vector<CellRun>& cellRuns() { return state.cellRuns; }
int cursorRow() { return state.row; }
int cursorColumn() { return state.column; }
uint16_t cursorShape() { return state.shape; }
bool cursorHidden() { return (state.shape & 0x2000) != 0; }
void pressKey(uint8_t character, uint8_t scan) { state.keys.push_back({character, scan}); }

// Only Enter gets a scan code. Keys that the program tells apart by scan code need pressKey.
void typeText(const std::string& keys) {
    for (char c : keys) pressKey(static_cast<uint8_t>(c), c == '\r' ? 0x1C : 0x00);
}

std::size_t keysLeft() { return state.keys.size(); }

// The program ends by the Exit that exitProgram throws, and its status is the result. Other
// exceptions, such as the one for a missing key, pass through to the test.
int runProgram() {
    try {
        runOutpost();
    } catch (const Exit& exit) {
        return exit.status;
    }
}

}  // namespace fake

namespace machine {

using fake::state;

DosResult createFile(const char* name) {
    state.log.push_back(std::string("create ") + name);
    DosResult result;
    if (fake::injected("create", result)) return result;
    fake::Target target = fake::locate(name);
    if (target.error) return fake::failure(target.error);
    if (target.isRoot || state.folders.count(target.key)) return fake::failure(5);
    auto existing = state.files.find(target.key);
    if (existing != state.files.end() && existing->second.readOnly) return fake::failure(5);
    // The handle is taken before the old bytes are cleared, so a create that fails with error 4
    // leaves an existing file untouched.
    result = fake::newHandle(target.key, Access::readWrite);
    if (!result.failed) state.files[target.key].bytes.clear();
    return result;
}

DosResult openFile(const char* name, Access access) {
    state.log.push_back(std::string("open ") + name + " " + fake::accessName(access));
    DosResult result;
    if (fake::injected("open", result)) return result;
    fake::Target target = fake::locate(name);
    if (target.error) return fake::failure(target.error);
    if (target.isRoot || state.folders.count(target.key)) return fake::failure(5);
    auto existing = state.files.find(target.key);
    if (existing == state.files.end()) return fake::failure(2);
    if (existing->second.readOnly && access != Access::read) return fake::failure(5);
    return fake::newHandle(target.key, access);
}

DosResult closeFile(uint16_t handle) {
    state.log.push_back("close");
    // The handle is released before a fault can act, so a close that reports failure still no
    // longer counts in openHandles.
    bool known = state.handles.erase(handle) != 0;
    DosResult result;
    if (fake::injected("close", result)) return result;
    return known ? fake::ok(0) : fake::failure(6);
}

DosResult readFile(uint16_t handle, void* buffer, uint16_t count) {
    state.log.push_back("read " + std::to_string(count));
    DosResult result;
    if (fake::injected("read", result)) return result;
    auto open = state.handles.find(handle);
    if (open == state.handles.end()) return fake::failure(6);
    if (open->second.access == Access::write) return fake::failure(5);
    const std::string& bytes = state.files[open->second.key].bytes;
    // Reading at the end is no error but a success with 0 bytes. A file of 200 bytes read by 128
    // delivers 128, then 72, then 0.
    uint32_t available = open->second.position < bytes.size() ? bytes.size() - open->second.position : 0;
    uint32_t delivered = available < count ? available : count;
    bytes.copy(static_cast<char*>(buffer), delivered, open->second.position);
    open->second.position += delivered;
    return fake::ok(delivered);
}

DosResult writeFile(uint16_t handle, const void* bytes, uint16_t count) {
    state.log.push_back("write " + std::to_string(count));
    DosResult result;
    if (fake::injected("write", result)) return result;
    auto open = state.handles.find(handle);
    if (open == state.handles.end()) return fake::failure(6);
    if (open->second.access == Access::read) return fake::failure(5);
    // A full disk does not fail the write: as in DOS, the call succeeds with a smaller count, and
    // the caller must compare it with what it asked for.
    uint32_t room = state.freeBytes < count ? static_cast<uint32_t>(state.freeBytes) : count;
    if (state.shortWriteBytes >= 0 && static_cast<uint32_t>(state.shortWriteBytes) < room) room = state.shortWriteBytes;
    // The limit holds for one write only.
    state.shortWriteBytes = -1;
    std::string& file = state.files[open->second.key].bytes;
    if (file.size() < open->second.position) file.resize(open->second.position, '\0');
    if (count == 0) file.resize(open->second.position);  // as MS-DOS: a 0-byte write truncates
    // Overwrites what is there and appends the rest: 4 bytes at position 8 of a 10-byte file
    // replace 2 and leave it 12 long.
    file.replace(open->second.position, room, static_cast<const char*>(bytes), room);
    open->second.position += room;
    state.freeBytes -= room;
    return fake::ok(room);
}

DosResult seekFile(uint16_t handle, int32_t offset, SeekFrom from) {
    static const char* names[] = {"start", "current", "end"};
    state.log.push_back(std::string("seek ") + names[static_cast<int>(from)]);
    DosResult result;
    if (fake::injected("seek", result)) return result;
    auto open = state.handles.find(handle);
    if (open == state.handles.end()) return fake::failure(6);
    int64_t base = from == SeekFrom::start ? 0
                   : from == SeekFrom::current ? open->second.position
                                               : static_cast<int64_t>(state.files[open->second.key].bytes.size());
    open->second.position = static_cast<uint32_t>(base + offset);
    // The result is the new position from the start, so a seek to the end with offset 0 gives the
    // file's length.
    return fake::ok(open->second.position);
}

DosResult changeDirectory(const char* path) {
    state.log.push_back(std::string("chdir ") + path);
    DosResult result;
    if (fake::injected("chdir", result)) return result;
    dospath::Resolved where = dospath::resolve(path, state.drive, state.currentDirs);
    if (!where.ok || !state.folders.count(fake::keyOf(where.drive, where.components, where.components.size())))
        return fake::failure(3);
    // Changes the directory of the drive named in the path, but not the current drive; that takes
    // selectDrive.
    state.currentDirs[where.drive - 'A'] = where.components;
    return fake::ok(0);
}

char currentDrive() {
    state.log.push_back("get drive");
    return state.drive;
}

// A drive without a root is ignored without a sign, so a caller learns whether the switch worked
// only by asking currentDrive.
void selectDrive(char letter) {
    state.log.push_back(std::string("select drive ") + letter);
    if (letter >= 'A' && letter <= 'Z' && state.folders.count(fake::rootKey(letter))) state.drive = letter;
}

// Gives the folder without drive and leading backslash: "HALBERD" for C:\HALBERD, an empty text
// for the root. The text is shared and holds until the next call. The error code has a meaning
// only when the result is null.
const char* currentFolder(char letter, uint16_t& errorCode) {
    state.log.push_back(std::string("current folder ") + letter);
    machine::DosResult result{};
    errorCode = 15;  // no such drive
    if (fake::injected("folder", result)) {
        errorCode = result.errorCode;
        return nullptr;
    }
    if (!state.folders.count(fake::rootKey(letter))) return nullptr;
    static std::string folder;
    folder = fake::currentDirectory(letter).substr(3);
    return folder.c_str();
}

DosVersion dosVersion() { return state.version; }

SearchPath searchPath() {
    return SearchPath{state.searchPath.data(), static_cast<uint16_t>(state.searchPath.size())};
}

CommandTail commandTail() {
    return CommandTail{state.commandTail.data(), static_cast<uint8_t>(state.commandTail.size())};
}

void installCriticalHandler() {
    state.log.push_back("install critical handler");
    state.handlerInstalled = true;
}

void removeCriticalHandler() {
    state.log.push_back("remove critical handler");
    state.handlerInstalled = false;
}

void clearCriticalNote() { state.note = -1; }
int16_t criticalNote() { return state.note; }

DisplayStart displayStart() { return {state.modeColumns, state.startRow, state.startColumn, state.startShape}; }

// Throws instead of ignoring a cell outside the 25 rows or the mode's width, so a stray write
// stops the test.
void writeCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
    int width = state.modeColumns == 40 ? 40 : 80;
    if (row >= 25 || column >= width) throw std::logic_error("cell outside the screen");
    state.cells[row][column] = static_cast<uint16_t>(attribute << 8 | character);
}

uint16_t readCell(uint8_t row, uint8_t column) { return state.cells[row][column]; }

// A run may go on into the next row: 4 cells from row 0, column 78 at width 80 fill columns 78 and
// 79, then 0 and 1 of row 1. Null characters stand for blanks. The run is recorded once for
// cellRuns, however many rows it covers.
void writeCells(uint8_t row, uint8_t column, const char* characters, uint16_t count, uint8_t attribute) {
    int width = state.modeColumns == 40 ? 40 : 80;
    if (count == 0) throw std::logic_error("a run of no cells");
    state.cellRuns.push_back({row, column, count});
    for (int i = 0; i < count; ++i) {
        int at = row * width + column + i;
        uint8_t character = characters == nullptr ? ' ' : static_cast<uint8_t>(characters[i]);
        writeCell(static_cast<uint8_t>(at / width), static_cast<uint8_t>(at % width), character, attribute);
    }
}

void placeCursor(uint8_t row, uint8_t column) {
    state.row = row;
    state.column = column;
}

void setCursorShape(uint16_t shape) { state.shape = shape; }
// Sets the bit that cursorHidden tests; a shape with that bit given to setCursorShape counts as
// hidden too.
void hideCursor() { state.shape = 0x2000; }

bool keyWaiting() {
    if (!state.keys.empty()) return true;
    // Turns an endless wait into a failed test. The count covers all polls without a key since the
    // last reset, and the 1001st throws.
    if (++state.idlePolls > 1000) throw std::runtime_error("the program waits for a key the test never typed");
    return false;
}

Key nextKey() {
    if (state.keys.empty()) throw std::runtime_error("no key typed");
    Key key = state.keys.front();
    state.keys.pop_front();
    return key;
}

void exitProgram(uint8_t status) {
    state.log.push_back("exit " + std::to_string(status));
    // Leaves the program from any depth and is caught in runProgram, so no code after the call
    // runs.
    throw fake::Exit{status};
}

// The wide builds' pool (io/limits.hpp), where every limit of the string
// services can be reached.
PoolMemory poolMemory() {
    // Each call gives the same arena, and fake::reset does not clear it, so bytes from an earlier
    // run may still be there.
    alignas(8) static uint8_t arena[widePoolBytes];
    return PoolMemory{arena, widePoolBytes};
}

}  // namespace machine
