#include "app/dos_rules.hpp"

#include "io/file_probe.hpp"

namespace {

constexpr uint8_t freeDosOem = 0xFD;

// FreeDOS's kernel and FreeCOM: "Line #n in batchfile ... too long." from
// 255 bytes on; a tail over 125 bytes "Line too long. Can not execute command."
constexpr DosRules freeDos{false, false, false, true, 254, 125};
// MS-DOS 4.00 and its COMMAND.COM: a batch line cut after 127 bytes, the rest
// dropped, so no tail is ever too long.
constexpr DosRules msDos4{true, true, true, false, 127, 255};
constexpr DosRules everyDos{true, true, true, true, 254, 125};

}  // namespace

const DosRules& rulesOfThisDos() {
    DosIdentity version = runningDos();
    if (version.oem == freeDosOem) return freeDos;
    if (version.major == 4) return msDos4;
    return everyDos;
}
