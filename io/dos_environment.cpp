/*
 * Wraps the machine's answers on drives, search path and DOS version in io types.
 */
#include "io/dos_environment.hpp"

#include "fail/run_error.hpp"
#include "io/error_maps.hpp"
#include "machine/machine.hpp"

DriveFolder currentFolderOf(char letter, Location at) {
    constexpr uint16_t invalidDrive = 15;
    uint16_t code;
    const char* folder = machine::currentFolder(letter, code);
    // The code matters only after a null folder; runError does not return, so the next line is
    // left with just invalidDrive.
    if (folder == nullptr && code != invalidDrive) runError(errorFromDosCode(code), at);
    if (folder == nullptr) return DriveFolder{false, text("")};
    return DriveFolder{true, textOf(folder)};
}

TextView commandSearchPath() {
    machine::SearchPath path = machine::searchPath();
    return TextView{path.bytes, path.length};
}

DosIdentity runningDos() {
    machine::DosVersion version = machine::dosVersion();
    return DosIdentity{version.major, version.oem};
}
