/*
 * Holds one failure end, null until setFailureEnd, for runError to call.
 */
#include "fail/run_error.hpp"

#include "machine/machine.hpp"

namespace {
FailureEnd installedEnd;
}  // namespace

FailureEnd setFailureEnd(FailureEnd end) {
    FailureEnd previous = installedEnd;
    installedEnd = end;
    return previous;
}

void runError(ErrorNumber number, Location location) {
    if (installedEnd != nullptr) installedEnd(number, location);
    // Reached with no end installed, or if the end returns.
    machine::exitProgram(static_cast<uint8_t>(number));
}
