// The file services of DOS (int 21h), one call each.
#include "machine/dos/break_state.hpp"
#include "machine/dos/int21.hpp"
#include "machine/machine.hpp"

namespace machine {
namespace {

DosResult answer(bool failed, const Registers& r, uint32_t value) {
    return failed ? DosResult{true, r.ax, 0} : DosResult{false, 0, value};
}

DosResult call(Registers r) {
    bool failed = callDos(r);
    return answer(failed, r, r.ax);
}

}  // namespace

DosResult createFile(const char* name) { return call({0x3C00, 0, 0, offsetOf(name)}); }

DosResult openFile(const char* name, Access access) {
    return call({static_cast<uint16_t>(0x3D00 | static_cast<uint8_t>(access)), 0, 0, offsetOf(name)});
}

DosResult closeFile(uint16_t handle) { return call({0x3E00, handle, 0, 0}); }

DosResult readFile(uint16_t handle, void* buffer, uint16_t count) {
    return call({0x3F00, handle, count, offsetOf(buffer)});
}

DosResult writeFile(uint16_t handle, const void* bytes, uint16_t count) {
    return call({0x4000, handle, count, offsetOf(bytes)});
}

DosResult seekFile(uint16_t handle, int32_t offset, SeekFrom from) {
    uint32_t bits = static_cast<uint32_t>(offset);
    Registers r{static_cast<uint16_t>(0x4200 | static_cast<uint8_t>(from)), handle, static_cast<uint16_t>(bits >> 16),
                static_cast<uint16_t>(bits)};
    bool failed = callDos(r);
    return answer(failed, r, static_cast<uint32_t>(r.dx) << 16 | r.ax);
}

DosResult changeDirectory(const char* path) { return call({0x3B00, 0, 0, offsetOf(path)}); }

char currentDrive() {
    Registers r{0x1900, 0, 0, 0};
    (void)callDos(r);
    return static_cast<char>('A' + (r.ax & 0xFF));
}

void selectDrive(char letter) {
    Registers r{0x0E00, 0, 0, static_cast<uint16_t>(letter - 'A')};
    (void)callDos(r);
}

CommandTail commandTail() {
    const char* tail = reinterpret_cast<const char*>(0x81);
    uint8_t length = *reinterpret_cast<const volatile uint8_t*>(0x80);
    return CommandTail{tail, length < 127 ? length : uint8_t{127}};
}

[[noreturn]] void exitProgram(uint8_t status) {
    breakHandlingRestore();
    Registers r{static_cast<uint16_t>(0x4C00 | status), 0, 0, 0};
    (void)callDos(r);
    __builtin_unreachable();
}

}  // namespace machine
