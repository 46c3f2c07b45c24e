#include "io/file_probe.hpp"

#include "fail/run_error.hpp"
#include "io/dos_file.hpp"
#include "io/file_channel.hpp"
#include "io/limits.hpp"

ErrorNumber probeFile(TextView name, machine::Access access, Location at) {
    FileResult opened = dosOpen(dosNameOf(name), access);
    // A handle DOS gave is handed back even when a critical error came with it.
    if (opened.dosSucceeded) (void)valueOrFail(dosClose(static_cast<uint16_t>(opened.value)), at);
    ErrorNumber error = opened.error;
    if (error == errorFileNotFound || error == errorPathNotFound || error == errorAccessDenied) return error;
    (void)valueOrFail(opened, at);
    return errorNone;
}

bool driveExists(char letter) { return machine::driveExists(letter); }

TextView commandSearchPath() {
    machine::SearchPath path = machine::searchPath();
    return TextView{path.bytes, path.length};
}

bool atEndOfText(int16_t number, Location at) {
    Channel& channel = channelForUse(number, "I", at);
    if (channel.readIndex >= readBlockBytes) fillReadBuffer(channel, at);
    return channel.buffer[channel.readIndex] == endMarker;
}
