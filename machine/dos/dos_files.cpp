// The file services of DOS (int 21h), one call each.
#include "machine/dos/break_state.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/dos/terminate.hpp"
#include "machine/machine.hpp"

namespace machine {
namespace {

using interrupts::DosFunction;
using interrupts::offsetOf;
using interrupts::request;
using Registers = interrupts::Call<DosFunction>;

// AX is the error code after a failure and the result after a success; the
// result of a failure means nothing, so both take AX as it stands.
__attribute__((always_inline)) inline DosResult callFileInPlace(Registers r) {
    bool failed = interrupts::call(r);
    return DosResult{failed, r.ax, r.ax};
}

// Out of line for every call but the hottest, a write.
__attribute__((noinline)) DosResult callFile(Registers r) { return callFileInPlace(r); }

}  // namespace

// An existing file of that name is cut to zero length. The name must end in a zero byte, as for
// every path given to DOS.
DosResult createFile(const char* name) {
    Registers r = request(DosFunction::createFile);
    r.cx = interrupts::normalAttributes;
    r.dx = offsetOf(name);
    return callFile(r);
}

DosResult openFile(const char* name, Access access) {
    Registers r = request(DosFunction::openFile, static_cast<uint8_t>(access));
    r.dx = offsetOf(name);
    return callFile(r);
}

DosResult closeFile(uint16_t handle) {
    Registers r = request(DosFunction::closeFile);
    r.bx = handle;
    return callFile(r);
}

// A success may give fewer bytes than count, and 0 at the end of the file, so the result has to be
// looked at even when nothing failed.
DosResult readFile(uint16_t handle, void* buffer, uint16_t count) {
    Registers r = request(DosFunction::readFile);
    r.bx = handle;
    r.cx = count;
    r.dx = offsetOf(buffer);
    return callFile(r);
}

// A full disk is no failure to DOS: the carry stays clear and AX is below count. A count of 0 cuts
// or extends the file to the current position.
DosResult writeFile(uint16_t handle, const void* bytes, uint16_t count) {
    Registers r = request(DosFunction::writeFile);
    r.bx = handle;
    r.cx = count;
    r.dx = offsetOf(bytes);
    return callFileInPlace(r);
}

DosResult seekFile(uint16_t handle, int32_t offset, SeekFrom from) {
    uint32_t bits = static_cast<uint32_t>(offset);
    Registers r = request(DosFunction::seekFile, static_cast<uint8_t>(from));
    r.bx = handle;
    // DOS takes the signed offset as two halves: -2 is FFFFFFFEh, so CX gets FFFFh and DX gets
    // FFFEh.
    r.cx = static_cast<uint16_t>(bits >> 16);
    r.dx = static_cast<uint16_t>(bits);
    bool failed = interrupts::call(r);
    // The position needs DX as well, which callFile would drop: DX 1 and AX 0200h give 66,048.
    return DosResult{failed, r.ax, static_cast<uint32_t>(r.dx) << 16 | r.ax};
}

DosResult changeDirectory(const char* path) {
    Registers r = request(DosFunction::changeDirectory);
    r.dx = offsetOf(path);
    return callFile(r);
}

char currentDrive() {
    Registers r = request(DosFunction::currentDrive);
    (void)interrupts::call(r);
    // Only AL holds the drive, so AH is masked off; 2 becomes 'C'.
    return static_cast<char>('A' + (r.ax & 0xFF));
}

void selectDrive(char letter) {
    Registers r = request(DosFunction::selectDrive);
    // The letter must be a capital: 'C' gives 2, but 'c' would give 34.
    r.dx = static_cast<uint16_t>(letter - 'A');
    (void)interrupts::call(r);
}

CommandTail commandTail() {
    const char* tail = reinterpret_cast<const char*>(0x81);
    uint8_t length = *reinterpret_cast<const volatile uint8_t*>(0x80);
    // The text is not copied and has no zero at its end. From 81h, 127 bytes reach exactly to the
    // PSP's end at 100h, hence the limit.
    return CommandTail{tail, length < 127 ? length : uint8_t{127}};
}

[[noreturn]] void exitProgram(uint8_t status) {
    // Both restores come before the exit call, since nothing here runs after it.
    breakHandlingRestore();
    terminateAddressRestore();
    Registers r = request(DosFunction::exitProgram, status);
    (void)interrupts::call(r);
    __builtin_unreachable();
}

}  // namespace machine
