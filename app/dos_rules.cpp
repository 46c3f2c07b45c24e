#include "app/dos_rules.hpp"

#include "io/dos_environment.hpp"

namespace {

constexpr uint8_t freeDosOem = 0xFD;

// FreeDOS's kernel and FreeCOM: each batch line read up to its LF, the place
// after it kept by FreeCOM's own count; "Line #n in batchfile ... too long."
// from 255 bytes on; a tail over 125 bytes "Line too long. Can not execute
// command."; the current folder searched first unless the PATH's "." says otherwise.
constexpr DosRules freeDos{false, false, false, true, 254, 125, true, true};
// MS-DOS 4.00 and its COMMAND.COM: each batch line read up to its CR, cut
// after 127 bytes, the rest dropped, so no tail is ever too long; LH came with MS-DOS 5 ("Bad command
// or file name"); the current folder always searched first.
constexpr DosRules msDos4{true, true, true, false, 127, 255, false, false};

}  // namespace

DosRules dosRules;

uint8_t dosKindsToFollow() {
    DosIdentity version = runningDos();
    if (version.oem == freeDosOem) return freeDosKind;
    if (version.major == 4) return msDosKind;
    return freeDosKind | msDosKind;
}

void useDosRules(DosKind kind) { dosRules = kind == freeDosKind ? freeDos : msDos4; }
