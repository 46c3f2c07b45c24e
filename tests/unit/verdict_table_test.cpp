// OUTPOST /CHECK on the test machine over the one table of installs whose
// verdict is proven against the real hand-over on FreeDOS and MS-DOS
// (tests/freedos/verdict_installs.txt, or the file VERDICT_TABLE names;
// VERDICT_ONLY picks rows by a regular expression). Each install is built on
// the test machine as the DOS runners build it, checked as FreeDOS, as
// MS-DOS 4.00 and as Linux, and each time the report's verdict lines must be
// exactly the table's, the status 0 exactly when the hand-over on that DOS was
// good, and nothing on the disk changed.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/unit/harness.hpp"

namespace {

struct Row {
    std::string name;
    std::string outcome;       // on FreeDOS
    std::string msdosOutcome;  // on MS-DOS 4.00
    std::vector<std::string> steps;
    std::vector<std::pair<std::string, std::string>> prints;  // kind ("" for every DOS), line
};

std::vector<Row> readTable(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "the table " << path;
    std::vector<Row> rows;
    std::string line;
    bool inside = false;  // the steps of an install run up to a blank line
    while (std::getline(in, line)) {
        if (line.rfind("install ", 0) == 0) {
            std::istringstream words(line);
            Row row;
            std::string verb;
            words >> verb >> row.name >> row.outcome >> row.msdosOutcome;
            if (row.msdosOutcome.empty()) row.msdosOutcome = row.outcome;
            rows.push_back(row);
            inside = true;
        } else if (line.empty() || line[0] != ' ') {
            inside = false;
        } else if (inside && line.rfind("  ", 0) == 0) {
            std::string step = line.substr(2);
            std::string verb = step.substr(0, step.find(' '));
            if (verb.rfind("prints", 0) == 0) {
                std::string kind = verb == "prints" ? "" : verb.substr(7);
                rows.back().prints.push_back({kind, step.substr(verb.size() + 1)});
            } else {
                rows.back().steps.push_back(step);
            }
        }
    }
    return rows;
}

// A field of a step: <sp> a blank, <empty> nothing, <N*C> N bytes C.
std::string field(std::string text) {
    static const std::regex repeat("<([0-9]+)\\*(.)>");
    std::smatch match;
    while (std::regex_search(text, match, repeat))
        text = match.prefix().str() + std::string(std::stoul(match[1].str()), match[2].str()[0]) + match.suffix().str();
    for (std::size_t at; (at = text.find("<sp>")) != std::string::npos;) text.replace(at, 4, " ");
    return text == "<empty>" ? "" : text;
}

std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(" | ", from)) != std::string::npos; from = at + 3)
        parts.push_back(field(text.substr(from, at - from)));
    parts.push_back(field(text.substr(from)));
    return parts;
}

// A raw step's file: its parts (split at " | ") joined, no line end added;
// <cr> a CR, <lf> an LF, <eof> a Ctrl-Z, <sp> a blank, <empty> nothing, and
// <N*X> N times X (a byte, or one of the first four).
std::string rawBytes(const std::string& text) {
    static const std::regex piece("<([0-9]+)\\*(<cr>|<lf>|<eof>|<sp>|.)>|<cr>|<lf>|<eof>|<sp>|<empty>| \\| |[\\s\\S]");
    auto byte = [](const std::string& name) {
        return name == "<cr>" ? std::string("\r") : name == "<lf>" ? std::string("\n") : name == "<eof>" ? std::string("\x1a")
               : name == "<sp>" ? std::string(" ") : name == "<empty>" || name == " | " ? std::string() : name;
    };
    std::string bytes;
    for (std::sregex_iterator at(text.begin(), text.end(), piece), end; at != end; ++at) {
        const std::smatch& match = *at;
        if (match[1].matched) {
            const std::string one = byte(match[2].str());
            for (unsigned long i = std::stoul(match[1].str()); i > 0; --i) bytes += one;
        } else {
            bytes += byte(match[0].str());
        }
    }
    return bytes;
}

std::string lines(const std::vector<std::string>& parts, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < parts.size(); ++i) text += parts[i] + "\r\n";
    return text;
}

void put(const std::string& path, const std::string& bytes) {
    fake::addFolder(path.substr(0, path.rfind('\\')));
    fake::putFile(path, bytes);
}

