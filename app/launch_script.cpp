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

// What a part of a line is: the script's own text, or one of the launch's values
// (in the order walkLaunchScript lists them).
enum class Value : uint8_t { boardDir, baudText, minutesText, returnCommand, callerBatch, boardDrive, mainDrive, none };
// When a line is written: in every script, or only when a drive must change.
enum class Condition : uint8_t { always, boardOnOtherDrive, mainOnOtherDrive };

// A part of a line: a literal (text) or a value, each taken as it stands so
// that a line reads as its parts; an empty part ends a line's parts.
struct Part {
    const char* text;
    Value value;
    constexpr Part() : text(nullptr), value(Value::none) {}
    constexpr Part(const char* literal) : text(literal), value(Value::none) {}
    constexpr Part(Value of) : text(nullptr), value(of) {}
    constexpr bool empty() const { return text == nullptr && value == Value::none; }
};
// A line of the script: what it does in the hand-over (which the check is
// told), when it is written, and its parts; CR LF ends each line.
struct Line {
    ScriptRole role;
    Condition condition;
    Part parts[4];
};

constexpr Line scriptLines[] = {
    {ScriptRole::plain, Condition::always, {"ECHO OFF"}},
    {ScriptRole::plain, Condition::always, {"cd ", Value::boardDir}},
    {ScriptRole::plain, Condition::always, {"if exist door.bat del door.bat"}},
    {ScriptRole::plain, Condition::always, {"if exist event.bat del event.bat"}},
    {ScriptRole::plain, Condition::always, {"if exist endbbs del endbbs"}},
    {ScriptRole::plain, Condition::always, {"CD ", Value::boardDir}},
    {ScriptRole::plain, Condition::boardOnOtherDrive, {Value::boardDrive}},
    {ScriptRole::boardStart, Condition::always, {"BBS /V /F", Value::baudText, " /T", Value::minutesText}},
    {ScriptRole::plain, Condition::always, {"if exist door.bat door"}},
    {ScriptRole::plain, Condition::always, {"if exist event.bat event"}},
    {ScriptRole::plain, Condition::always, {"if exist endbbs goto end"}},
    {ScriptRole::restart, Condition::always, {"outpost"}},
    {ScriptRole::plain, Condition::always, {":end"}},
    {ScriptRole::plain, Condition::mainOnOtherDrive, {Value::mainDrive}},
    {ScriptRole::plain, Condition::always, {Value::returnCommand}},
    {ScriptRole::wayBack, Condition::always, {Value::callerBatch}},
};

