// The first run: the dialogue on screen, the configuration file written, and
// the run after it.
#include "tests/unit/harness.hpp"

namespace {

// Runs the program without a usable configuration, types the answers ahead and checks the
// dialogue, the stored file and the way a failure ends the run. firstRun builds the machine and
// queues the keys; a test that needs a special file, colour or disk size adds it afterwards and
// then starts the whole program. The prompts are kept here as separate texts so that the rows can
// be compared with and without an answer.
const char* prompt1 = "Path to your HALBERD directory (default=C:\\HALBERD): ";
const char* prompt2 = "Path to your OUTPOST directory (Default=C:\\HALBERD2): ";
const char* prompt3 = "The name of the batchfile that calls up BBS.EXE in the Main board";

// The text must not be longer than the width: the subtraction is unsigned, so a longer text would
// ask for a huge string and throw.
std::string padded(const std::string& text, int width = 80) { return text + std::string(width - text.size(), ' '); }

void firstRun(const std::string& keys, uint8_t columns = 80) {
    fake::reset();
    fake::addFolder("C:\\HALBERD");
    fake::setCurrentDirectory("C:\\HALBERD");
    // The cursor starts on row 12, so a dialogue that begins on row 0 shows that the screen was
    // cleared first.
    fake::setDisplay(columns, 12, 0);
    fake::typeText(keys);
}

TEST(SetupMode, ShowsTheDialogueAndStoresTheThreeAnswers) {
    firstRun("C:\\BBS\rC:\\BBS2\rGO.BAT\r");
    Outcome outcome = runWholeProgram();
    EXPECT_EQ(outcome.status, 0);
    const std::string rows[] = {
        "To set up OUTPOST,V4.1 I only need three pieces of information:", "",
        std::string(prompt1) + "C:\\BBS", std::string(prompt2) + "C:\\BBS2", std::string(prompt3) + "GO.BAT", "",
        "You are now ready to use OUTPOST.", "", "Your calling BAT file should have two lines:", "OUTPOST",
        "OUTPOST.BAT", "", "That's all there is to it!"};
    for (int row = 0; row < 13; ++row) EXPECT_EQ(fake::screenRow(row), padded(rows[row])) << row;
    for (int row = 13; row < 25; ++row) EXPECT_EQ(fake::screenRow(row), padded("")) << row;
    // The upper byte of a cell is its colour. The check stops at the first wrong cell instead of
    // reporting up to 2000 of them.
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) ASSERT_EQ(fake::cell(row, column) >> 8, 0x07);
    EXPECT_EQ(fake::cursorRow(), 13);
    EXPECT_EQ(fake::cursorColumn(), 0);
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), dosLines({"C:\\BBS", "C:\\BBS2", "GO.BAT"}));
    EXPECT_FALSE(fake::hasFile("C:\\HALBERD\\OUTPOST.BAT"));
    EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD");
    // No key is left over, so the dialogue read three answers and did not wait for another key at
    // its end.
    EXPECT_EQ(fake::keysLeft(), 0u);
}

// A default replaces an answer of length 0 and nothing else; one blank is already an answer. The
// third answer has no default and is stored as an empty line. Commas and quotes go into the file
// as typed, with nothing added around them.
TEST(SetupMode, DefaultsForEmptyAnswersOnlyAndNeverShown) {
    struct Case {
        const char* name;
        std::string keys;
        std::string file;
    } cases[] = {
        {"Enter alone three times", "\r\r\r", dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""})},
        {"blanks are not empty", "  \r \r \r", dosLines({"  ", " ", " "})},
        {"the shortest file", "A\rB\r\r", dosLines({"A", "B", ""})},
        {"answers kept as typed", " C:\\A,B \r\"Q\"\rX Y\r", dosLines({" C:\\A,B ", "\"Q\"", "X Y"})},
    };
    for (const Case& c : cases) {
        firstRun(c.keys);
        EXPECT_EQ(runWholeProgram().status, 0) << c.name;
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), c.file) << c.name;
    }
    firstRun("\r\r\r");
    (void)runWholeProgram();
    // The stored default is not echoed: after a bare Enter the row ends with the prompt.
    EXPECT_EQ(fake::screenRow(2), padded(prompt1));
    EXPECT_EQ(fake::screenRow(3), padded(prompt2));
}

