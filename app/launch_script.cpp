// The second half of launch mode: change to the second board's directory and
// write OUTPOST.BAT there, the 14-line script that runs the second board and
// brings the caller back to the main board.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "fail/program_end.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

enum Value : uint8_t { boardDir, baudText, minutesText, returnCommand, callerBatch, noValue };

// One piece of a script line: a literal, a value, or the line end.
struct Piece {
    const char* literal;  // nullptr for a value or a line end
    uint8_t literalLength;
    Value value;          // noValue for a literal or a line end
};

constexpr Piece literal(TextView text) { return Piece{text.bytes, static_cast<uint8_t>(text.length), noValue}; }
constexpr Piece value(Value which) { return Piece{nullptr, 0, which}; }
constexpr Piece lineEnd{nullptr, 0, noValue};

// Each piece is a step of its own: piece i fails at stepScriptFirstPiece + 10 i.
constexpr Piece script[] = {
    literal(text("ECHO OFF")), lineEnd,
    literal(text("cd ")), value(boardDir), lineEnd,
    literal(text("if exist door.bat del door.bat")), lineEnd,
    literal(text("if exist event.bat del event.bat")), lineEnd,
    literal(text("if exist endbbs del endbbs")), lineEnd,
    literal(text("CD ")), value(boardDir), lineEnd,
    literal(text("BBS /V /F")), value(baudText), literal(text(" /T")), value(minutesText), lineEnd,
    literal(text("if exist door.bat door")), lineEnd,
    literal(text("if exist event.bat event")), lineEnd,
    literal(text("if exist endbbs goto end")), lineEnd,
    literal(text("outpost")), lineEnd,
    literal(text(":end")), lineEnd,
    value(returnCommand), lineEnd,
    value(callerBatch), lineEnd,
};

static_assert(stepScriptFirstPiece + 10 * sizeof script / sizeof script[0] == stepScriptClose,
              "every script piece has its own location before the close");

}  // namespace

void writeLaunchScript(const LaunchInputs& inputs) {
    changeDirectory(inputs.boardDir.view(), stepChangeToBoardDir);
    StringValue command = concatStrings(text("CD "), inputs.mainDir.view(), stepFormReturnCommand);
    openChannel(text("OUTPOST.BAT"), text("o"), channelRecordLength, onlyChannel, stepScriptCreate);

    const TextView values[] = {inputs.boardDir.view(), inputs.baudText.view(), inputs.minutesText.view(),
                               command.view(), inputs.callerBatch.view()};
    Location at = stepScriptFirstPiece;
    for (const Piece& piece : script) {
        if (piece.literal != nullptr)
            writeItem(onlyChannel, TextView{piece.literal, piece.literalLength}, at);
        else if (piece.value != noValue)
            writeItem(onlyChannel, values[piece.value], at);
        else
            endLine(onlyChannel, at);
        at = static_cast<Location>(at + 10);
    }
    closeAll(stepScriptClose);
    endProgram();
}
