// One table from errno to what DOS would have said, a reason per group.
#include <cerrno>

#include "machine/host/host.hpp"

namespace host {
namespace {

struct Row {
    int error;
    uint16_t dosCode;
    int16_t criticalCode;
};

const Row rows[] = {
    // Names that lead nowhere.
    {ENOENT, 2, -1},
    {ENOTDIR, 3, -1},
    {ENAMETOOLONG, 3, -1},
    {ELOOP, 3, -1},
    // Refusals: permissions, folders where files are wanted, a full folder.
    {EACCES, 5, -1},
    {EPERM, 5, -1},
    {EISDIR, 5, -1},
    {ETXTBSY, 5, -1},
    {ENOSPC, 5, -1},  // a write comes back short instead; this is a create
    {EXDEV, 5, -1},   // openat2's answer for a link or ".." that leads out of the drive
    {EEXIST, 5, -1},  // a name made by another between the listing and the create
    // Limits of the process and the machine.
    {EMFILE, 4, -1},
    {ENFILE, 4, -1},
    {ENOMEM, 8, -1},
    {EBADF, 6, -1},
    // What DOS meets as a critical error on the drive itself.
    {EROFS, 0, 0},     // a read-only file system is a write-protected disk
    {ENXIO, 0, 2},     // no device: the drive is not ready
    {ENODEV, 0, 2},
    {EIO, 0, 12},      // an I/O error is a general failure
};

}  // namespace

DosFailure failureFromErrno(int error) {
    for (const Row& row : rows)
        if (row.error == error) return DosFailure{row.dosCode, row.criticalCode};
    return DosFailure{31, -1};  // DOS's "general failure" code
}

}  // namespace host
