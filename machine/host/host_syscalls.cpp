// The real system calls behind host::sys; the ones whose C signatures do
// not fit a table entry as they stand (variadic, or with no glibc wrapper)
// get a wrapper of one line.
#include "machine/host/host_syscalls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace host {
namespace {

int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int openFileAt(int folder, const char* path, int flags, mode_t mode) { return ::openat(folder, path, flags, mode); }
int openFileAt2(int folder, const char* path, open_how* how, size_t size) {
    return static_cast<int>(::syscall(SYS_openat2, folder, path, how, size));
}
int controlFile(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }

}  // namespace

SystemCalls sys = {
    openFile, openFileAt, openFileAt2, ::close, ::read, ::write, ::lseek, ::fstat, ::fstatat, ::stat,
    controlFile, ::readlink, ::readlinkat, ::getdents64, ::getcwd, ::realpath,
};

}  // namespace host
