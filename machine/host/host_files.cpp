// DOS file calls over POSIX files. A full disk (ENOSPC, or EFBIG past the
// file-size limit) makes a write come back short, as DOS reports it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>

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

machine::DosResult fromErrno(int error) {
    DosFailure failed = failureFromErrno(error);
    if (failed.criticalCode < 0) return failure(failed.dosCode);
    noteCritical(failed.criticalCode);
    return failure(5);  // what DOS returns after the "ignore" that became a fail
}

machine::DosResult newHandle(int fd, machine::Access access) {
    uint16_t handle = 5;
    while (handles.count(handle)) ++handle;
    handles[handle] = OpenFile{fd, access};
    return ok(handle);
}

machine::DosResult openPath(const HostFile& file, int flags, machine::Access access) {
    int fd = open(file.path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return fromErrno(errno);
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

}  // namespace host

namespace machine {

using namespace host;

DosResult createFile(const char* name) {
    HostFile file = locateFile(name);
    if (file.error) return host::failure(file.error);
    if (file.isFolder || (file.exists && file.readOnly)) return host::failure(5);
    return openPath(file, O_RDWR | O_CREAT | O_TRUNC, Access::readWrite);
}

DosResult openFile(const char* name, Access access) {
    HostFile file = locateFile(name);
    if (file.error) return host::failure(file.error);
    if (!file.exists) return host::failure(2);
    if (file.isFolder || (file.readOnly && access != Access::read)) return host::failure(5);
    int flags = access == Access::read ? O_RDONLY : access == Access::write ? O_WRONLY : O_RDWR;
    return openPath(file, flags, access);
}

DosResult closeFile(uint16_t handle) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    int fd = open->fd;
    handles.erase(handle);
    return close(fd) == 0 ? host::ok(0) : fromErrno(errno);
}

DosResult readFile(uint16_t handle, void* buffer, uint16_t count) {
    const OpenFile* open = handleFor(handle);
    if (open == nullptr) return host::failure(6);
    if (open->access == Access::write) return host::failure(5);
    uint16_t delivered = 0;
    while (delivered < count) {
        ssize_t got = read(open->fd, static_cast<char*>(buffer) + delivered, count - delivered);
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
        ssize_t put = write(open->fd, static_cast<const char*>(bytes) + written, count - written);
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
    off_t position = lseek(open->fd, offset, whence);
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
