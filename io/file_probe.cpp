#include "io/file_probe.hpp"

#include "fail/run_error.hpp"
#include "io/dos_file.hpp"
#include "io/file_channel.hpp"
#include "io/limits.hpp"
#include "machine/machine.hpp"

ErrorNumber probeFile(TextView name, ProbeAccess access, Location at) {
    FileResult opened = dosOpen(dosNameOf(name), access == ProbeAccess::read ? FileAccess::read : FileAccess::readWrite);
    // A handle DOS gave is handed back even when a critical error came with it.
    if (opened.dosSucceeded) (void)valueOrFail(dosClose(static_cast<uint16_t>(opened.value)), at);
    ErrorNumber error = opened.error;
    if (error == errorFileNotFound || error == errorPathNotFound || error == errorAccessDenied) return error;
    (void)valueOrFail(opened, at);
    return errorNone;
}

DriveFolder currentFolderOf(char letter) {
    const char* folder = machine::currentFolder(letter);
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

bool atEndOfText(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    if (channel.readIndex >= readBlockBytes) fillReadBuffer(channel, at);
    return channel.buffer[channel.readIndex] == endMarker;
}
