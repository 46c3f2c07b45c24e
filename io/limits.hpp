// The few tunables of the core, each with the reason for its value.
#pragma once
#include <cstdint>

#include "machine/machine.hpp"

constexpr uint16_t longestValue = 32767;       // a string value's longest length
constexpr uint16_t longestReadValue = 255;     // a field, a line or a typed answer
using machine::longestDosName;                 // names and paths are cut to this: the port's limit
constexpr uint16_t readBlockBytes = 128;       // one DOS read per block of input
constexpr uint16_t longestRecordLength = 32735;
constexpr uint8_t endMarker = 0x1A;            // ends the data of a text file

// OUTPOST /CHECK's bounds as it follows the hand-over (app/check_mode.cpp,
// app/check_interpreter.cpp). A start batch that runs itself, or batch
// files that run each other, would never end: the walk stops after
// checkLines lines. A batch file run by name takes the place of the one
// running, on every DOS without a bound; CALLs nest, each batch file's name
// and place kept on the walk's stack, and the walk follows them
// checkCallDepth deep (a CALL deeper is reported as not followed).
constexpr uint16_t checkLines = 400;
constexpr uint8_t checkCallDepth = 8;
// A folder followed: "C:\" and the 64 bytes of a DOS path, each name in it
// cut to 8.3 as DOS cuts it; a longer one is a folder DOS would not take.
constexpr uint16_t checkLongestFolder = 67;
// Drives whose current folder the hand-over changes: the two boards' and two more.
constexpr uint8_t checkFollowedDrives = 4;
// A file found: such a folder, '\' and an 8.3 name.
constexpr uint16_t checkLongestFile = checkLongestFolder + 13;
// IFs that no look at the disk decides (ERRORLEVEL, string compares), each
// way of them followed in a run of the hand-over of its own: 2^N runs for
// the first N met; a later one is taken as failing. Each condition is shown
// under a trap met on its way, cut to a line of 40 columns beside "  if ".
constexpr uint8_t checkUndecidedIfs = 4;
constexpr uint8_t checkLongestCondition = 28;
// A GOTO's label as the walk looks for it: a longer one is cut there.
constexpr uint8_t checkLongestLabel = 32;

// The string pool holds every string value and channel entry. Its size is each
// build's own: the port gives the pool its memory (machine::poolMemory), of one
// of these two sizes.
//
// What a block costs at most beyond its bytes: the pool's header and rounding
// (io/string_pool.cpp), and a channel entry's fields before its buffer
// (io/file_channel.cpp); each file asserts its part.
constexpr uint32_t poolBlockOverhead = 16;
constexpr uint32_t channelEntryFields = 16;
constexpr uint32_t valueBlock = longestReadValue + poolBlockOverhead;
constexpr uint32_t inputEntryBlock = channelEntryFields + readBlockBytes + 1 + poolBlockOverhead;  // and a stop byte
constexpr uint32_t outputEntryBlock = channelEntryFields + 1 + poolBlockOverhead;

// What each run of OUTPOST.COM can hold, counted from app/, each value at its
// longest. Summed over every block a run takes, freed or not, so no order of
// taking and giving back can need more.
// A launch: the entries of the probe, OUTPOST.CFG and door.sys; the three
// configuration values and the two door.sys values; "CD " and mainDir; the
// entry of OUTPOST.BAT.
constexpr uint32_t launchRunNeeds =
    3 * inputEntryBlock + 5 * valueBlock + (3 + longestReadValue + poolBlockOverhead) + outputEntryBlock;
// A setup: the probe's entry, the three typed answers (an empty one holds
// nothing, so its default takes no more), the entry of OUTPOST.CFG.
constexpr uint32_t setupRunNeeds = inputEntryBlock + 3 * valueBlock + outputEntryBlock;
// OUTPOST /CHECK: the launch's five values and its return command, the name
// of each batch file on the walk's stack (the lines it reads are its own,
// outside the pool), and one input channel entry.
constexpr uint32_t checkRunNeeds = 5 * valueBlock + (3 + longestReadValue + poolBlockOverhead) +
                                   (checkCallDepth + 1) * (checkLongestFile + poolBlockOverhead) + inputEntryBlock;

// OUTPOST.COM: what its largest run needs and a margin of a quarter of the
// pool or more, in a size that keeps the program's whole memory within 24 KB
// (the link checks it): every KB it needs is a board with resident programs
// where it cannot run. Mode R records longer than this and values longer than 255 bytes are
// error 14 there; no run of the program makes either.
constexpr uint32_t dosPoolBytes = 3840;
static_assert(launchRunNeeds + dosPoolBytes / 4 <= dosPoolBytes, "a launch fits the pool of OUTPOST.COM with its margin");
static_assert(setupRunNeeds + dosPoolBytes / 4 <= dosPoolBytes, "a setup fits the pool of OUTPOST.COM with its margin");
static_assert(checkRunNeeds + dosPoolBytes / 4 <= dosPoolBytes, "a check fits the pool of OUTPOST.COM with its margin");

// outpost on Linux and the test build: room for every value and entry the
// string services allow, above all a mode R record buffer of 32,735 bytes
// and a value of 32,767, so that those limits and error 14 are tested whole.
constexpr uint32_t widePoolBytes = 40960;
static_assert(longestRecordLength + channelEntryFields + poolBlockOverhead <= widePoolBytes,
              "the wide builds' pool takes the longest record buffer");
static_assert(longestValue + poolBlockOverhead <= widePoolBytes, "the wide builds' pool takes the longest value");
