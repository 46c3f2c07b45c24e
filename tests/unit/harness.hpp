// Running the core against the test machine: a whole program, or one service
// call, with the end of the program caught and its report read off the screen.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fail/program_end.hpp"
#include "tests/fake/fake_machine.hpp"

struct Outcome {
    bool ended = false;  // the program ended (normally or with a report)
    int status = -1;
    int error = 0;       // from the report on screen, 0 without one
    int location = -1;
};

// The report as it stands on screen: "Error <n>  at pgm-ctr: <l> ".
inline void readReport(Outcome& outcome) {
    for (int row = 0; row < 25; ++row) {
        std::string line = fake::screenRow(row);
        auto at = line.find("Error ");
        if (at == std::string::npos) continue;
        int error = 0, location = 0;
        if (sscanf(line.c_str() + at, "Error %d  at pgm-ctr: %d ", &error, &location) == 2) {
            outcome.error = error;
            outcome.location = location;
        }
    }
}

// Runs `step` after the program's own start; catches the end.
inline Outcome runStep(const std::function<void()>& step) {
    Outcome outcome;
    try {
        startProgram();
        step();
    } catch (const fake::Exit& exit) {
        outcome.ended = true;
        outcome.status = exit.status;
        readReport(outcome);
    }
    return outcome;
}

inline Outcome runWholeProgram() {
    Outcome outcome;
    outcome.status = fake::runProgram();
    outcome.ended = true;
    readReport(outcome);
    return outcome;
}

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
