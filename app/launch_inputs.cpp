// The first half of launch mode: the three configuration values, then the
// caller's connection speed (line 2) and minutes left (line 19) of door.sys.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {
constexpr int dropFileLinesAfterSpeed = 17;  // lines 3 to 19
}  // namespace

LaunchInputs readLaunchInputs() {
    LaunchInputs inputs;
    openChannel(text("OUTPOST.CFG"), text("i"), channelRecordLength, onlyChannel, stepConfigOpen);
    inputs.mainDir = readField(onlyChannel, stepReadMainDir);
    inputs.boardDir = readField(onlyChannel, stepReadBoardDir);
    inputs.callerBatch = readField(onlyChannel, stepReadCallerBatch);
    closeAll(stepConfigCloseRead);

    openChannel(text("door.sys"), text("i"), channelRecordLength, onlyChannel, stepDropFileOpen);
    inputs.minutesText = readLine(onlyChannel, stepDropFileLine1);
    inputs.baudText = readLine(onlyChannel, stepDropFileSpeed);
    for (int line = 0; line < dropFileLinesAfterSpeed; ++line)
        inputs.minutesText = readLine(onlyChannel, stepDropFileLines3To19);
    closeAll(stepDropFileClose);
    return inputs;
}
