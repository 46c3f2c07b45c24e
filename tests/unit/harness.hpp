// Running the core against the test machine: a whole program, or one service
// call, with the end of the program caught and its report read off the screen.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/program_end.hpp"
#include "tests/fake/boards.hpp"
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

using boards::dosLines;
using boards::dropFile;
