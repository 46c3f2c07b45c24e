// Linked into a test build of outpost (outpost_syscall_faults): puts its own
// entries into host::sys before main runs. Each one writes a line for its
// call to the file OUTPOST_SYSCALL_LOG names, and the call that
// OUTPOST_SYSCALL_FAULT names ("N OUTCOME", N counting the logged calls from
// 0) comes back as OUTCOME says instead:
//   short   a read or write of more than one byte does one byte of it (then
//           the program's next call is the real one again)
//   EINTR   interrupted before anything was done
//   ENOSPC, EIO, ... that error, nothing done
// A log line is "N CALL FILE OFFSET COUNT": FILE is the last name of the path
// or of the descriptor's file, OFFSET the descriptor's position before the
// call (-1 where there is none), COUNT the bytes asked (-1 where none are);
// the faulty call's line is followed by "fired OUTCOME".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/host/host_syscalls.hpp"

namespace {

host::SystemCalls real;
int logFile = -1;
long callCount = 0;
long faultAt = -1;
char outcome[32];  // plain data: set before any constructor of this file may run

const struct {
    const char* name;
    int error;
} errors[] = {{"EINTR", EINTR}, {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},   {"EIO", EIO},     {"EACCES", EACCES},
              {"EROFS", EROFS}, {"EISDIR", EISDIR}, {"EEXIST", EEXIST}, {"ENOENT", ENOENT}, {"EPERM", EPERM}};

std::string lastName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string fileOf(int fd) {
    char target[4096];
    ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length > 0 ? lastName(std::string(target, static_cast<std::size_t>(length))) : "?";
}

void logLine(const std::string& line) {
    if (logFile < 0) return;
    std::string text = line + "\n";
    if (::write(logFile, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
}

// Logs the call; true when it is the one to fail.
bool logged(const char* call, const std::string& file, long offset, long count) {
    long n = callCount++;
    logLine(std::to_string(n) + " " + call + " " + (file.empty() ? "-" : file) + " " + std::to_string(offset) +
            " " + std::to_string(count));
    if (n != faultAt) return false;
    logLine(std::string("fired ") + outcome);
    return true;
}

// The errno of the outcome, 0 for "short".
int errorOfOutcome() {
    for (const auto& row : errors)
        if (std::strcmp(outcome, row.name) == 0) return row.error;
    return 0;
}

template <typename Result>
Result failed(Result failure) {
    errno = errorOfOutcome();
    return failure;
}

long positionOf(int fd) { return static_cast<long>(::lseek(fd, 0, SEEK_CUR)); }

ssize_t faultyRead(int fd, void* buffer, size_t count) {
    if (!logged("read", fileOf(fd), positionOf(fd), static_cast<long>(count))) return real.read(fd, buffer, count);
    if (errorOfOutcome() != 0) return failed<ssize_t>(-1);
    return real.read(fd, buffer, count > 1 ? 1 : count);
}

ssize_t faultyWrite(int fd, const void* bytes, size_t count) {
    if (!logged("write", fileOf(fd), positionOf(fd), static_cast<long>(count))) return real.write(fd, bytes, count);
    if (errorOfOutcome() != 0) return failed<ssize_t>(-1);
    return real.write(fd, bytes, count > 1 ? 1 : count);
}

int faultyOpen(const char* path, int flags, mode_t mode) {
    if (logged("open", lastName(path), -1, -1)) return failed(-1);
    return real.open(path, flags, mode);
}

int faultyOpenAt(int folder, const char* path, int flags, mode_t mode) {
    if (logged("openat", lastName(path), -1, -1)) return failed(-1);
    return real.openat(folder, path, flags, mode);
}

int faultyOpenAt2(int folder, const char* path, open_how* how, size_t size) {
    if (logged("openat2", lastName(path), -1, -1)) return failed(-1);
    return real.openat2(folder, path, how, size);
}

int faultyClose(int fd) {
    if (logged("close", fileOf(fd), -1, -1)) {
        real.close(fd);  // as Linux does: the descriptor is gone even when close reports an error
        return failed(-1);
    }
    return real.close(fd);
}

off_t faultyLseek(int fd, off_t offset, int whence) {
    if (logged("lseek", fileOf(fd), positionOf(fd), -1)) return failed<off_t>(-1);
    return real.lseek(fd, offset, whence);
}

int faultyFstat(int fd, struct stat* info) {
    if (logged("fstat", fileOf(fd), -1, -1)) return failed(-1);
    return real.fstat(fd, info);
}

ssize_t faultyGetdents64(int fd, void* records, size_t size) {
    if (logged("getdents64", fileOf(fd), -1, -1)) return failed<ssize_t>(-1);
    return real.getdents64(fd, records, size);
}

// Before main: the plan read and the entries put in place.
__attribute__((constructor)) void putFaultyCallsInPlace() {
    real = host::sys;
    if (const char* path = std::getenv("OUTPOST_SYSCALL_LOG"))
        logFile = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const char* plan = std::getenv("OUTPOST_SYSCALL_FAULT")) {
        if (std::sscanf(plan, "%ld %31s", &faultAt, outcome) != 2) std::abort();
        if (std::strcmp(outcome, "short") != 0 && errorOfOutcome() == 0) std::abort();
    }
    host::sys.read = faultyRead;
    host::sys.write = faultyWrite;
    host::sys.open = faultyOpen;
    host::sys.openat = faultyOpenAt;
    host::sys.openat2 = faultyOpenAt2;
    host::sys.close = faultyClose;
    host::sys.lseek = faultyLseek;
    host::sys.fstat = faultyFstat;
    host::sys.getdents64 = faultyGetdents64;
}

}  // namespace
