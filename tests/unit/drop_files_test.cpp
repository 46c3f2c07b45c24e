// door.sys as boards really write it, through a whole launch run.
#include "tests/unit/harness.hpp"

namespace {

// A DOOR.SYS of the usual layout; lines past 19 as 52-line boards write them.
std::string boardDropFile(const std::string& port, const std::string& speed, const std::string& minutes, int lines,
                          const std::string& lineEnd = "\r\n", const std::string& trailer = "") {
    const char* layout[] = {"", "", "8", "1", "19200", "Y", "Y", "Y", "Y", "JOHN DOE", "SPRINGFIELD, IL",
                            "217 555-1212", "217 555-1212", "SECRET", "30", "12", "12/01/26", "2700", "",
                            "GR", "23", "Y", "1,2,3,4,5,6,7", "7", "12/31/99", "1", "Y", "0", "0", "0",
                            "999999", "12/22/26"};
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        std::string value = line == 1 ? port : line == 2 ? speed : line == 19 ? minutes
                            : line <= 32 ? layout[line - 1] : "X" + std::to_string(line);
        text += value + lineEnd;
    }
    // The trailer comes after the last line end, so an end marker given here stands at the start
    // of a line of its own.
    return text + trailer;
}

// The standard board, started in C:\HALBERD, with this drop file.
void boardWithDropFile(const std::string& name, const std::string& bytes) {
    boards::standardBoard();
    // The standard board has a DOOR.SYS of its own. It goes first, so that the run can find only
    // the file put here.
    fake::removeFile("C:\\HALBERD\\DOOR.SYS");
    fake::putFile("C:\\HALBERD\\" + name, bytes);
}

std::string withoutLine(const std::string& file, int line) {
    std::size_t start = 0;
    for (int at = 1; at < line; ++at) start = file.find("\r\n", start) + 2;
    return file.substr(0, start) + file.substr(file.find("\r\n", start) + 2);
}

// Passes over six CR LF ends and returns the seventh line without its own; that line is the one
// that starts the board program with the speed and minutes.
std::string scriptLine7(const std::string& script) {
    std::size_t start = 0;
    for (int line = 1; line < 7; ++line) start = script.find("\r\n", start) + 2;
    return script.substr(start, script.find("\r\n", start) - start);
}

TEST(DropFiles, RealBoardsFilesGiveTheirSpeedAndMinutes) {
    struct Case {
        const char* name;
        std::string file;
        std::string line7;
    } cases[] = {
        {"52 lines", boardDropFile("COM1:", "38400", "45", 52), "BBS /V /F38400 /T45"},
        {"31 lines", boardDropFile("COM2:", "2400", "10", 31), "BBS /V /F2400 /T10"},
        {"exactly 19 lines", boardDropFile("COM1:", "9600", "5", 19), "BBS /V /F9600 /T5"},
        {"19 lines, the last without CR LF", boardDropFile("COM1:", "9600", "5", 19).substr(0, boardDropFile("COM1:", "9600", "5", 19).size() - 2), "BBS /V /F9600 /T5"},
        {"a local login", boardDropFile("COM0:", "0", "60", 52), "BBS /V /F0 /T60"},
        {"a six-digit speed", boardDropFile("COM1:", "115200", "45", 52), "BBS /V /F115200 /T45"},
        {"padded values", boardDropFile("COM1:", " 38400 ", " 45 ", 52), "BBS /V /F 38400  /T 45 "},
        {"odd minutes", boardDropFile("COM1:", "14400", "86400", 52), "BBS /V /F14400 /T86400"},
        {"a line left out puts GR on line 19", withoutLine(boardDropFile("COM1:", "14400", "45", 52), 18), "BBS /V /F14400 /TGR"},
        {"an end marker after the last line", boardDropFile("COM1:", "28800", "30", 31, "\r\n", "\x1A"), "BBS /V /F28800 /T30"},
        {"an end marker after line 19", boardDropFile("COM1:", "28800", "30", 19, "\r\n", "\x1A" "garbage"), "BBS /V /F28800 /T30"},
        {"a tab inside a value", boardDropFile("COM1:", "38400\t", "4\t5", 52), "BBS /V /F38400\t /T4\t5"},
        {"empty speed and minutes", boardDropFile("COM1:", "", "", 52), "BBS /V /F /T"},
        {"binary bytes in the dropped lines", std::string("\0\xff\x80,\"", 5) + "\r\n" + boardDropFile("C", "1200", "3", 19).substr(3), "BBS /V /F1200 /T3"},
    };
    for (const Case& c : cases) {
        boardWithDropFile("door.sys", c.file);
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.status, 0) << c.name;
        EXPECT_EQ(scriptLine7(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT")), c.line7) << c.name;
    }
}

// A value that would end the batch line early (any control byte but a tab)
// or pipe and redirect (| < >) is refused before the directory changes, so no
// script is written and an earlier one stays.
TEST(DropFiles, ValuesThatWouldShapeTheBatchLineAreRefused) {
    struct Case {
        const char* name;
        // The NUL case gives its length, 6, since a plain literal would end at the NUL. The split
        // literals keep an escape from taking in the digits after it: "\0" "00" is a NUL and two
        // zeros, and "\x1b" "5" is an ESC and a 5.
        std::string speed, minutes;
        // Tells which value was refused: 375 for the speed, 385 for the minutes.
        int location;
    } cases[] = {
        {"an LF and a command in the speed", "38400\necho pwned> C:\\PWNED.TXT", "45", 375},
        {"an LF and a command in the minutes", "38400", "45\necho pwned> C:\\PWNED.TXT", 385},
        {"a pipe", "38400 | DEL *.*", "45", 375},
        {"a redirection out", "38400 > KEEP1.TXT", "45", 375},
        {"a redirection in", "38400", "45 < CON", 385},
        {"a NUL", std::string("384\0" "00", 6), "45", 375},
        {"an ESC", "38400", "4\x1b" "5", 385},
        {"a 1Fh, the last control byte", "38400\x1f", "45", 375},
        {"a lone LF and CR", "38400\n\r", "45", 375},
        {"both bad: the speed is checked first", "1|2", "3>4", 375},
    };
    // Put in the script's place before each run. Creating the file would empty it, so finding
    // these bytes again shows that it was not even opened for output.
    const std::string earlier = "EARLIER SCRIPT\r\n";
    for (const Case& c : cases) {
        boardWithDropFile("DOOR.SYS", boardDropFile("COM1:", c.speed, c.minutes, 52));
        fake::putFile("C:\\HALBERD2\\OUTPOST.BAT", earlier);
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.error, 13) << c.name;
        EXPECT_EQ(outcome.status, 13) << c.name;
        EXPECT_EQ(outcome.location, c.location) << c.name;
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT"), earlier) << c.name;
        EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD") << c.name;
        // A speed is refused while door.sys is still being read, so the end of the run has to
        // close that channel.
        EXPECT_EQ(fake::openHandles(), 0) << c.name;
    }
}

