// Linked into a test build of outpost (outpost_syscall_faults): puts its own
// entries into host::sys before main runs, one for every call of the table
// (set whole, so that a call the table gains and this file lacks fails the build).
// Each one writes a line for its call to the file OUTPOST_SYSCALL_LOG names,
// and the calls that OUTPOST_SYSCALL_FAULT names come back as its OUTCOME
// says instead. It is a list of faults separated by commas, each
//   N OUTCOME    call N (counting the logged calls from 0) alone
//   N+ OUTCOME   call N and every later call of the same name: a persistent
//                fault, as a disk that has gone bad stays bad
// and the outcomes are
//   short   a read or write of more than one byte does one byte of it (then
//           the program's next call is the real one again)
//   EINTR   interrupted before anything was done
//   ENOSPC, EIO, ... that error, nothing done
// OUTPOST_SYSCALL_HOST names the host the run finds, whatever the faults:
//   no-openat2  every openat2 fails with ENOSYS, as on Linux before 5.6
//   no-proc     no /proc mounted: every path under it is missing (ENOENT),
//               and a readlink of one fills its buffer with '/' before it
//               fails, as a failing call may leave anything there
// A log line is "N CALL FILE OFFSET COUNT": FILE is the last name of the path
// or of the descriptor's file, OFFSET the descriptor's position before the
// call (-1 where there is none), COUNT the bytes asked (-1 where none are);
// each faulty call's line is followed by "fired OUTCOME".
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
// Plain data, set before any constructor of this file may run.
struct Fault {
    long at;
    bool persistent;
    char outcome[16];
    char call[16];  // a persistent fault's call, once call `at` is made
};
Fault faults[8];
int faultCount = 0;
const char* firing = "";  // the outcome of the call now failing
bool withoutOpenat2 = false, withoutProc = false;

const struct {
    const char* name;
    int error;
} errors[] = {{"EINTR", EINTR},   {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},   {"EIO", EIO},     {"EACCES", EACCES},
              {"EROFS", EROFS},   {"EISDIR", EISDIR}, {"EEXIST", EEXIST}, {"ENOENT", ENOENT}, {"EPERM", EPERM},
              {"EMFILE", EMFILE}, {"ENOSYS", ENOSYS}, {"ENOTDIR", ENOTDIR}};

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

// Logs the call; true when a fault makes it fail.
bool logged(const char* call, const std::string& file, long offset, long count) {
    long n = callCount++;
    logLine(std::to_string(n) + " " + call + " " + (file.empty() ? "-" : file) + " " + std::to_string(offset) +
            " " + std::to_string(count));
    for (int i = 0; i < faultCount; ++i) {
        Fault& fault = faults[i];
        if (fault.persistent && n > fault.at && std::strcmp(fault.call, call) != 0) continue;
        if (n < fault.at || (n > fault.at && !fault.persistent)) continue;
        if (n == fault.at) std::snprintf(fault.call, sizeof fault.call, "%s", call);
        firing = fault.outcome;
        logLine(std::string("fired ") + firing);
        return true;
    }
    return false;
}

// The errno of an outcome, 0 for "short".
int errorOf(const char* outcome) {
    for (const auto& row : errors)
        if (std::strcmp(outcome, row.name) == 0) return row.error;
    return 0;
}
int errorOfOutcome() { return errorOf(firing); }

template <typename Result>
Result failed(Result failure) {
    errno = errorOfOutcome();
    return failure;
}

template <typename Result>
Result failedWith(int error, Result failure) {
    errno = error;
    return failure;
}

bool underProc(const char* path) { return std::strncmp(path, "/proc/", 6) == 0; }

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
    if (withoutProc && underProc(path)) return failedWith(ENOENT, -1);
    return real.open(path, flags, mode);
}

int faultyOpenAt(int folder, const char* path, int flags, mode_t mode) {
    if (logged("openat", lastName(path), -1, -1)) return failed(-1);
    return real.openat(folder, path, flags, mode);
}

