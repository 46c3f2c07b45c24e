// What the tests of whole runs share: the standard board on the test machine
// and the launch script it should get, piece by piece as it is written, as
// tests/expected/outpost_bat.txt gives it.
#pragma once
#include <fstream>
#include <map>
#include <stdexcept>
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

// One write of the script and the location of the step that makes it.
struct ScriptPiece {
    std::string bytes;
    int location;
};

// The expected script written by hand, tests/expected/outpost_bat.txt: its
// settings (@name number) and its lines, comments left out.
struct ScriptTemplate {
    std::map<std::string, int> setting;
    std::vector<std::string> lines;
};

inline ScriptTemplate scriptTemplate() {
    std::ifstream file(OUTPOST_EXPECTED_DIR "/outpost_bat.txt");
    if (!file) throw std::runtime_error("no " OUTPOST_EXPECTED_DIR "/outpost_bat.txt");
    ScriptTemplate found;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '@') {
            found.lines.push_back(line);
            continue;
        }
        std::size_t blank = line.find(' ');
        found.setting[line.substr(1, blank - 1)] = std::stoi(line.substr(blank + 1));
    }
    return found;
}

// A piece of the template with each {name} replaced by its value, from left
// to right, so that a value is never read again.
inline std::string filledPiece(const std::string& part, const std::map<std::string, std::string>& values) {
    std::string bytes;
    for (std::size_t i = 0; i < part.size(); ++i) {
        std::size_t close = part.find('}', i);
        if (part[i] == '{' && close != std::string::npos) {
            bytes += values.at(part.substr(i + 1, close - i - 1));
            i = close;
        } else {
            bytes += part[i];
        }
    }
    return bytes;
}

// The script's pieces in writing order, empty ones kept (each has its location).
inline std::vector<ScriptPiece> scriptPieces(const ScriptValues& v) {
    const ScriptTemplate expected = scriptTemplate();
    const std::map<std::string, std::string> values = {
        {"boardDir", v.board},   {"baud", v.speed},          {"minutes", v.minutes},    {"mainDir", v.main},
        {"callerBatch", v.caller}, {"boardDrive", v.boardDrive}, {"mainDrive", v.mainDrive}};
    std::vector<ScriptPiece> pieces;
    int next = expected.setting.at("first"), last = 0;
    for (const std::string& line : expected.lines) {
        bool optional = line[0] == '?';
        std::vector<std::string> parts;
        bool anyValue = false;
        for (std::size_t at = optional ? 1 : 0;;) {
            std::size_t bar = line.find('|', at);
            std::string bytes =
                filledPiece(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at), values);
            anyValue = anyValue || !bytes.empty();
            parts.push_back(bytes);
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        if (optional && !anyValue) continue;
        parts.push_back("\r\n");
        for (const std::string& bytes : parts) {
            last = optional ? last + expected.setting.at("optional") : next;
            if (!optional) next += expected.setting.at("apart");
            pieces.push_back({bytes, last});
        }
    }
    return pieces;
}

// The location of the script's close, after its last piece.
inline int scriptCloseLocation() { return scriptTemplate().setting.at("close"); }

inline std::string script(const ScriptValues& v = {}) {
    std::string bytes;
    for (const ScriptPiece& piece : scriptPieces(v)) bytes += piece.bytes;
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
    for (const ScriptPiece& piece : scriptPieces({}))
        if (!piece.bytes.empty()) calls.push_back("write " + std::to_string(piece.bytes.size()));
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
