// The launch script, OUTPOST.BAT, as one table of lines that both the launch (which
// writes it) and the check (which follows it line by line) walk, so the two
// cannot drift apart.
#pragma once
#include <cstdint>

#include "app/outpost.hpp"

// What a line of the script does in the hand-over.
enum class ScriptRole : uint8_t {
    plain,       // a line of the interpreter's own (CD, a drive, IF, a label)
    boardStart,  // starts the second board with the caller's values
    restart,     // runs the script again: it must find OUTPOST.BAT itself
    wayBack,     // the third answer: brings the caller back to the main board
};

// The drives of the hand-over: the board's drive is made current when it is
// not the one current at the start; the main board's drive line follows
// ":end" when it is not the board's.
struct ScriptDrives {
    char board;
    char main;
    bool boardMoves;
    bool mainMoves;
};
ScriptDrives scriptDrives(const LaunchInputs& inputs, char startDrive);

// What a piece is, in one byte: whether it ends its line (its bytes then the
// CR LF written), the role of its line, and (for the walk) when its line is
// written.
struct PieceKind {
    uint8_t bits;  // lineEnd, the condition (two bits), the role
    bool lineEnd() const { return (bits & 1) != 0; }
    ScriptRole role() const { return static_cast<ScriptRole>(bits >> 3); }
};

// Each piece of the script in the order it is written, with its location and
// kind: a literal or a value, or the end of a line.
// returnCommand is the way back's "CD <main board's folder>".
using ScriptPieceTaker = void (*)(TextView piece, PieceKind kind, Location at);
void walkLaunchScript(const LaunchInputs& inputs, TextView returnCommand, ScriptDrives drives, ScriptPieceTaker take);

// The way back's command as the script has it: "CD " and the folder.
StringValue returnCommandFor(TextView mainDir, Location at);
