// The second half of launch mode: change to the second board's directory and
// write OUTPOST.BAT there, the script that runs the second board and brings
// the caller back to the main board: 14 lines when both boards are on the
// drive current at the start, a line more for each drive change they need.
#include "app/dos_command.hpp"
#include "app/launch_script.hpp"
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

// The script as one text that reads like the script itself: a value's code
// stands where the value goes, and each line ends in CR LF, as the file has it. A line
// that begins with a condition's code is written only when it holds; a role's
// code at a line's start is written nowhere and tells the check what the line does.
enum Code : char { boardDir = 1, baudText, minutesText, returnCommand, callerBatch, boardDrive, mainDrive };
enum Condition : char { boardOnOtherDrive = 0x10, mainOnOtherDrive = 0x11 };
enum RoleCode : char { boardStartCode = 0x12, restartCode, wayBackCode };

#define BOARD_DIR "\x01"
#define BAUD "\x02"
#define MINUTES "\x03"
#define RETURN_COMMAND "\x04"
#define CALLER_BATCH "\x05"
#define BOARD_DRIVE "\x06"
#define MAIN_DRIVE "\x07"
#define IF_BOARD_ON_OTHER_DRIVE "\x10"
#define IF_MAIN_ON_OTHER_DRIVE "\x11"
#define BOARD_START "\x12"
#define RESTART "\x13"
#define WAY_BACK "\x14"
constexpr char script[] =
    "ECHO OFF\r\n"
    "cd " BOARD_DIR "\r\n"
    "if exist door.bat del door.bat\r\n"
    "if exist event.bat del event.bat\r\n"
    "if exist endbbs del endbbs\r\n"
    "CD " BOARD_DIR "\r\n"
    IF_BOARD_ON_OTHER_DRIVE BOARD_DRIVE "\r\n"
    BOARD_START "BBS /V /F" BAUD " /T" MINUTES "\r\n"
    "if exist door.bat door\r\n"
    "if exist event.bat event\r\n"
    "if exist endbbs goto end\r\n"
    RESTART "outpost\r\n"
    ":end\r\n"
    IF_MAIN_ON_OTHER_DRIVE MAIN_DRIVE "\r\n"
    RETURN_COMMAND "\r\n"
    WAY_BACK CALLER_BATCH "\r\n";
#undef BOARD_DIR
#undef BAUD
#undef MINUTES
#undef RETURN_COMMAND
#undef CALLER_BATCH
#undef BOARD_DRIVE
#undef MAIN_DRIVE
#undef IF_BOARD_ON_OTHER_DRIVE
#undef IF_MAIN_ON_OTHER_DRIVE
#undef BOARD_START
#undef RESTART
#undef WAY_BACK

constexpr bool isValue(char c) { return c >= boardDir && c <= mainDrive; }
constexpr bool isCondition(char c) { return c == boardOnOtherDrive || c == mainOnOtherDrive; }
constexpr bool isRole(char c) { return c >= boardStartCode && c <= wayBackCode; }

// A piece is a literal run, a value or a line end: each is one step, one write.
constexpr const char* pieceEnd(const char* at) {
    if (*at == '\r') return at + 2;
    if (isValue(*at)) return at + 1;
    while (*at >= ' ') ++at;
    return at;
}

// Past the line end of the line that `at` is in.
constexpr const char* afterLine(const char* at) {
    while (*at != '\n') ++at;
    return at + 1;
}

// The pieces of every script are at 430, 440 ...; a piece of a conditional
// line takes the location before it + 3, so the numbers still grow.
constexpr int piecesOfEveryScript() {
    int count = 0;
    for (const char* at = script; *at != '\0';) {
        if (isCondition(*at)) {
            at = afterLine(at);  // its pieces are not counted, its line end neither
        } else {
            if (!isRole(*at)) ++count;
            at = isRole(*at) ? at + 1 : pieceEnd(at);
        }
    }
    return count;
}
static_assert(stepScriptFirstPiece + 10 * piecesOfEveryScript() == stepScriptClose,
              "every script piece has its own location before the close");

constexpr int linesOfRole(char role) {
    int count = 0;
    for (const char* at = script; *at != '\0'; ++at) count += *at == role;
    return count;
}
static_assert(linesOfRole(boardStartCode) == 1 && linesOfRole(restartCode) == 1 && linesOfRole(wayBackCode) == 1,
              "the check finds each role on one line");

