// The system calls of the Linux machine, all in one table: every file,
// folder and link call of machine/host goes through `sys`, so that a test can
// replace one entry and make that call come back short, interrupted or
// failing, as DOS calls are made to fail on the test machine. Each entry
// behaves as the POSIX call of its name: -1 (or nullptr) and errno on failure.
#pragma once
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace host {

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*openat)(int folder, const char* path, int flags, mode_t mode);
    int (*openat2)(int folder, const char* path, open_how* how, size_t size);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fstat)(int fd, struct stat* info);
    int (*fstatat)(int folder, const char* path, struct stat* info, int flags);
    int (*stat)(const char* path, struct stat* info);
    int (*fcntl)(int fd, int command, int argument);
    ssize_t (*readlink)(const char* path, char* target, size_t size);
    ssize_t (*readlinkat)(int folder, const char* path, char* target, size_t size);
    ssize_t (*getdents64)(int fd, void* records, size_t size);
    char* (*getcwd)(char* buffer, size_t size);
    char* (*realpath)(const char* path, char* resolved);
};

// The real calls, until a test puts others in their place.
extern SystemCalls sys;

}  // namespace host