// The first byte of a value is checked as every other one: a value that
// starts with a redirection or a control byte is refused as well, in either line.
TEST(DropFiles, AValueWhoseFirstByteWouldShapeTheBatchLineIsRefused) {
    // An array of chars rather than a string, so the NUL is one of the seven bytes tried and ends
    // nothing.
    const char firstBytes[] = {'>', '|', '<', '\0', '\x01', '\x1b', '\x1f'};
    for (char first : firstBytes) {
        // Built as a string of one byte, so that a NUL counts as a byte and the text after it is
        // kept.
        const std::string value = std::string(1, first) + "C:\\AUTOEXEC.BAT";
        struct Case {
            std::string speed, minutes;
            int location;
        } cases[] = {{value, "45", 375}, {"38400", value, 385}};
        for (const Case& c : cases) {
            // The byte is shown by its number, because most of these cannot be printed.
            const std::string name = "first byte " + std::to_string(static_cast<unsigned char>(first)) + " at " +
                                     std::to_string(c.location);
            boardWithDropFile("DOOR.SYS", boardDropFile("COM1:", c.speed, c.minutes, 52));
            Outcome outcome = runWholeProgram();
            EXPECT_EQ(outcome.status, 13) << name;
            EXPECT_EQ(outcome.location, c.location) << name;
            // No earlier script is put down here, so the file must not come into being at all.
            EXPECT_FALSE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << name;
            EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD") << name;
        }
    }
}

TEST(DropFiles, ShortOrLfOnlyFilesAreRefused) {
    std::string longLine(600, 'L');
    struct Case {
        const char* name;
        std::string file;
        int location;
    } cases[] = {
        // Read as one long line: 255 bytes a value, so a short file ends at line 2.
        {"31 lines ended by LF alone", boardDropFile("COM1:", "38400", "45", 31, "\n"), 370},
        // Enough LF-only lines that a 255-byte value holds LFs: refused as unsafe, 13.
        {"90 lines ended by LF alone", boardDropFile("COM1:", "38400", "45", 90, "\n"), 375},
        {"18 lines", boardDropFile("COM1:", "38400", "45", 18), 380},
        {"an end marker on line 10", boardDropFile("COM1:", "38400", "45", 9, "\r\n", "\x1A") + boardDropFile("A", "B", "C", 20), 380},
        {"one 600-byte line", longLine, 380},
        {"only an end marker", "\x1A", 360},
    };
    for (const Case& c : cases) {
        boardWithDropFile("DOOR.SYS", c.file);
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.error, c.location == 375 ? 13 : 62) << c.name;
        EXPECT_EQ(outcome.location, c.location) << c.name;
        EXPECT_FALSE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << c.name;
    }
}

TEST(DropFiles, AHugeFileIsReadOnlyAsFarAsLine19) {
    boardWithDropFile("DOOR.SYS", boardDropFile("COM1:", "2400", "9", 19) + std::string(10 << 20, 'z'));
    EXPECT_EQ(runWholeProgram().status, 0);
    int reads = 0;
    // rfind at position 0 matches only at the start of the call's text, so this adds 1 for each
    // call that begins with "read" and 0 for the others.
    for (const std::string& call : fake::calls()) reads += call.rfind("read", 0) == 0;
    EXPECT_LE(reads, 1 + 3);  // the config, then door.sys up to line 19 and no further
}

}  // namespace