int faultyOpenAt2(int folder, const char* path, open_how* how, size_t size) {
    if (logged("openat2", lastName(path), -1, -1)) return failed(-1);
    if (withoutOpenat2) return failedWith(ENOSYS, -1);
    // The kernel answers EAGAIN when a rename anywhere races the lookup, and
    // outpost then asks again: a call more in one run than in another, which
    // would move every later call's number. Asked again here instead, unseen.
    int opened;
    do opened = real.openat2(folder, path, how, size);
    while (opened < 0 && errno == EAGAIN);
    return opened;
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

int faultyFstatat(int folder, const char* path, struct stat* info, int flags) {
    if (logged("fstatat", lastName(path), -1, -1)) return failed(-1);
    return real.fstatat(folder, path, info, flags);
}

int faultyStat(const char* path, struct stat* info) {
    if (logged("stat", lastName(path), -1, -1)) return failed(-1);
    return real.stat(path, info);
}

int faultyFcntl(int fd, int command, int argument) {
    if (logged("fcntl", fileOf(fd), -1, -1)) return failed(-1);
    return real.fcntl(fd, command, argument);
}

ssize_t faultyReadlink(const char* path, char* target, size_t size) {
    if (logged("readlink", lastName(path), -1, static_cast<long>(size))) return failed<ssize_t>(-1);
    if (withoutProc && underProc(path)) {
        std::memset(target, '/', size);
        return failedWith<ssize_t>(ENOENT, -1);
    }
    return real.readlink(path, target, size);
}

ssize_t faultyReadlinkat(int folder, const char* path, char* target, size_t size) {
    if (logged("readlinkat", lastName(path), -1, static_cast<long>(size))) return failed<ssize_t>(-1);
    return real.readlinkat(folder, path, target, size);
}

char* faultyGetcwd(char* buffer, size_t size) {
    if (logged("getcwd", "", -1, static_cast<long>(size))) return failed<char*>(nullptr);
    return real.getcwd(buffer, size);
}

char* faultyRealpath(const char* path, char* resolved) {
    if (logged("realpath", lastName(path), -1, -1)) return failed<char*>(nullptr);
    return real.realpath(path, resolved);
}

// Reads the faults of OUTPOST_SYSCALL_FAULT; aborts on one it cannot read.
void readFaults(const char* plan) {
    for (const char* at = plan; *at;) {
        if (faultCount == static_cast<int>(sizeof faults / sizeof faults[0])) std::abort();
        Fault& fault = faults[faultCount++];
        char mark[2] = "";
        int used = 0;
        if (std::sscanf(at, "%ld%1[+]%n", &fault.at, mark, &used) == 2) {
            fault.persistent = true;
        } else if (std::sscanf(at, "%ld%n", &fault.at, &used) != 1) {
            std::abort();
        }
        at += used;
        if (std::sscanf(at, " %15[^,]%n", fault.outcome, &used) != 1) std::abort();
        at += used;
        if (std::strcmp(fault.outcome, "short") != 0 && errorOf(fault.outcome) == 0) std::abort();
        if (*at == ',') ++at;
    }
}

// Before main: the plan read and the entries put in place.
__attribute__((constructor)) void putFaultyCallsInPlace() {
    real = host::sys;
    if (const char* path = std::getenv("OUTPOST_SYSCALL_LOG"))
        logFile = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const char* plan = std::getenv("OUTPOST_SYSCALL_FAULT")) readFaults(plan);
    if (const char* hostAs = std::getenv("OUTPOST_SYSCALL_HOST")) {
        withoutOpenat2 = std::strstr(hostAs, "no-openat2") != nullptr;
        withoutProc = std::strstr(hostAs, "no-proc") != nullptr;
    }
    host::sys = host::SystemCalls{faultyOpen,  faultyOpenAt,     faultyOpenAt2, faultyClose,   faultyRead,
                                  faultyWrite, faultyLseek,      faultyFstat,   faultyFstatat, faultyStat,
                                  faultyFcntl, faultyReadlink,   faultyReadlinkat, faultyGetdents64,
                                  faultyGetcwd, faultyRealpath};
}

}  // namespace
