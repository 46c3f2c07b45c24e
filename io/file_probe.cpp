#include "io/file_probe.hpp"

#include "fail/run_error.hpp"
#include "io/dos_file.hpp"
#include "io/file_channel.hpp"

ErrorNumber probeFile(TextView name, ProbeAccess access, Location at) {
    FileResult opened = dosOpen(dosNameOf(name), access == ProbeAccess::read ? FileAccess::read : FileAccess::readWrite);
    // A handle DOS gave is handed back even when a critical error came with it.
    if (opened.dosSucceeded) (void)valueOrFail(dosClose(static_cast<uint16_t>(opened.value)), at);
    ErrorNumber error = opened.error;
    // These three are answers to the probe; a drive not ready, say, goes to runError below.
    if (error == errorFileNotFound || error == errorPathNotFound || error == errorAccessDenied) return error;
    (void)valueOrFail(opened, at);
    return errorNone;
}
