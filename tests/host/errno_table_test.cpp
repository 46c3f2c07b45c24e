// The Linux machine's file calls alone: its errno table row by row, what a
// file call returns after each kind of failure (the rows written here from
// what DOS says in each case, never read from the table), and files created
// and found again in one run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace {

struct Row {
    int error;
    const char* name;
    int dosCode;       // when critical < 0
    int criticalCode;  // >= 0: DOS would have called int 24h
};

const Row rows[] = {
    {ENOENT, "ENOENT", 2, -1},              // file not found
    {ENOTDIR, "ENOTDIR", 3, -1},            // a file where a folder of the path should be: path not found
    {ENAMETOOLONG, "ENAMETOOLONG", 3, -1},  // no such path can be
    {ELOOP, "ELOOP", 3, -1},                // links that lead nowhere
    {EACCES, "EACCES", 5, -1},              // access denied
    {EPERM, "EPERM", 5, -1},
    {EISDIR, "EISDIR", 5, -1},              // a folder opened as a file: access denied, as DOS says
    {ETXTBSY, "ETXTBSY", 5, -1},            // a program running from the file
    {ENOSPC, "ENOSPC", 5, -1},              // no room for a new name (a write's full disk is a short count)
    {EXDEV, "EXDEV", 5, -1},                // a way out of the drive
    {EEXIST, "EEXIST", 5, -1},              // a name that appeared in between: access denied
    {EMFILE, "EMFILE", 4, -1},              // too many open files
    {ENFILE, "ENFILE", 4, -1},
    {ENOMEM, "ENOMEM", 8, -1},              // insufficient memory
    {EBADF, "EBADF", 6, -1},                // invalid handle
    {EROFS, "EROFS", -1, 0},                // write-protected disk
    {ENXIO, "ENXIO", -1, 2},                // drive not ready
    {ENODEV, "ENODEV", -1, 2},
    {EIO, "EIO", -1, 12},                   // general failure
    {EOVERFLOW, "EOVERFLOW", 31, -1},       // no row: DOS's general failure code
};

// The drives are set up once in a process, as in a run of outpost: one drive
// C: for the tests here, holding DATA.TXT and the empty folder BOARD, and the
// start folder.
std::string driveFolder;

bool driveSetUp() {
    static bool done = false;
    if (done) return true;
    namespace fs = std::filesystem;
    driveFolder = fs::temp_directory_path() / ("outpost-port-" + std::to_string(getpid()));
    fs::create_directories(driveFolder + "/BOARD");
    std::ofstream(driveFolder + "/DATA.TXT") << "data";
    std::atexit([] { std::filesystem::remove_all(driveFolder); });
    std::string problem;
    done = setenv("OUTPOST_DRIVE_C", driveFolder.c_str(), 1) == 0 && chdir(driveFolder.c_str()) == 0 &&
           host::setUpDrives(problem);
    return done;
}

TEST(ErrnoTable, EachRow) {
    for (const Row& row : rows) {
        host::DosFailure failure = host::failureFromErrno(row.error);
        EXPECT_EQ(failure.criticalCode, row.criticalCode) << row.name;
        if (row.criticalCode < 0) {
            EXPECT_EQ(failure.dosCode, row.dosCode) << row.name;
        }
    }
}

// After a critical error that the handler answers "ignore" where DOS
// allows only fail, the call fails with access denied (5), and the note says
// which critical error it was; with no handler nothing is noted.
TEST(ErrnoTable, ACriticalErrorNotedAndTheCallFailedWithAccessDenied) {
    machine::installCriticalHandler();
    machine::clearCriticalNote();
    EXPECT_EQ(host::dosCodeFromErrno(EIO), 5);
    EXPECT_EQ(machine::criticalNote(), 12);
    machine::clearCriticalNote();
    EXPECT_EQ(host::dosCodeFromErrno(EROFS), 5);
    EXPECT_EQ(machine::criticalNote(), 0);
    machine::removeCriticalHandler();
    machine::clearCriticalNote();
    EXPECT_EQ(host::dosCodeFromErrno(EIO), 5);
    EXPECT_EQ(machine::criticalNote(), -1);
}

// A read of the port whose system call fails with EIO: the DOS call fails
// with 5 and the note says general failure; with EISDIR, plain access
// denied and no note.
ssize_t failWith(int error) {
    errno = error;
    return -1;
}
ssize_t readFailingEio(int, void*, size_t) { return failWith(EIO); }
ssize_t readFailingEisdir(int, void*, size_t) { return failWith(EISDIR); }

TEST(ErrnoTable, AFailingReadOfThePort) {
    ASSERT_TRUE(driveSetUp());
    machine::DosResult opened = machine::openFile("C:\\DATA.TXT", machine::Access::read);
    ASSERT_FALSE(opened.failed);
    auto handle = static_cast<uint16_t>(opened.value);
    host::SystemCalls real = host::sys;
    char buffer[4];
    machine::installCriticalHandler();
    struct Case {
        ssize_t (*read)(int, void*, size_t);
        int code, note;
    };
    for (Case failing : {Case{readFailingEio, 5, 12}, Case{readFailingEisdir, 5, -1}}) {
        host::sys.read = failing.read;
        machine::clearCriticalNote();
        machine::DosResult result = machine::readFile(handle, buffer, sizeof buffer);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.errorCode, failing.code);
        EXPECT_EQ(machine::criticalNote(), failing.note);
    }
    machine::removeCriticalHandler();
    host::sys = real;
    (void)machine::closeFile(handle);
}

