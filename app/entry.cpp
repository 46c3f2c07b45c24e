// The entry: /? asks for the usage screen and /CHECK for the check of the
// installation; otherwise the configuration file's length alone chooses the
// mode. More than 1 byte is a configured board (launch mode), else a first
// run (setup).
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/command_tail.hpp"
#include "io/file_channel.hpp"

void runOutpost() {
    startProgram();
    TailRequest request = requestOfTail();
    if (request == TailRequest::help) runHelp();
    if (request == TailRequest::check) runCheckMode();
    openChannel(text("outpost.cfg"), text("r"), channelRecordLength, onlyChannel, stepProbeOpen);
    if (channelLength(onlyChannel, stepProbeLength) > 1) {
        closeAll(stepProbeCloseForLaunch);
        runLaunchMode();
    }
    closeAll(stepProbeCloseForSetup);
    runSetupMode();
}

void runLaunchMode() { writeLaunchScript(readLaunchInputs()); }
