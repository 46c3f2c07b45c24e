// Where the DOSes that run a hand-over differ, as measured on each: the
// kernel's change of folder and the command interpreter's batch lines, as
// data the check follows. Which DOS runs the check is asked of the kernel.
#pragma once
#include <cstdint>

struct DosRules {
    bool refusesTrailingBackslash;  // "C:\HALBERD\" is no folder (error 3): CD and the launch's change fail
    bool refusesDriveAlone;         // the launch's change to "C:" fails (CD C: changes nothing on every DOS)
    bool missingLabelEndsAll;       // GOTO to a missing label ends the CALLers' batch files too
    bool readsAsFreeCom;            // FreeCOM reads a batch file: lines end at an LF, CRs dropped, its place kept
                                    // through a 512-byte buffer, a line longer than the longest ends the file;
                                    // else COMMAND.COM: lines end at a CR, a longer one cut
    uint8_t longestBatchLine;       // the bytes of a batch line run whole
    uint8_t longestTail;            // an external command with a longer tail is not run ("Line too long")
    bool loadsHigh;                 // LH and LOADHIGH run the command after them; else they are programs to find
    bool dotInPathPlacesCurrent;    // a "." in the PATH can put the current folder in its place only
};

// The rules the check follows now, set by useDosRules.
extern DosRules dosRules;

// The DOSes whose rules the check follows, one after the other: FreeDOS's
// (by its OEM number), MS-DOS 4.00's (by its version), or, on any other DOS
// and on Linux where no DOS runs the check, both, so that a trap on either
// is reported.
enum DosKind : uint8_t { freeDosKind = 1, msDosKind = 2 };
uint8_t dosKindsToFollow();
void useDosRules(DosKind kind);