// Handles as DOS keeps them: a write on a handle opened for reading and a
// read on one opened for writing are refused with access denied (5), as DOS
// refuses them; a handle DOS never gave is an invalid handle (6).
TEST(Handles, RefuseWhatTheirAccessDoesNotAllow) {
    ASSERT_TRUE(driveSetUp());
    char byte = 'x';
    machine::DosResult reading = machine::openFile("C:\\DATA.TXT", machine::Access::read);
    ASSERT_FALSE(reading.failed);
    auto readHandle = static_cast<uint16_t>(reading.value);
    machine::DosResult written = machine::writeFile(readHandle, &byte, 1);
    EXPECT_TRUE(written.failed);
    EXPECT_EQ(written.errorCode, 5);
    (void)machine::closeFile(readHandle);
    machine::DosResult writing = machine::openFile("C:\\DATA.TXT", machine::Access::write);
    ASSERT_FALSE(writing.failed);
    auto writeHandle = static_cast<uint16_t>(writing.value);
    machine::DosResult read = machine::readFile(writeHandle, &byte, 1);
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.errorCode, 5);
    (void)machine::closeFile(writeHandle);
    const uint16_t never = 99;
    for (machine::DosResult result : {machine::readFile(never, &byte, 1), machine::writeFile(never, &byte, 1),
                                      machine::seekFile(never, 0, machine::SeekFrom::start), machine::closeFile(never)}) {
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.errorCode, 6);
    }
    std::ifstream data(driveFolder + "/DATA.TXT");
    std::string bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "data");  // nothing written through any of them
}

// With standard input closed the lowest free descriptor is 0, and a file is
// opened there like on any other, whatever errno held before the call: it
// reads back, and once it is closed descriptor 0 is free again.
TEST(Handles, AFileOpenedOnDescriptorZero) {
    ASSERT_TRUE(driveSetUp());
    int input = dup(STDIN_FILENO);
    ASSERT_GE(input, 0);
    ASSERT_EQ(close(STDIN_FILENO), 0);
    for (int before : {ENOENT, EAGAIN, EXDEV}) {
        errno = before;
        machine::DosResult opened = machine::openFile("C:\\DATA.TXT", machine::Access::read);
        EXPECT_FALSE(opened.failed) << "errno " << before << " before: " << opened.errorCode;
        if (opened.failed) continue;
        auto handle = static_cast<uint16_t>(opened.value);
        char bytes[8] = {};
        machine::DosResult read = machine::readFile(handle, bytes, sizeof bytes);
        EXPECT_FALSE(read.failed);
        EXPECT_EQ(std::string(bytes, read.value), "data");
        EXPECT_FALSE(machine::closeFile(handle).failed);
        EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD), -1) << "errno " << before << " before: descriptor 0 still open";
        close(STDIN_FILENO);
    }
    ASSERT_EQ(dup2(input, STDIN_FILENO), STDIN_FILENO);
    close(input);
}

// Files a run creates are found again by the same run, whatever the length
// of their names, many in one folder (each was added to the names the run
// keeps of the folder, which it read before).
TEST(CreatedFiles, AreFoundAgainInTheSameRun) {
    ASSERT_TRUE(driveSetUp());
    const char* names[] = {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH",
                           "ABCDEFGH.A", "ABCDEFGH.AB", "ABCDEFGH.ABC", "B.C", "OUTPOST.BAT"};
    machine::DosResult missing = machine::openFile("C:\\BOARD\\NONE", machine::Access::read);
    EXPECT_TRUE(missing.failed);  // the folder's names are read now, before any create
    for (const char* name : names) {
        std::string path = std::string("C:\\BOARD\\") + name;
        machine::DosResult made = machine::createFile(path.c_str());
        ASSERT_FALSE(made.failed) << name;
        (void)machine::closeFile(static_cast<uint16_t>(made.value));
    }
    for (const char* name : names) {
        std::string path = std::string("c:\\board\\") + name;
        machine::DosResult opened = machine::openFile(path.c_str(), machine::Access::read);
        EXPECT_FALSE(opened.failed) << name << ": " << opened.errorCode;
        if (!opened.failed) (void)machine::closeFile(static_cast<uint16_t>(opened.value));
        machine::DosResult again = machine::createFile(path.c_str());  // over the file, not a second one
        EXPECT_FALSE(again.failed) << name << ": " << again.errorCode;
        if (!again.failed) (void)machine::closeFile(static_cast<uint16_t>(again.value));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(driveFolder + "/BOARD"),
                            std::filesystem::directory_iterator()),
              static_cast<long>(sizeof names / sizeof names[0]));
}

// A file created under a long name gets the name DOS gives it, each name and
// extension cut to 8.3 (as FreeDOS and DOSBox make C:\NEWBOARD\MADEFILE.TXT of
// C:\NEWBOARDLONG\MADEFILELONG.TXTX: tests/dosbox/name_rows.sh), and is found
// again under the long name and the short one.
TEST(CreatedFiles, GetTheirNamesCutAsDosCutsThem) {
    ASSERT_TRUE(driveSetUp());
    machine::DosResult made = machine::createFile("C:\\BOARD\\MADEFILELONG.TXTX");
    ASSERT_FALSE(made.failed) << made.errorCode;
    EXPECT_FALSE(machine::writeFile(static_cast<uint16_t>(made.value), "made", 4).failed);
    (void)machine::closeFile(static_cast<uint16_t>(made.value));
    std::ifstream file(driveFolder + "/BOARD/MADEFILE.TXT");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "made");
    for (const char* name : {"C:\\BOARD\\MADEFILE.TXT", "c:\\board\\madefilelonger.txtx"}) {
        machine::DosResult opened = machine::openFile(name, machine::Access::read);
        EXPECT_FALSE(opened.failed) << name << ": " << opened.errorCode;
        if (!opened.failed) (void)machine::closeFile(static_cast<uint16_t>(opened.value));
    }
    std::filesystem::remove(driveFolder + "/BOARD/MADEFILE.TXT");
}

}  // namespace
