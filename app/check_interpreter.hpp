// The command interpreter as the hand-over will meet it, followed without
// running anything: the current drive and each drive's current folder as the
// launch, CD lines and drive lines change them, and each command searched
// where DOS will search it when its line runs. Files are only opened to see
// that they are there; no directory or drive of the machine changes.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

// From the drive and the folders current now, as the hand-over starts, run
// by the rules of the DOS chosen (app/dos_rules.hpp). An IF that no look at
// the disk decides (ERRORLEVEL, a string compare) holds on this way where
// its bit of `way` is set, in the order the IFs are met; the first
// checkUndecidedIfs are followed so, any later one fails.
void startInterpreter(uint8_t way);

// From here on each IF of that kind fails, and the way no longer forks:
// once the main board runs, what its ERRORLEVEL starts is the board's own
// choice (another hand-over when the caller asks for one), no trap.
void settleLaterIfs();

// The IFs of that kind met so far on this way, and each one's condition
// ("ERRORLEVEL 1") and whether it holds here, cut to checkLongestCondition.
uint8_t undecidedIfs();
TextView undecidedIf(uint8_t index, bool& holds);

// "C:\HALBERD": the current drive's current folder at this point, upper-cased
// as every folder and file this interpreter names, so that two names of one
// folder are the same text. Good until the next call here.
TextView currentFolder();

// "C:\HALBERD\OUTPOST.BAT": the name in the current folder, upper-cased.
// Good until the next call here.
TextView fileInCurrentFolder(TextView name);

// The launch's own change to the second board's folder (DOS's 3Bh, then 0Eh
// when the folder is on another drive than the current one); false, and
// nothing changed, when DOS would refuse it: an empty name, no such folder,
// and where the rules say so a drive alone or a trailing '\'. '/' separates
// there as '\' does: the kernel takes both.
bool changeAsTheLaunch(TextView folder, Location at);

// What a line did. The file found is good until the next line is run.
enum class Ran : uint8_t {
    nothing,       // an internal command, a label, an empty line, EXIT, an IF whose command does not run,
                   // a CD or a drive line, whether DOS takes it or refuses it
    notFound,      // a command DOS would not find ("Bad command or file name"), or whose tail is too long
    program,       // the .COM or .EXE it starts, which returns to the line after
    batch,         // the batch file it runs by name, which never returns
    called,        // the batch file it CALLs, which returns to the line after
    jump,          // GOTO
};
struct LineResult {
    Ran ran;
    // program, batch, called: the file; jump: the label (a look into the line).
    TextView name;
};

// Runs one line: CD and drive lines change the folders followed here; a
// command is searched in the current folder and along the PATH in the
// order DOS searches them at this moment (wholePath false: only up to the
// current folder); IF EXIST and IF NOT EXIST are decided
// from the disk as it is now, any other IF by the way followed. Names are cut to
// 8.3 as DOS cuts them. Failures of DOS calls are reported at `at`.
LineResult runLine(TextView line, bool wholePath, Location at);

// What a walk of batch files meets that the check judges: a program started,
// from the batch file `from`; or a CALL deeper than checkCallDepth, whose
// program is not known. True ends the walk there.
enum class Met : uint8_t { program, callTooDeep };
using WalkTaker = bool (*)(Met met, TextView file, TextView from);

// The batch file and those it runs, line by line as DOS runs them: programs
// started, GOTO taken, a batch file run by name in place of the one running,
// one CALLed followed and then its CALLer read on from the line after, within
// checkLines lines in all.
void walkBatch(TextView file, WalkTaker take);
