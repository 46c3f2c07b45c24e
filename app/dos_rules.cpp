#include "app/dos_rules.hpp"

#include "io/dos_environment.hpp"

namespace {

constexpr uint8_t freeDosOem = 0xFD;

// FreeDOS's kernel and FreeCOM: "Line #n in batchfile ... too long." from
// 255 bytes on; a tail over 125 bytes "Line too long. Can not execute command."
constexpr DosRules freeDos{false, false, false, true, 254, 125, true};
// MS-DOS 4.00 and its COMMAND.COM: a batch line cut after 127 bytes, the rest
// dropped, so no tail is ever too long; LH came with MS-DOS 5 ("Bad command
// or file name").
constexpr DosRules msDos4{true, true, true, false, 127, 255, false};

}  // namespace

DosRules dosRules;

uint8_t dosKindsToFollow() {
    DosIdentity version = runningDos();
    if (version.oem == freeDosOem) return freeDosKind;
    if (version.major == 4) return msDosKind;
    return freeDosKind | msDosKind;
}

void useDosRules(DosKind kind) { dosRules = kind == freeDosKind ? freeDos : msDos4; }
