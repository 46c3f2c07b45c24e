// The Linux machine's table from errno to DOS's answers, row by row.
#include <gtest/gtest.h>

#include <cerrno>

#include "machine/host/host.hpp"

namespace {

// Feeds errno values one by one to host::failureFromErrno and compares the answer, which is either
// a DOS error code or a critical error code.
TEST(HostErrno, EachRowGivesWhatDosWouldSay) {
    struct Case {
        int error;
        uint16_t dosCode;
        int16_t criticalCode;
    } cases[] = {
        {ENOENT, 2, -1},  {ENOTDIR, 3, -1}, {ENAMETOOLONG, 3, -1}, {ELOOP, 3, -1},  {EACCES, 5, -1},
        {EPERM, 5, -1},   {EISDIR, 5, -1},  {ETXTBSY, 5, -1},      {ENOSPC, 5, -1}, {EMFILE, 4, -1},
        {ENFILE, 4, -1},  {ENOMEM, 8, -1},  {EBADF, 6, -1},        {EXDEV, 17, -1}, {EROFS, 0, 0},
        {ENXIO, 0, 2},    {ENODEV, 0, 2},   {EIO, 0, 12},          {EINVAL, 31, -1}, {EOVERFLOW, 31, -1},
    };
    for (const Case& c : cases) {
        host::DosFailure got = host::failureFromErrno(c.error);
        EXPECT_EQ(got.criticalCode, c.criticalCode) << c.error;
        // A critical code of 0 or more is the whole answer, so the 0 in dosCode of such rows
        // (EROFS, ENXIO, ENODEV, EIO) is a filler and is not compared.
        if (c.criticalCode < 0) {
            EXPECT_EQ(got.dosCode, c.dosCode) << c.error;
        }
    }
}

}  // namespace