// Every piece of the script as the walk hands it over, found by the compiler:
// where its text starts and its length, which value it is (an index into the
// walk's values, or `literal` for the script's own bytes), whether it ends a
// line, the condition its line needs (none, or a condition's code), its
// line's role and its location. A launch then takes each piece as it stands
// instead of decoding the script's text at run time.
constexpr uint8_t literal = 0xFF;
struct Piece {
    uint8_t start;
    uint8_t length;
    uint8_t value;
    bool lineEnd;
    char condition;
    ScriptRole role;
    Location at;
};
constexpr int pieceCount() {
    int count = 0;
    for (const char* at = script; *at != '\0';) {
        if (isCondition(*at) || isRole(*at)) ++at;
        at = pieceEnd(at);
        ++count;
    }
    return count;
}
struct Pieces {
    Piece piece[pieceCount()];
};
// A piece of a line every script has takes the next of 430, 440 ...; one of a
// conditional line the location before it + 3 (as no two conditional lines
// follow each other, the piece before it is the same whether or not the
// line before was written).
constexpr Pieces findPieces() {
    Pieces pieces{};
    Location next = stepScriptFirstPiece;  // the next piece of every script
    Location last = next;                  // the piece before
    char condition = 0;                    // the condition of the line under way
    ScriptRole role = ScriptRole::plain;
    int n = 0;
    for (const char* at = script; *at != '\0'; ++n) {
        if (isCondition(*at)) condition = *at++;
        if (isRole(*at)) role = static_cast<ScriptRole>(*at++ - boardStartCode + 1);
        const char* end = pieceEnd(at);
        last = condition != 0 ? static_cast<Location>(last + 3) : next;
        if (condition == 0) next = static_cast<Location>(next + 10);
        uint8_t value = isValue(*at) ? static_cast<uint8_t>(*at - boardDir) : literal;
        pieces.piece[n] = Piece{static_cast<uint8_t>(at - script), static_cast<uint8_t>(end - at), value, *at == '\r',
                                condition, role, last};
        if (*at == '\r') {
            condition = 0;
            role = ScriptRole::plain;
        }
        at = end;
    }
    return pieces;
}
constexpr Pieces pieces = findPieces();
static_assert(sizeof script <= 256, "a piece's start fits a byte");

constexpr bool conditionalLinesApart() {
    bool lastConditional = false;
    for (const char* at = script; *at != '\0'; at = afterLine(at)) {
        if (isCondition(*at) && lastConditional) return false;
        lastConditional = isCondition(*at);
    }
    return true;
}
static_assert(conditionalLinesApart(), "a conditional line's locations follow a line every script has");

// The writer's taker: each piece one DOS write, a line end's CR LF too.
void writePiece(TextView piece, bool, Location at, ScriptRole) { writeItem(onlyChannel, piece, at); }

}  // namespace

ScriptDrives scriptDrives(const LaunchInputs& inputs, char startDrive) {
    char board = driveOf(inputs.boardDir.view(), startDrive);
    char main = driveOf(inputs.mainDir.view(), board);
    return ScriptDrives{board, main, board != startDrive, main != board};
}

StringValue returnCommandFor(TextView mainDir, Location at) { return concatStrings(text("CD "), mainDir, at); }

void walkLaunchScript(const LaunchInputs& inputs, TextView returnCommand, ScriptDrives drives, ScriptPieceTaker take) {
    const char boardDriveLine[] = {drives.board, ':'};
    const char mainDriveLine[] = {drives.main, ':'};
    const TextView values[] = {inputs.boardDir.view(), inputs.baudText.view(), inputs.minutesText.view(),
                               returnCommand,          inputs.callerBatch.view(), TextView{boardDriveLine, 2},
                               TextView{mainDriveLine, 2}};
    for (const Piece& piece : pieces.piece) {
        if (piece.condition != 0 && !(piece.condition == boardOnOtherDrive ? drives.boardMoves : drives.mainMoves))
            continue;
        TextView bytes = piece.value == literal ? TextView{script + piece.start, piece.length} : values[piece.value];
        take(bytes, piece.lineEnd, piece.at, piece.role);
    }
}

void writeLaunchScript(const LaunchInputs& inputs) {
    ScriptDrives drives = scriptDrives(inputs, currentDriveLetter());
    changeDirectory(inputs.boardDir.view(), stepChangeToBoardDir);
    // The script is written, and the board started, on the board's own drive.
    if (drives.boardMoves) makeDriveCurrent(drives.board, stepSelectBoardDrive);
    StringValue command = returnCommandFor(inputs.mainDir.view(), stepFormReturnCommand);
    openChannel(text("OUTPOST.BAT"), text("o"), channelRecordLength, onlyChannel, stepScriptCreate);
    walkLaunchScript(inputs, command.view(), drives, writePiece);
    closeAll(stepScriptClose);
    endProgram();
}
