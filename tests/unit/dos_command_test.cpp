// The DOS command line and path model: each line and path split into the
// parts DOS itself takes from it, written out by hand from DOS's rules.
#include <gtest/gtest.h>

#include <string>

#include "app/dos_command.hpp"

namespace {

// Copies by length, so the view needs no NUL at its end, and EXPECT_EQ then compares contents
// rather than pointers.
std::string str(TextView view) { return std::string(view.bytes, view.length); }
// The view borrows the string's own buffer, so the string must outlive it. The length is cut to 16
// bits, which holds texts up to 65535 bytes.
TextView view(const std::string& text) { return TextView{text.data(), static_cast<uint16_t>(text.size())}; }

// The last separator ends the folder and the last dot after it starts the extension, so "A.B.C"
// gives "A.B" and ".C", while ".." stays whole as a name. Only a letter before the colon makes a
// drive: in "1:\X" the "1:\" counts as folder.
TEST(DosCommand, PathsSplitIntoDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        // '\0' stands for a path that names no drive. A letter comes back upper-cased, so
        // "d:bbs.com" expects 'D'.
        char drive;
        // Keeps its closing separator, either slash: "BIN/GO.BAT" gives "BIN/", and "\HALBERD"
        // gives "\" with HALBERD as the name.
        const char* folder;
        const char* name;
        // Keeps its dot, which tells "HALBERD." (extension ".") from "HALBERD" (none). A dot in a
        // folder, as in "C:\V1.0\BBS", does not count.
        const char* extension;
    } cases[] = {
        {"C:\\HALBERD\\STARTBBS.BAT", 'C', "\\HALBERD\\", "STARTBBS", ".BAT"},
        {"startbbs", '\0', "", "startbbs", ""},
        {"d:bbs.com", 'D', "", "bbs", ".com"},
        {"C:", 'C', "", "", ""},
        {"\\HALBERD", '\0', "\\", "HALBERD", ""},
        {"C:\\", 'C', "\\", "", ""},
        {"BIN/GO.BAT", '\0', "BIN/", "GO", ".BAT"},
        {"..", '\0', "", "..", ""},
        {"C:\\BBS\\..", 'C', "\\BBS\\", "..", ""},
        {"A.B.C", '\0', "", "A.B", ".C"},
        {"HALBERD.", '\0', "", "HALBERD", "."},
        {"C:\\V1.0\\BBS", 'C', "\\V1.0\\", "BBS", ""},
        {"1:\\X", '\0', "1:\\", "X", ""},
        {"", '\0', "", "", ""},
    };
    for (const Case& c : cases) {
        // A named string, because a temporary would be gone before the parts are compared below.
        std::string path = c.path;
        DosPath parts = parseDosPath(view(path));
        EXPECT_EQ(parts.drive, c.drive) << c.path;
        EXPECT_EQ(str(parts.folder), c.folder) << c.path;
        EXPECT_EQ(str(parts.name), c.name) << c.path;
        EXPECT_EQ(str(parts.extension), c.extension) << c.path;
    }
}

// The second argument is what comes back when the path names no drive. Both a letter and a colon
// are needed, so "C" alone and "1:\X" give '?'.
TEST(DosCommand, DriveOfAPathIsItsLetterUpperCased) {
    EXPECT_EQ(driveOf(text("d:\\X"), '?'), 'D');
    EXPECT_EQ(driveOf(text("Z:"), '?'), 'Z');
    EXPECT_EQ(driveOf(text("\\X"), '?'), '?');
    EXPECT_EQ(driveOf(text("1:\\X"), '?'), '?');
    EXPECT_EQ(driveOf(text("C"), '?'), '?');
}

