// DOS file calls over POSIX files. Only regular files are files: folders,
// FIFOs, sockets and devices are refused before they are opened for reading
// or writing, so nothing blocks. A full disk (ENOSPC, or EFBIG past the
// file-size limit) makes a write come back short, as DOS reports it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {
namespace {

struct OpenFile {
    int fd;
    machine::Access access;
};

std::map<uint16_t, OpenFile> handles;
bool criticalHandlerOn;
int16_t note = -1;

machine::DosResult ok(uint32_t value) { return {false, 0, value}; }
machine::DosResult failure(uint16_t code) { return {true, code, 0}; }

machine::DosResult fromErrno(int error) { return failure(dosCodeFromErrno(error)); }

machine::DosResult newHandle(int fd, machine::Access access) {
    uint16_t handle = 5;
    while (handles.count(handle)) ++handle;
    handles[handle] = OpenFile{fd, access};
    return ok(handle);
}

// Where /proc is not mounted: the entry opened again by its path without
// blocking, and judged again in case it changed since the probe (no longer a
// regular file: access denied). A call that fails says why, by its errno.
machine::DosResult openWithoutProc(const HostFile& file, int flags, machine::Access access) {
    int fd = openBeneath(file.drive, file.path, flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fromErrno(-fd);
    auto refuse = [fd](machine::DosResult result) {
        sys.close(fd);
        return result;
    };
    struct stat info;
    int status = sys.fcntl(fd, F_GETFL, 0);
    if (status < 0) return refuse(fromErrno(errno));
    if (sys.fstat(fd, &info) != 0) return refuse(fromErrno(errno));
    if (!S_ISREG(info.st_mode)) return refuse(failure(5));
    if (sys.fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return refuse(fromErrno(errno));
    return newHandle(fd, access);
}

int accessFlags(machine::Access access) {
    return access == machine::Access::read ? O_RDONLY : access == machine::Access::write ? O_WRONLY : O_RDWR;
}

// The type and mode of an entry judged through a descriptor that reads
// nothing (O_PATH), then that very file opened again through /proc: nothing
// is opened for reading or writing but a regular file, nothing blocks, and
// the entry cannot change in between. A create never follows a dangling
// link: it is refused, not made at the link's target.
machine::DosResult openEntry(const HostFile& file, int flags, machine::Access access) {
    int probe = openBeneath(file.drive, file.path, O_PATH);
    if (probe == -ENOENT && (flags & O_TRUNC)) return failure(5);
    if (probe < 0) return fromErrno(-probe);
    struct stat info;
    if (sys.fstat(probe, &info) != 0) {
        int error = errno;
        sys.close(probe);
        return fromErrno(error);
    }
    bool readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;  // also for root
    if (!S_ISREG(info.st_mode) || (readOnly && access != machine::Access::read)) {
        sys.close(probe);
        return failure(5);
    }
    int fd = sys.open(("/proc/self/fd/" + std::to_string(probe)).c_str(), flags | O_NOCTTY | O_CLOEXEC, 0);
    int error = errno;
    sys.close(probe);
    if (fd < 0 && error == ENOENT) return openWithoutProc(file, flags, access);
    if (fd < 0) return fromErrno(error);
    return newHandle(fd, access);
}

const OpenFile* handleFor(uint16_t handle) {
    auto found = handles.find(handle);
    return found == handles.end() ? nullptr : &found->second;
}

}  // namespace

void noteCritical(int16_t code) {
    if (criticalHandlerOn) note = code;
}

uint16_t dosCodeFromErrno(int error) {
    DosFailure failed = failureFromErrno(error);
    if (failed.criticalCode < 0) return failed.dosCode;
    noteCritical(failed.criticalCode);
    return 5;  // what DOS returns after the "ignore" that became a fail
}

}  // namespace host

namespace machine {

using namespace host;

DosResult createFile(const char* name) {
    HostFile file = locateFile(name);
    if (file.error) return host::failure(file.error);
    if (file.exists) return openEntry(file, O_RDWR | O_TRUNC, Access::readWrite);
    // O_EXCL: a name that appeared since the folder was listed is not followed.
    int fd = openBeneath(file.drive, file.path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return fromErrno(-fd);
    noteCreated(file.drive, file.folder, file.path.substr(file.path.rfind('/') + 1));
    return newHandle(fd, Access::readWrite);
}

DosResult openFile(const char* name, Access access) {
    HostFile file = locateFile(name);
    if (file.error) return host::failure(file.error);
    if (!file.exists) return host::failure(2);
    return openEntry(file, accessFlags(access), access);
}

DosResult closeFile(uint16_t handle) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    int fd = open->fd;
    handles.erase(handle);
    return sys.close(fd) == 0 ? host::ok(0) : fromErrno(errno);
}

DosResult readFile(uint16_t handle, void* buffer, uint16_t count) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    if (open->access == Access::write) return host::failure(5);
    uint16_t delivered = 0;
    while (delivered < count) {
        ssize_t got = sys.read(open->fd, static_cast<char*>(buffer) + delivered, count - delivered);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fromErrno(errno);
        if (got == 0) break;
        delivered = static_cast<uint16_t>(delivered + got);
    }
    return host::ok(delivered);
}

DosResult writeFile(uint16_t handle, const void* bytes, uint16_t count) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    if (open->access == Access::read) return host::failure(5);
    uint16_t written = 0;
    while (written < count) {
        ssize_t put = sys.write(open->fd, static_cast<const char*>(bytes) + written, count - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == ENOSPC || errno == EFBIG)) break;
        if (put < 0) return fromErrno(errno);
        written = static_cast<uint16_t>(written + put);
    }
    return host::ok(written);
}

DosResult seekFile(uint16_t handle, int32_t offset, SeekFrom from) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::current ? SEEK_CUR : SEEK_END;
    off_t position = sys.lseek(open->fd, offset, whence);
    if (position < 0) return fromErrno(errno);
    return host::ok(static_cast<uint32_t>(position));
}

DosResult changeDirectory(const char* path) {
    uint16_t error = host::changeDirectory(path);
    return error ? host::failure(error) : host::ok(0);
}

void installCriticalHandler() { host::criticalHandlerOn = true; }
void removeCriticalHandler() { host::criticalHandlerOn = false; }
void clearCriticalNote() { host::note = -1; }
int16_t criticalNote() { return host::note; }

}  // namespace machine
