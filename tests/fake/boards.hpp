// What the tests of whole runs share: the standard board on the test machine
// and the launch script it should get, piece by piece as it is written.
#pragma once
#include <string>
#include <vector>

#include "tests/fake/fake_machine.hpp"

namespace boards {

// CR LF lines.
inline std::string dosLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A door.sys of `count` CR LF lines with the given speed (line 2) and
// minutes (line 19); other lines say which line they are.
inline std::string dropFile(const std::string& speed, const std::string& minutes, int count = 31) {
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += (line == 2 ? speed : line == 19 ? minutes : "LINE" + std::to_string(line)) + "\r\n";
    return text;
}

inline const std::string standardConfig = dosLines({"C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"});

// The main board C:\HALBERD, current, with OUTPOST.CFG and DOOR.SYS; the
// second board's folder C:\HALBERD2, empty.
inline void standardBoard(const std::string& dropFileBytes = dropFile("38400", "45")) {
    fake::reset();
    fake::addFolder("C:\\HALBERD2");
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::putFile("C:\\HALBERD\\OUTPOST.CFG", standardConfig);
    fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFileBytes);
}

struct ScriptValues {
    std::string board = "C:\\HALBERD2", speed = "38400", minutes = "45", main = "C:\\HALBERD", caller = "GO.BAT";
    std::string boardDrive = "", mainDrive = "";  // "D:": the line that makes that drive current
};

inline const std::string lineEnd = "\r\n";

// The script's pieces in writing order, one DOS write each: literals, values
// and line ends ("\r\n"). The empty pieces are kept: each has its location.
inline std::vector<std::string> scriptPieces(const ScriptValues& v) {
    std::vector<std::string> pieces = {
        "ECHO OFF", lineEnd, "cd ", v.board, lineEnd, "if exist door.bat del door.bat", lineEnd,
        "if exist event.bat del event.bat", lineEnd, "if exist endbbs del endbbs", lineEnd, "CD ", v.board, lineEnd};
    if (!v.boardDrive.empty()) pieces.insert(pieces.end(), {v.boardDrive, lineEnd});
    pieces.insert(pieces.end(), {"BBS /V /F", v.speed, " /T", v.minutes, lineEnd, "if exist door.bat door", lineEnd,
                                 "if exist event.bat event", lineEnd, "if exist endbbs goto end", lineEnd, "outpost",
                                 lineEnd, ":end", lineEnd});
    if (!v.mainDrive.empty()) pieces.insert(pieces.end(), {v.mainDrive, lineEnd});
    pieces.insert(pieces.end(), {"CD " + v.main, lineEnd, v.caller, lineEnd});
    return pieces;
}

inline std::string script(const ScriptValues& v = {}) {
    std::string bytes;
    for (const std::string& piece : scriptPieces(v)) bytes += piece;
    return bytes;
}

// The DOS calls of a launch run on the standard board, one for one.
inline std::vector<std::string> launchRunCalls() {
    std::vector<std::string> calls = {
        "install critical handler",
        "open OUTPOST.CFG rw", "seek end", "seek start",          // the probe, mode R
        "seek current", "seek end", "seek start", "close",        // its length
        "open OUTPOST.CFG r", "seek end", "seek start", "read 128", "close",
        "open DOOR.SYS r", "seek end", "seek start", "read 128", "read 128", "close",
        "get drive", "chdir C:\\HALBERD2",
        "create OUTPOST.BAT", "seek end", "seek start"};
    for (const std::string& piece : scriptPieces({}))
        if (!piece.empty()) calls.push_back("write " + std::to_string(piece.size()));
    for (const char* last : {"close", "remove critical handler", "exit 0"}) calls.push_back(last);
    return calls;
}

// The DOS calls of a first run answered C:\BBS, C:\BBS2 and GO.BAT: the probe
// finds no OUTPOST.CFG and makes an empty one, then the answers are written.
inline std::vector<std::string> setupRunCalls() {
    return {"install critical handler",
            "open OUTPOST.CFG rw", "create OUTPOST.CFG", "seek end", "seek start",
            "seek current", "seek end", "seek start", "close",
            "create OUTPOST.CFG", "seek end", "seek start",
            "write 6", "write 2", "write 7", "write 2", "write 6", "write 2",  // each answer, each line end
            "close", "remove critical handler", "exit 0"};
}

}  // namespace boards
