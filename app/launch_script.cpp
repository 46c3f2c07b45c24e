// The second half of launch mode: change to the second board's directory and
// write OUTPOST.BAT there, the script that runs the second board and brings
// the caller back to the main board: 14 lines when both boards are on the
// drive current at the start, a line more for each drive change they need.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

// The script as one text that reads like the script itself: a value's code
// stands where the value goes, and each "\n" is a line end (CR LF). A line
// that begins with a condition's code is written only when it holds.
enum Code : char { boardDir = 1, baudText, minutesText, returnCommand, callerBatch, boardDrive, mainDrive };
enum Condition : char { boardOnOtherDrive = 0x10, mainOnOtherDrive = 0x11 };

#define BOARD_DIR "\x01"
#define BAUD "\x02"
#define MINUTES "\x03"
#define RETURN_COMMAND "\x04"
#define CALLER_BATCH "\x05"
#define BOARD_DRIVE "\x06"
#define MAIN_DRIVE "\x07"
#define IF_BOARD_ON_OTHER_DRIVE "\x10"
#define IF_MAIN_ON_OTHER_DRIVE "\x11"
constexpr char script[] =
    "ECHO OFF\n"
    "cd " BOARD_DIR "\n"
    "if exist door.bat del door.bat\n"
    "if exist event.bat del event.bat\n"
    "if exist endbbs del endbbs\n"
    "CD " BOARD_DIR "\n"
    IF_BOARD_ON_OTHER_DRIVE BOARD_DRIVE "\n"
    "BBS /V /F" BAUD " /T" MINUTES "\n"
    "if exist door.bat door\n"
    "if exist event.bat event\n"
    "if exist endbbs goto end\n"
    "outpost\n"
    ":end\n"
    IF_MAIN_ON_OTHER_DRIVE MAIN_DRIVE "\n"
    RETURN_COMMAND "\n"
    CALLER_BATCH "\n";
#undef BOARD_DIR
#undef BAUD
#undef MINUTES
#undef RETURN_COMMAND
#undef CALLER_BATCH
#undef BOARD_DRIVE
#undef MAIN_DRIVE
#undef IF_BOARD_ON_OTHER_DRIVE
#undef IF_MAIN_ON_OTHER_DRIVE

constexpr bool isValue(char c) { return c >= boardDir && c <= mainDrive; }
constexpr bool isCondition(char c) { return c == boardOnOtherDrive || c == mainOnOtherDrive; }

// A piece is a literal run, a value or a line end: each is one step, one write.
constexpr const char* pieceEnd(const char* at) {
    if (isValue(*at) || *at == '\n') return at + 1;
    while (*at >= ' ') ++at;
    return at;
}

// The length of the piece that starts at each place in the script, found by
// the compiler: the run writes each piece without scanning it byte by byte.
struct PieceLengths {
    uint8_t at[sizeof script];
};
constexpr PieceLengths findPieceLengths() {
    PieceLengths lengths{};
    for (const char* at = script; *at != '\0'; ++at) lengths.at[at - script] = static_cast<uint8_t>(pieceEnd(at) - at);
    return lengths;
}
constexpr PieceLengths pieceLengths = findPieceLengths();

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
            ++count;
            at = pieceEnd(at);
        }
    }
    return count;
}
static_assert(stepScriptFirstPiece + 10 * piecesOfEveryScript() == stepScriptClose,
              "every script piece has its own location before the close");

}  // namespace

char driveOf(TextView path, char otherwise) {
    if (path.length < 2 || path.bytes[1] != ':') return otherwise;
    char letter = static_cast<char>(path.bytes[0] & ~0x20);
    return letter >= 'A' && letter <= 'Z' ? letter : otherwise;
}

void writeLaunchScript(const LaunchInputs& inputs) {
    char startDrive = currentDriveLetter();
    char boardLetter = driveOf(inputs.boardDir.view(), startDrive);
    char mainLetter = driveOf(inputs.mainDir.view(), boardLetter);
    bool boardMoves = boardLetter != startDrive;
    bool mainMoves = mainLetter != boardLetter;

    changeDirectory(inputs.boardDir.view(), stepChangeToBoardDir);
    // The script is written, and the board started, on the board's own drive.
    if (boardMoves) makeDriveCurrent(boardLetter, stepSelectBoardDrive);
    StringValue command = concatStrings(text("CD "), inputs.mainDir.view(), stepFormReturnCommand);
    openChannel(text("OUTPOST.BAT"), text("o"), channelRecordLength, onlyChannel, stepScriptCreate);

    const char boardDriveLine[] = {boardLetter, ':'};
    const char mainDriveLine[] = {mainLetter, ':'};
    const TextView values[] = {inputs.boardDir.view(), inputs.baudText.view(), inputs.minutesText.view(),
                               command.view(),         inputs.callerBatch.view(), TextView{boardDriveLine, 2},
                               TextView{mainDriveLine, 2}};
    Location next = stepScriptFirstPiece;  // the next piece of every script
    Location last = next;                  // the piece written last
    bool conditional = false;              // within a line that only some scripts have
    for (const char* at = script; *at != '\0';) {
        if (isCondition(*at)) {
            if (!(*at == boardOnOtherDrive ? boardMoves : mainMoves)) {
                at = afterLine(at);
                continue;
            }
            conditional = true;
            ++at;
        }
        const char* end = at + pieceLengths.at[at - script];
        last = conditional ? static_cast<Location>(last + 3) : next;
        if (!conditional) next = static_cast<Location>(next + 10);
        if (*at == '\n') {
            endLine(onlyChannel, last);
            conditional = false;
        } else {
            TextView piece = isValue(*at) ? values[*at - boardDir] : TextView{at, static_cast<uint16_t>(end - at)};
            writeItem(onlyChannel, piece, last);
        }
        at = end;
    }
    closeAll(stepScriptClose);
    endProgram();
}
