// The first-run dialogue: three questions, the instructions for the calling
// batch file, then OUTPOST.CFG with the three answers as its lines.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/console.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

StringValue ask(TextView prompt, Location at) { return promptedLineInput(prompt, true, false, at); }

// An empty answer (length 0, not blanks) takes the default.
void applyDefault(StringValue& answer, TextView fallback, Location at) {
    if (answer.length() == 0) answer = copyString(fallback, at);
}

void writeConfigLine(TextView value, Location item, Location end) {
    writeItem(onlyChannel, value, item);
    endLine(onlyChannel, end);
}

}  // namespace

void runSetupMode() {
    clearScreen();
    printLine(text("To set up OUTPOST,V4.1 I only need three pieces of information:"));
    printNewline();
    StringValue mainDir = ask(text("Path to your HALBERD directory (default=C:\\HALBERD): "), stepAskMainDir);
    applyDefault(mainDir, text("C:\\HALBERD"), stepDefaultMainDir);
    StringValue boardDir = ask(text("Path to your OUTPOST directory (Default=C:\\HALBERD2): "), stepAskBoardDir);
    applyDefault(boardDir, text("C:\\HALBERD2"), stepDefaultBoardDir);
    StringValue callerBatch =
        ask(text("The name of the batchfile that calls up BBS.EXE in the Main board"), stepAskCallerBatch);
    printNewline();
    printLine(text("You are now ready to use OUTPOST."));
    printNewline();
    printLine(text("Your calling BAT file should have two lines:"));
    printLine(text("OUTPOST"));
    printLine(text("OUTPOST.BAT"));
    printNewline();
    printLine(text("That's all there is to it!"));

    openChannel(text("OUTPOST.CFG"), text("o"), channelRecordLength, onlyChannel, stepConfigCreate);
    writeConfigLine(mainDir.view(), stepConfigWriteMainDir, stepConfigEndMainDir);
    writeConfigLine(boardDir.view(), stepConfigWriteBoardDir, stepConfigEndBoardDir);
    writeConfigLine(callerBatch.view(), stepConfigWriteCallerBatch, stepConfigEndCallerBatch);
    closeAll(stepConfigClose);
    endProgram();
}