constexpr int lengthOf(const char* text) {
    int length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// Each part is one piece, one write, and so is each line end.
constexpr int pieceCount(bool everyScriptOnly) {
    int count = 0;
    for (const Line& line : scriptLines) {
        if (everyScriptOnly && line.condition != Condition::always) continue;
        for (const Part& part : line.parts) count += !part.empty();
        ++count;
    }
    return count;
}
// The pieces of every script are at 430, 440 ...; a piece of a conditional
// line takes the location before it + 3, so the numbers still grow.
static_assert(stepScriptFirstPiece + 10 * pieceCount(true) == stepScriptClose,
              "every script piece has its own location before the close");

constexpr int linesOfRole(ScriptRole role) {
    int count = 0;
    for (const Line& line : scriptLines) count += line.role == role;
    return count;
}
static_assert(linesOfRole(ScriptRole::boardStart) == 1 && linesOfRole(ScriptRole::restart) == 1 &&
                  linesOfRole(ScriptRole::wayBack) == 1,
              "the check finds each role on one line");

constexpr bool conditionalLinesApart() {
    bool lastConditional = false;
    for (const Line& line : scriptLines) {
        bool conditional = line.condition != Condition::always;
        if (conditional && lastConditional) return false;
        lastConditional = conditional;
    }
    return true;
}
static_assert(conditionalLinesApart(), "a conditional line's locations follow a line every script has");

// The script's own bytes, the line end first, then each literal part.
constexpr int literalBytes() {
    int count = 2;
    for (const Line& line : scriptLines)
        for (const Part& part : line.parts) count += part.text != nullptr ? lengthOf(part.text) : 0;
    return count;
}
static_assert(literalBytes() <= 256, "a piece's start fits a byte");

// A condition's bit in a piece's kind: each condition but "always" has one of its own.
constexpr uint8_t conditionBit(Condition condition) { return static_cast<uint8_t>(static_cast<uint8_t>(condition) << 1); }
static_assert((conditionBit(Condition::boardOnOtherDrive) & conditionBit(Condition::mainOnOtherDrive)) == 0 &&
                  conditionBit(Condition::always) == 0,
              "a bit for each condition");

// A piece that is a value, not a literal: no literal is this long.
constexpr uint8_t valueMark = 0x80;
constexpr bool literalsShorterThanValueMark() {
    for (const Line& line : scriptLines)
        for (const Part& part : line.parts)
            if (part.text != nullptr && lengthOf(part.text) >= valueMark) return false;
    return true;
}
static_assert(literalsShorterThanValueMark(), "a literal's length never looks like a value");

// Every piece of the script as the walk hands it over, laid out by the
// compiler from the lines: where its bytes start in the text and their
// length, or which value it is; whether it ends a line; its line's condition
// and role; its location. A launch then takes each piece as it stands.
struct __attribute__((packed)) Piece {
    uint8_t start;
    uint8_t lengthOrValue;  // a literal's length, or valueMark and the value
    PieceKind kind;         // one byte for three
    Location at;
    constexpr Piece() : start(0), lengthOrValue(0), kind{0}, at(stepScriptFirstPiece) {}
    constexpr Piece(uint8_t from, uint8_t bytes, Value of, bool lineEnd, Condition condition, ScriptRole role, Location where)
        : start(from), lengthOrValue(of == Value::none ? bytes : static_cast<uint8_t>(valueMark | static_cast<uint8_t>(of))),
          kind{static_cast<uint8_t>(lineEnd | conditionBit(condition) | static_cast<uint8_t>(role) << 3)},
          at(where) {}
};
static_assert(sizeof(Piece) == 5, "five bytes a piece: the table is the launch's largest");
struct Script {
    char text[literalBytes()];
    Piece piece[pieceCount(false)];
};
// A piece of a line every script has takes the next of 430, 440 ...; one of a
// conditional line the location before it + 3 (as no two conditional lines
// follow each other, the piece before it is the same whether or not the
// line before was written).
constexpr Script laidOut() {
    Script script{};
    script.text[0] = '\r';
    script.text[1] = '\n';
    int used = 2, n = 0;
    Location next = stepScriptFirstPiece;  // the next piece of every script
    Location last = next;                  // the piece before
    for (const Line& line : scriptLines) {
        bool conditional = line.condition != Condition::always;
        auto place = [&](uint8_t start, uint8_t length, Value value, bool lineEnd) {
            last = conditional ? static_cast<Location>(last + 3) : next;
            if (!conditional) next = static_cast<Location>(next + 10);
            script.piece[n++] = Piece{start, length, value, lineEnd, line.condition, line.role, last};
        };
        for (const Part& part : line.parts) {
            if (part.empty()) break;
            if (part.text == nullptr) {
                place(0, 0, part.value, false);
                continue;
            }
            int length = lengthOf(part.text);
            for (int i = 0; i < length; ++i) script.text[used + i] = part.text[i];
            place(static_cast<uint8_t>(used), static_cast<uint8_t>(length), Value::none, false);
            used += length;
        }
        place(0, 2, Value::none, true);
    }
    return script;
}
constexpr Script script = laidOut();

// The writer's taker: each piece one DOS write, a line end's CR LF too.
void writePiece(TextView piece, PieceKind, Location at) { writeItem(onlyChannel, piece, at); }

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
    // The kind bits of the conditions whose lines this script leaves out.
    uint8_t dropped = static_cast<uint8_t>((drives.boardMoves ? 0 : conditionBit(Condition::boardOnOtherDrive)) |
                                           (drives.mainMoves ? 0 : conditionBit(Condition::mainOnOtherDrive)));
    for (const Piece& piece : script.piece) {
        if ((piece.kind.bits & dropped) != 0) continue;
        TextView bytes = (piece.lengthOrValue & valueMark) == 0 ? TextView{script.text + piece.start, piece.lengthOrValue}
                                                                : values[piece.lengthOrValue & ~valueMark];
        take(bytes, piece.kind, piece.at);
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