// The install as tests/freedos/verdict_installs.sh builds it; the folder the
// hand-over starts from made current, the PATH set.
void build(const Row& row) {
    fake::reset();
    fake::setCommandTail(" /CHECK");
    std::string start, path = ".";
    const std::string door = dropFile("38400", "45");
    for (const std::string& step : row.steps) {
        std::string verb = step.substr(0, step.find(' '));
        std::string rest = step.size() > verb.size() ? step.substr(verb.size() + 1) : "";
        if (verb == "base") {
            std::string main = rest.substr(0, rest.find(' ')), board = rest.substr(rest.find(' ') + 1);
            std::string drive = main.substr(0, 2), folder = main.substr(2);
            put(main + "\\OUTPOST.COM", "OUTPOST");
            put(main + "\\OUTPOST.CFG", lines({main, board, "STARTBBS.BAT"}, 0));
            put(main + "\\HANDOVER.BAT", lines({"@ECHO OFF", drive, "CD " + folder, "OUTPOST", "IF ERRORLEVEL 1 GOTO failed",
                                                "OUTPOST.BAT", ":failed", drive, "CD " + folder, "STARTBBS.BAT"},
                                               0));
            put(main + "\\STARTBBS.BAT", lines({"@ECHO OFF", drive, "CD " + folder, "BBS"}, 0));
            put(main + "\\BBS.COM", "board MAIN");
            put(board + "\\BBS.COM", "board SECOND");
            put(main + "\\DOOR.SYS", door);
            start = main;
        } else if (verb == "start") {
            put(rest + "\\DOOR.SYS", door);
            start = rest;
        } else if (verb == "path") {
            path = rest;
        } else if (verb == "cfg") {
            put(start + "\\OUTPOST.CFG", lines(fields(rest), 0));
        } else if (verb == "bat" || verb == "batlf") {
            std::vector<std::string> parts = fields(rest);
            std::string text = lines(parts, 1);
            if (verb == "batlf")
                for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
            put(parts[0], text);
        } else if (verb == "raw") {
            std::size_t split = rest.find(" | ");
            put(rest.substr(0, split), rawBytes(split == std::string::npos ? "" : rest.substr(split + 3)));
        } else if (verb == "board") {
            put(rest.substr(0, rest.find(' ')), "board " + rest.substr(rest.find(' ') + 1));
        } else if (verb == "outpost") {
            put(rest + "\\OUTPOST.COM", "OUTPOST");
        } else if (verb == "rm") {
            fake::removeFile(rest);
        } else if (verb == "md") {
            fake::addFolder(rest);
        } else if (verb == "readonly") {
            fake::putFile(rest, fake::fileBytes(rest), true);
        } else if (verb != "empty-floppy-b") {  // this machine has no drive B:
            EXPECT_EQ(verb, "second") << row.name << ": no step [" << step << "]";
        }
    }
    fake::setCurrentDirectory(start);
    fake::setSearchPath(path);
}

// The report's verdict lines: each "Trap: " line, then "Traps found." or
// "No trap found.", each a row of the screen without its trailing blanks.
std::vector<std::string> verdictLines() {
    std::vector<std::string> verdict;
    for (int row = 0; row < 25; ++row) {
        std::string line = fake::screenRow(row);
        std::size_t end = line.find_last_not_of(std::string(" \0", 2));
        line = end == std::string::npos ? "" : line.substr(0, end + 1);
        bool condition = line.rfind("  if ", 0) == 0 &&
                         (line.size() > 6 && (line.substr(line.size() - 6) == " holds" || line.substr(line.size() - 6) == " fails"));
        if (line.rfind("Trap: ", 0) == 0 || condition || line == "Traps found." || line == "No trap found.")
            verdict.push_back(line);
    }
    return verdict;
}

// Whether there are traps and each holds only on a way of the IFs the check
// cannot decide, shown under it: a good hand-over took another way.
bool onlyConditionalTraps(const std::vector<std::string>& verdict) {
    bool any = false;
    for (std::size_t i = 0; i < verdict.size(); ++i) {
        if (verdict[i].rfind("Trap: ", 0) != 0) continue;
        if (i + 1 == verdict.size() || verdict[i + 1].rfind("  if ", 0) != 0) return false;
        any = true;
    }
    return any;
}

struct Dos {
    const char* kind;  // as in "prints.freedos"
    uint8_t major, minor, oem;
};
const Dos doses[] = {{"freedos", 7, 10, 0xFD}, {"msdos", 4, 0, 0}, {"linux", 0, 0, 0}};

TEST(VerdictTable, EachInstallPrintsItsVerdictLinesOnEachDos) {
    const char* table = std::getenv("VERDICT_TABLE");
    const char* only = std::getenv("VERDICT_ONLY");
    std::vector<Row> rows = readTable(table != nullptr ? table : OUTPOST_VERDICT_TABLE);
    EXPECT_FALSE(rows.empty());
    for (const Row& row : rows) {
        if (only != nullptr && !std::regex_search(row.name + " ", std::regex("^(" + std::string(only) + ") "))) continue;
        for (const Dos& dos : doses) {
            build(row);
            fake::setDosVersion(dos.major, dos.minor, dos.oem);
            auto before = fake::allFiles();
            Outcome outcome = runWholeProgram();
            std::vector<std::string> expected;
            for (const auto& [kind, line] : row.prints)
                if (kind.empty() || kind == dos.kind) expected.push_back(line);
            std::string where = row.name + " as " + dos.kind;
            EXPECT_EQ(verdictLines(), expected) << where;
            // Linux holds to what holds on every DOS: good only where both hand-overs were.
            bool good = std::string(dos.kind) == "freedos" ? row.outcome == "good"
                        : std::string(dos.kind) == "msdos" ? row.msdosOutcome == "good"
                                                            : row.outcome == "good" && row.msdosOutcome == "good";
            EXPECT_EQ(outcome.status, good && !onlyConditionalTraps(expected) ? 0 : 1) << where;
            auto after = fake::allFiles();
            EXPECT_EQ(after.size(), before.size()) << where;
            for (const auto& [file, bytes] : before) EXPECT_EQ(after[file].bytes, bytes.bytes) << where << ": " << file;
        }
    }
}

}  // namespace
