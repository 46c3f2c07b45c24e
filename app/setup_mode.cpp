// The first-run dialogue: three questions, the instructions for the calling
// batch file, then OUTPOST.CFG with the three answers as its lines.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/console.hpp"
#include "io/file_channel.hpp"
#include "io/text_record.hpp"

namespace {

// The two flags leave out the "? ", since a prompt carries its own ending, and keep the line break
// after Enter.
StringValue ask(TextView prompt, Location at) { return promptedLineInput(prompt, true, false, at); }

// An empty answer (length 0, not blanks) takes the default.
void applyDefault(StringValue& answer, TextView fallback, Location at) {
    if (answer.length() == 0) answer = copyString(fallback, at);
}

// The value and its line end have separate locations, so a report tells which of the two writes
// failed.
void writeConfigLine(TextView value, Location item, Location end) {
    writeItem(onlyChannel, value, item);
    endLine(onlyChannel, end);
}

}  // namespace

void runSetupMode() {
    clearScreen();
    printLine(text("To set up OUTPOST,V4.1 I only need three pieces of information:"));
    printNewline();
    // The three questions, each with its default and the steps of its answer and of
    // its default; the last has none, and an empty default keeps an empty answer.
    struct Question {
        TextView prompt;
        TextView fallback;
        Location asked;
        Location defaulted;
    };
    static constexpr Question questions[] = {
        {text("Path to your HALBERD directory (default=C:\\HALBERD): "), text("C:\\HALBERD"), stepAskMainDir,
         stepDefaultMainDir},
        {text("Path to your OUTPOST directory (Default=C:\\HALBERD2): "), text("C:\\HALBERD2"), stepAskBoardDir,
         stepDefaultBoardDir},
        {text("The name of the batchfile that calls up BBS.EXE in the Main board"), text(""), stepAskCallerBatch,
         stepAskCallerBatch}};
    StringValue answers[3];
    for (uint8_t i = 0; i < 3; ++i) {
        answers[i] = ask(questions[i].prompt, questions[i].asked);
        applyDefault(answers[i], questions[i].fallback, questions[i].defaulted);
    }
    printNewline();
    printLine(text("You are now ready to use OUTPOST."));
    printNewline();
    printLine(text("Your calling BAT file should have two lines:"));
    printLine(text("OUTPOST"));
    printLine(text("OUTPOST.BAT"));
    printNewline();
    printLine(text("That's all there is to it!"));

    openChannel(text("OUTPOST.CFG"), text("o"), channelRecordLength, onlyChannel, stepConfigCreate);
    // Each answer on a line of its own, with the steps of its write and of its line's end.
    static constexpr Location steps[][2] = {{stepConfigWriteMainDir, stepConfigEndMainDir},
                                            {stepConfigWriteBoardDir, stepConfigEndBoardDir},
                                            {stepConfigWriteCallerBatch, stepConfigEndCallerBatch}};
    for (uint8_t i = 0; i < 3; ++i) writeConfigLine(answers[i].view(), steps[i][0], steps[i][1]);
    closeAll(stepConfigClose);
    endProgram();
}
