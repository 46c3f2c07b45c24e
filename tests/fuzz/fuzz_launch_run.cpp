// libFuzzer target: a whole launch run over arbitrary OUTPOST.CFG and door.sys
// bytes. The first byte of the input says how many of the following bytes are
// the configuration file (times 4); the rest is the drop file. Whatever they
// hold, the run ends in a script or a numbered report whose number is the exit
// status, closes every file, removes the critical-error handler and writes
// nothing but OUTPOST.BAT in the current folder of the drive current at its end
// (the board's drive, when the configuration names one).
#include <cstdint>
#include <string>

#include "tests/fake/fake_machine.hpp"

namespace {
bool isErrorNumber(int status) {
    switch (status) {
        case 5: case 7: case 13: case 14: case 15: case 27: case 51: case 53: case 54: case 55: case 57: case 61:
        case 62: case 64: case 67: case 70: case 71: case 72: case 74: case 75: case 76: return true;
        default: return false;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t configBytes = data[0] * 4u < size - 1 ? data[0] * 4u : size - 1;
    std::string config(reinterpret_cast<const char*>(data) + 1, configBytes);
    std::string drop(reinterpret_cast<const char*>(data) + 1 + configBytes, size - 1 - configBytes);
    if (config.size() < 2) return 0;  // a setup run: its keys are another matter

    fake::reset();
    fake::addFolder("C:\\HALBERD2\\SUB");
    fake::addFolder("D:\\BOARD");
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::putFile("C:\\HALBERD\\OUTPOST.CFG", config);
    fake::putFile("C:\\HALBERD\\DOOR.SYS", drop);
    auto before = fake::allFiles();

    int status = fake::runProgram();
    if (status != 0 && !isErrorNumber(status)) __builtin_trap();
    if (fake::openHandles() != 0 || fake::criticalHandlerInstalled()) __builtin_trap();
    std::string script = fake::currentDirectory(fake::currentDrive());
    script += (script.back() == '\\' ? "" : "\\");
    script += "OUTPOST.BAT";
    for (const auto& [path, file] : fake::allFiles()) {
        auto old = before.find(path);
        if (old != before.end() && old->second.bytes == file.bytes) continue;
        if (path != script) __builtin_trap();  // written outside the script's one place
    }
    if (status == 0 && fake::fileBytes(script).size() < 14 * 2) __builtin_trap();
    return 0;
}
