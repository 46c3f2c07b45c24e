// The first half of launch mode: the three configuration values, then the
// caller's connection speed (line 2) and minutes left (line 19) of door.sys.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "fail/run_error.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

// door.sys's line of the minutes; lines 1 and 3 to 18 are passed over, none of them kept.
constexpr int minutesLine = 19;

// The drop file is written by the board from what a caller did, and its two
// values go into a batch line: a control byte (an LF ends the line there) or
// | < > (pipes and redirection) would let it add or redirect a command.
void requireInertValue(TextView value, Location at) {
    for (uint16_t i = 0; i < value.length; ++i) {
        uint8_t byte = static_cast<uint8_t>(value.bytes[i]);
        // (byte | 2) == '>' holds for '<' and '>' alone.
        if ((byte < 0x20 && byte != '\t') || byte == '|' || (byte | 2) == '>') runError(errorUnsafeDropValue, at);
    }
}

// MS-DOS's kernel and COMMAND.COM refuse a folder that ends in '\' (error 3),
// and every DOS takes it without: the launch's change of folder and its CD
// lines drop it. A root's ("C:\", "\") stays.
void dropTrailingBackslash(StringValue& folder) {
    TextView name = folder.view();
    if (name.length >= 2 && name.bytes[name.length - 1] == '\\' && name.bytes[name.length - 2] != ':')
        folder.cutTo(name.length - 1);
}

}  // namespace

void readConfigValues(LaunchInputs& inputs) {
    openChannel(text("OUTPOST.CFG"), text("i"), channelRecordLength, onlyChannel, stepConfigOpen);
    inputs.mainDir = readField(onlyChannel, stepReadMainDir);
    dropTrailingBackslash(inputs.mainDir);
    inputs.boardDir = readField(onlyChannel, stepReadBoardDir);
    dropTrailingBackslash(inputs.boardDir);
    inputs.callerBatch = readField(onlyChannel, stepReadCallerBatch);
    closeAll(stepConfigCloseRead);
}

void readDropFileValues(LaunchInputs& inputs) {
    openChannel(text("door.sys"), text("i"), channelRecordLength, onlyChannel, stepDropFileOpen);
    skipLines(onlyChannel, 1, stepDropFileLine1);
    inputs.baudText = readLine(onlyChannel, stepDropFileSpeed);
    requireInertValue(inputs.baudText.view(), stepCheckSpeed);
    skipLines(onlyChannel, minutesLine - 3, stepDropFileLines3To19);
    inputs.minutesText = readLine(onlyChannel, stepDropFileLines3To19);
    requireInertValue(inputs.minutesText.view(), stepCheckMinutes);
    closeAll(stepDropFileClose);
}

LaunchInputs readLaunchInputs() {
    LaunchInputs inputs;
    readConfigValues(inputs);
    readDropFileValues(inputs);
    return inputs;
}