TEST(SetupMode, ReplacesAFileOfOneByteAndTheNextStartIsALaunchRun) {
    firstRun("A\rB\r\r");
    fake::putFile("C:\\HALBERD\\OUTPOST.CFG", "x");
    EXPECT_EQ(runWholeProgram().status, 0);
    // "A", "B" and an empty line with their CR LFs make 3 + 3 + 2 = 8 bytes, enough for the next
    // start to launch.
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG").size(), 8u);
    // The drop file is read before the change of folder, so without it the run would stop at 350
    // and not reach 400.
    fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFile("2400", "45"));
    Outcome launch = runWholeProgram();  // boardDir "B" does not exist
    EXPECT_EQ(launch.error, 76);
    EXPECT_EQ(launch.location, 400);
}

TEST(SetupMode, WrapsThePromptsOn40Columns) {
    firstRun("\r\rGO\r", 40);
    EXPECT_EQ(runWholeProgram().status, 0);
    std::string first = "To set up OUTPOST,V4.1 I only need three pieces of information:";
    // Longer than the line: it starts on a fresh line, even from column 1.
    EXPECT_EQ(fake::screenRow(0), padded("", 40));
    // The 63 characters split into 40 and 23. The first prompt breaks the same way after
    // "(default=".
    EXPECT_EQ(fake::screenRow(1), first.substr(0, 40));
    EXPECT_EQ(fake::screenRow(2), padded(first.substr(40), 40));
    EXPECT_EQ(fake::screenRow(3), padded("", 40));
    EXPECT_EQ(fake::screenRow(4), std::string(prompt1).substr(0, 40));
    EXPECT_EQ(fake::screenRow(5), padded(std::string(prompt1).substr(40), 40));
}

TEST(SetupMode, AFullDiskStopsAfterTheInstructionsAndKeepsTheLinesWritten) {
    firstRun("C:\\BBS\rC:\\BBS2\rGO.BAT\r");
    // Ten bytes hold the first answer with its line end, 8 bytes, and two of the second, so the
    // third item written comes short.
    fake::setFreeBytes(10);
    Outcome outcome = runWholeProgram();
    EXPECT_EQ(outcome.error, 61);
    EXPECT_EQ(outcome.location, 180);
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), "C:\\BBS\r\nC:");
    EXPECT_EQ(fake::screenRow(12), padded("That's all there is to it!"));
    EXPECT_EQ(fake::screenRow(13), padded(""));  // the report starts a fresh line even from column 1
    EXPECT_EQ(fake::screenRow(14).substr(0, 26), "Error 61  at pgm-ctr: 180 ");
}

TEST(SetupMode, AFullDiskAtEveryByteOfTheConfig) {
    const std::string config = dosLines({"C:\\BBS", "C:\\BBS2", "GO.BAT"});
    const std::size_t ends[] = {6, 8, 15, 17, 23, 25};  // each item and line end in writing order
    for (std::size_t k = 0; k <= config.size(); ++k) {
        firstRun("C:\\BBS\rC:\\BBS2\rGO.BAT\r");
        fake::setFreeBytes(static_cast<int64_t>(k));
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), config.substr(0, k)) << k;
        // With room for all 25 bytes the run succeeds. Leaving the pass here also keeps the search
        // below from running past the last end.
        if (k == config.size()) {
            EXPECT_EQ(outcome.status, 0);
            continue;
        }
        // Looks for the first item that ends beyond k. For k = 8 the ends 6 and 8 are passed and
        // 15 is not, so piece is 2 and the location 160 + 20 = 180.
        int piece = 0;
        while (ends[piece] <= k) ++piece;
        EXPECT_EQ(outcome.error, 61) << k;
        EXPECT_EQ(outcome.location, 160 + 10 * piece) << k;
    }
}

TEST(SetupMode, AReadOnlyConfigStopsAtTheProbeBeforeTheScreenIsCleared) {
    firstRun("\r\r\r");
    fake::fillScreen('.', 0x07);
    fake::putFile("C:\\HALBERD\\OUTPOST.CFG", "", true);
    Outcome outcome = runWholeProgram();
    EXPECT_EQ(outcome.error, 75);
    EXPECT_EQ(outcome.location, 10);
    EXPECT_EQ(fake::screenRow(0), std::string(80, '.'));
    // The three Enters are still waiting, so the run ended before it asked its first question.
    EXPECT_EQ(fake::keysLeft(), 3u);
}

}  // namespace
