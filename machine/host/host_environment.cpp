// The DOS environment's PATH for outpost: Linux's own PATH names Linux
// folders, so the PATH of the DOS that will run OUTPOST.BAT is given in DOS
// form in OUTPOST_PATH (C:\DOS;C:\UTIL); without it, DOS searches no folder.
#include <cstdlib>
#include <cstring>

#include "machine/machine.hpp"

namespace machine {

// No DOS runs outpost: the check holds to what holds on every DOS.
DosVersion dosVersion() { return DosVersion{0, 0, 0}; }

SearchPath searchPath() {
    const char* value = std::getenv("OUTPOST_PATH");
    if (value == nullptr) return SearchPath{"", 0};
    size_t length = strlen(value);
    return SearchPath{value, static_cast<uint16_t>(length < longestDosName ? length : longestDosName)};
}

}  // namespace machine
