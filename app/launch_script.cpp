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

enum Value : uint8_t { boardDir, baudText, minutesText, returnCommand, callerBatch, boardDrive, mainDrive, noValue };

// The lines only some scripts have: the board's drive made current before the
// board runs, and the main board's drive before the way back.
enum class When : uint8_t { always, boardOnOtherDrive, mainOnOtherDrive };

// One piece of a script line: a literal, a value, or the line end.
struct Piece {
    const char* literal;     // nullptr for a value or a line end
    uint16_t literalLength;  // as wide as a TextView's length: nothing is cut
    Value value;             // noValue for a literal or a line end
    When when;
};

constexpr Piece literal(TextView text) { return Piece{text.bytes, text.length, noValue, When::always}; }
constexpr Piece value(Value which, When when = When::always) { return Piece{nullptr, 0, which, when}; }
constexpr Piece lineEnd{nullptr, 0, noValue, When::always};
constexpr Piece lineEndWhen(When when) { return Piece{nullptr, 0, noValue, when}; }

constexpr Piece script[] = {
    literal(text("ECHO OFF")), lineEnd,
    literal(text("cd ")), value(boardDir), lineEnd,
    literal(text("if exist door.bat del door.bat")), lineEnd,
    literal(text("if exist event.bat del event.bat")), lineEnd,
    literal(text("if exist endbbs del endbbs")), lineEnd,
    literal(text("CD ")), value(boardDir), lineEnd,
    value(boardDrive, When::boardOnOtherDrive), lineEndWhen(When::boardOnOtherDrive),
    literal(text("BBS /V /F")), value(baudText), literal(text(" /T")), value(minutesText), lineEnd,
    literal(text("if exist door.bat door")), lineEnd,
    literal(text("if exist event.bat event")), lineEnd,
    literal(text("if exist endbbs goto end")), lineEnd,
    literal(text("outpost")), lineEnd,
    literal(text(":end")), lineEnd,
    value(mainDrive, When::mainOnOtherDrive), lineEndWhen(When::mainOnOtherDrive),
    value(returnCommand), lineEnd,
    value(callerBatch), lineEnd,
};

constexpr int piecesOfEveryScript() {
    int count = 0;
    for (const Piece& piece : script) count += piece.when == When::always;
    return count;
}
static_assert(stepScriptFirstPiece + 10 * piecesOfEveryScript() == stepScriptClose,
              "every script piece has its own location before the close");

// The drive a path names with "X:" at its start, upper-cased; else otherwise.
char driveOf(TextView path, char otherwise) {
    if (path.length < 2 || path.bytes[1] != ':') return otherwise;
    char letter = static_cast<char>(path.bytes[0] & ~0x20);
    return letter >= 'A' && letter <= 'Z' ? letter : otherwise;
}

}  // namespace

void writeLaunchScript(const LaunchInputs& inputs) {
    char startDrive = currentDriveLetter();
    char boardLetter = driveOf(inputs.boardDir.view(), startDrive);
    char mainLetter = driveOf(inputs.mainDir.view(), boardLetter);
    const bool wanted[] = {true, boardLetter != startDrive, mainLetter != boardLetter};

    changeDirectory(inputs.boardDir.view(), stepChangeToBoardDir);
    // The script is written, and the board started, on the board's own drive.
    if (wanted[static_cast<int>(When::boardOnOtherDrive)]) makeDriveCurrent(boardLetter, stepSelectBoardDrive);
    StringValue command = concatStrings(text("CD "), inputs.mainDir.view(), stepFormReturnCommand);
    openChannel(text("OUTPOST.BAT"), text("o"), channelRecordLength, onlyChannel, stepScriptCreate);

    const char boardDriveLine[] = {boardLetter, ':'};
    const char mainDriveLine[] = {mainLetter, ':'};
    const TextView values[] = {inputs.boardDir.view(), inputs.baudText.view(), inputs.minutesText.view(),
                               command.view(),         inputs.callerBatch.view(), TextView{boardDriveLine, 2},
                               TextView{mainDriveLine, 2}};
    Location next = stepScriptFirstPiece;
    Location previous = next;
    for (const Piece& piece : script) {
        bool always = piece.when == When::always;
        Location at = always ? next : static_cast<Location>(previous + 3);
        if (always) next = static_cast<Location>(next + 10);
        previous = at;
        if (!wanted[static_cast<int>(piece.when)]) continue;
        if (piece.literal != nullptr)
            writeItem(onlyChannel, TextView{piece.literal, piece.literalLength}, at);
        else if (piece.value != noValue)
            writeItem(onlyChannel, values[piece.value], at);
        else
            endLine(onlyChannel, at);
    }
    closeAll(stepScriptClose);
    endProgram();
}