TEST(DosCommand, LinesSplitAsTheInterpreterSplitsThem) {
    using K = CommandKind;
    struct Case {
        const char* line;
        // An internal command is known by its whole word: "DIRT" is not DIR. The word may end
        // without a blank, so "CD\HALBERD" and "CD.." are changeDir, yet "OUTPOST.BAT" stays one
        // external word.
        K kind;
        // Keeps the case it was typed in, without the blanks, '@' or "=,;" before it. For a label
        // it is the name after the colon, up to a blank.
        const char* word;
        // What follows the word, byte for byte with its blanks. A label has none: " here" after
        // ":FAILED" appears in no field.
        const char* tail;
        // The first piece of the tail, without the blanks before it. It ends at a blank or '=', so
        // " PATH=C:\DOS" gives "PATH"; a redirection gives none, and GOTO's loses its leading
        // colon.
        const char* argument;
    } cases[] = {
        {"BBS /V /F38400 /T45", K::external, "BBS", " /V /F38400 /T45", "/V"},
        {"BBS/V", K::external, "BBS", "/V", "/V"},
        {"  @startbbs.bat", K::external, "startbbs.bat", "", ""},
        {"C:\\HALBERD\\OUTPOST.COM /X", K::external, "C:\\HALBERD\\OUTPOST.COM", " /X", "/X"},
        {"OUTPOST.BAT", K::external, "OUTPOST.BAT", "", ""},
        {"OUTPOSTS", K::external, "OUTPOSTS", "", ""},
        {"DIRT", K::external, "DIRT", "", ""},
        {"BBS>NUL", K::external, "BBS", ">NUL", ""},
        {"=,;BBS", K::external, "BBS", "", ""},
        {"", K::nothing, "", "", ""},
        {" \t@ ", K::nothing, "", "", ""},
        {":end", K::label, "end", "", ""},
        {":@start", K::label, "@start", "", ""},  // '@' is passed over before the command word alone
        {"GOTO @start", K::goTo, "GOTO", " @start", "@start"},
        {"CD @HALBERD", K::changeDir, "CD", " @HALBERD", "@HALBERD"},
        {"  :FAILED here", K::label, "FAILED", "", ""},
        {"C:", K::drive, "C:", "", ""},
        {"d:  ", K::drive, "d:", "  ", ""},
        {"CD \\HALBERD", K::changeDir, "CD", " \\HALBERD", "\\HALBERD"},
        {"cd C:\\HALBERD2", K::changeDir, "cd", " C:\\HALBERD2", "C:\\HALBERD2"},
        {"CD\\HALBERD", K::changeDir, "CD", "\\HALBERD", "\\HALBERD"},
        {"CD..", K::changeDir, "CD", "..", ".."},
        {"chdir C:", K::changeDir, "chdir", " C:", "C:"},
        {"CD", K::changeDir, "CD", "", ""},
        {"CALL STARTBBS.BAT", K::call, "CALL", " STARTBBS.BAT", "STARTBBS.BAT"},
        {"@call handover", K::call, "call", " handover", "handover"},
        {"LH C:\\DOS\\MOUSE", K::loadHigh, "LH", " C:\\DOS\\MOUSE", "C:\\DOS\\MOUSE"},
        {"GOTO end", K::goTo, "GOTO", " end", "end"},
        {"goto :failed", K::goTo, "goto", " :failed", "failed"},
        {"IF ERRORLEVEL 1 GOTO failed", K::ifLine, "IF", " ERRORLEVEL 1 GOTO failed", "ERRORLEVEL"},
        {"if exist door.bat door", K::ifLine, "if", " exist door.bat door", "exist"},
        {"EXIT", K::exit, "EXIT", "", ""},
        {"ECHO OFF", K::internal, "ECHO", " OFF", "OFF"},
        {"@ECHO.", K::internal, "ECHO", ".", "."},
        {"SET PATH=C:\\DOS", K::internal, "SET", " PATH=C:\\DOS", "PATH"},
        {"rem BBS", K::internal, "rem", " BBS", "BBS"},
        {"cls", K::internal, "cls", "", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        CommandLine command = parseCommandLine(view(line));
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(str(command.word), c.word) << c.line;
        EXPECT_EQ(str(command.tail), c.tail) << c.line;
        EXPECT_EQ(str(command.argument), c.argument) << c.line;
    }
}

}  // namespace
