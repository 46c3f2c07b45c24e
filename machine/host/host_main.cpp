// outpost: OUTPOST on Linux. DOS drives map onto host folders; the screen is
// the terminal. A Linux process cannot change its parent's directory, so the
// directory change of a launch run ends with the process.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/outpost.hpp"
#include "io/limits.hpp"
#include "machine/host/host.hpp"
#include "machine/host/host_options.hpp"
#include "machine/machine.hpp"

int main(int argc, char** argv) {
    host::takeOptions(argc, argv);  // before any file or drive is touched
    signal(SIGXFSZ, SIG_IGN);  // past the file-size limit a write comes back short instead
    std::string problem;
    if (!host::setUpDrives(problem)) {
        fprintf(stderr, "outpost: %s\n", problem.c_str());
        return 76;
    }
    host::setUpTerminal();
    runOutpost();
}

namespace machine {

void exitProgram(uint8_t status) {
    host::writeFinalScreen();
    host::restoreTerminal();
    // What the screen shows is the run's verdict or its report: when it is
    // lost, the run has not done its job.
    if (!host::standardOutputWritten() && status == 0) status = 1;
    std::_Exit(status);
}

// The wide builds' pool (io/limits.hpp): every limit of the string services.
PoolMemory poolMemory() {
    alignas(8) static uint8_t arena[widePoolBytes];
    return PoolMemory{arena, widePoolBytes};
}

}  // namespace machine

bool host::standardOutputWritten() {
    if (fflush(stdout) == 0 && !ferror(stdout)) return true;
    fputs("outpost: write error\n", stderr);
    return false;
}
