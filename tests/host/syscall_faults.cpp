// outpost's own system calls made to misbehave one at a time, as the fault
// sweeps do with DOS calls: a launch run and a setup run of the real Linux
// program (built with the fault plan of syscall_fault_plan.cpp) are first run
// clean, which logs each call; then every call of those runs in turn comes
// back short, is interrupted, or fails with one errno, once (that call alone)
// and for good (that call and every later one of its kind). Each run must end
// as DOS would: a short or interrupted call goes on and the run succeeds with
// the very bytes of a clean run; a failure gives the number of its errno,
// reported at the location of the step that made the call, with every file as
// it was but the one being written, which keeps exactly the bytes written
// before the failing call (what DOS leaves of a file whose write failed). A
// failure while the drives are set up, before any DOS call, ends the run with
// outpost's own reason and status 76, nothing touched. The calls that find
// and open files are swept on each host outpost meets: a kernel with openat2
// and /proc, one without openat2 (every path walked a name at a time), one
// without /proc, and a start with too many files open for the first drive's
// root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fake/boards.hpp"

namespace {

namespace fs = std::filesystem;

// What each outcome of a read or a write must give, by the reasons of the
// errno table: the report's number, 0 where the run must succeed.
struct Outcome {
    const char* name;
    int onWrite;
    int onRead;
};
const Outcome outcomes[] = {
    {"short", 0, 0},      // a count short of what was asked is no error: the call goes on from there
    {"EINTR", 0, 0},      // interrupted before anything was done: the call is made again
    {"ENOSPC", 61, 75},   // a full disk is a write that comes back short, disk full; elsewhere the
                          // table's row for a create that finds no room: access denied
    {"EFBIG", 61, 51},    // past the file-size limit a disk is full too; a read has no row for it:
                          // DOS's general failure code 31, which has no number of its own
    {"EIO", 57, 57},      // an I/O error is the critical error "general failure" (12)
    {"EACCES", 75, 75},   // access denied
    {"EROFS", 70, 70},    // a read-only file system is a write-protected disk (critical error 0)
    {"EISDIR", 75, 75},   // a folder where a file is wanted: access denied
    {"EEXIST", 75, 75},   // a name another program made in between: access denied
};

// One line of the fault plan's log.
struct Call {
    long number;
    std::string name, file;
    long offset, count;
};

struct RunResult {
    int status;  // -1: the program did not end by itself
    std::string output;
    std::vector<Call> calls;
    std::vector<long> fired;  // the calls a fault made fail
};

// The host a run finds (OUTPOST_SYSCALL_HOST of the fault plan), and whether
// its first open, drive C:'s root at the start, fails as with too many files
// open: outpost then finds the root by its path and opens it at first use.
struct Host {
    const char* name;
    const char* as;
    bool rootUnopened;
};
const Host withEverything{"", "", false}, withoutOpenat2{" without openat2", "no-openat2", false},
    withoutProc{" without /proc", "no-proc", false}, withTooManyOpen{" with too many files open", "", true};

using Files = std::map<std::string, std::string>;  // path beneath the drive: bytes; folders as "/"

class Drive {
  public:
    Drive() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/outpost-syscalls.XXXXXX";
        root_ = mkdtemp(pattern.data()) ? pattern : "";
        EXPECT_FALSE(root_.empty());
        fs::create_directories(root_ + "/DRIVED");
    }
    ~Drive() { fs::remove_all(root_); }
    const std::string& root() const { return root_; }

    void put(const std::string& path, const std::string& bytes) const {
        fs::create_directories(fs::path(root_ + "/" + path).parent_path());
        std::ofstream(root_ + "/" + path, std::ios::binary) << bytes;
    }
    void folder(const std::string& path) const { fs::create_directories(root_ + "/" + path); }
    void link(const std::string& path, const std::string& target) const {
        fs::create_symlink(target, root_ + "/" + path);
    }

    Files files() const {
        Files found;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            std::string path = entry.path().string().substr(root_.size() + 1);
            if (entry.is_directory()) {
                found[path] = "/";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                found[path] = bytes.str();
            }
        }
        return found;
    }

    // outpost started in `folder` with `input` as standard input, the plan
    // `fault` ("" for none) on `host`; drive D: is the folder DRIVED, which
    // the start folder's path does not name, so that its real path is asked.
    RunResult run(const std::string& folder, const std::string& input, const std::string& fault,
                  const char* host = "") const {
        std::string log = root_ + ".log", output = root_ + ".out", in = root_ + ".in";
        std::ofstream(in, std::ios::binary) << input;
        fs::remove(log);
        pid_t child = fork();
        if (child == 0) {
            int inputFile = open(in.c_str(), O_RDONLY), out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (inputFile < 0 || out < 0 || chdir((root_ + "/" + folder).c_str()) != 0) _exit(127);
            dup2(inputFile, 0);
            dup2(out, 1);
            dup2(out, 2);
            std::string drive = "OUTPOST_DRIVE_C=" + root_, driveD = "OUTPOST_DRIVE_D=" + root_ + "/DRIVED",
                        logTo = "OUTPOST_SYSCALL_LOG=" + log, plan = "OUTPOST_SYSCALL_FAULT=" + fault,
                        hostAs = std::string("OUTPOST_SYSCALL_HOST=") + host;
            std::vector<char*> environment = {drive.data(), driveD.data(), logTo.data(), hostAs.data()};
            if (!fault.empty()) environment.push_back(plan.data());
            environment.push_back(nullptr);
            char* arguments[] = {const_cast<char*>(OUTPOST_SYSCALL_FAULTS), nullptr};
            alarm(20);  // a call retried for ever ends the run
            execve(OUTPOST_SYSCALL_FAULTS, arguments, environment.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", {}, {}};
        std::ifstream outputFile(output, std::ios::binary);
        std::ostringstream text;
        text << outputFile.rdbuf();
        result.output = text.str();
        std::ifstream logFile(log);
        for (std::string line; std::getline(logFile, line);) {
            if (line.rfind("fired ", 0) == 0) {
                result.fired.push_back(result.calls.empty() ? -1 : result.calls.back().number);
                continue;
            }
            std::istringstream fields(line);
            Call call;
            fields >> call.number >> call.name >> call.file >> call.offset >> call.count;
            result.calls.push_back(call);
        }
        for (const std::string& file : {log, output, in}) fs::remove(file);
        return result;
    }

  private:
    std::string root_;
};

// A file written piece by piece, each piece one DOS write at a location of
// its own: the location of the write that starts at `offset`.
struct Written {
    std::string path;  // beneath the drive
    std::vector<boards::ScriptPiece> pieces;

    std::string bytes() const {
        std::string all;
        for (const boards::ScriptPiece& piece : pieces) all += piece.bytes;
        return all;
    }
    int locationAt(long offset) const {
        long end = 0;
        for (const boards::ScriptPiece& piece : pieces) {
            end += static_cast<long>(piece.bytes.size());
            if (offset < end) return piece.location;
        }
        return -1;
    }
};

// A run of outpost as the sweep needs it: its board, its input, the file it
// writes, and where each read is made.
struct Sweep {
    const char* name;
    void (*arrange)(const Drive&);
    const char* startFolder;
    std::string input;
    Files clean;  // the tree after a clean run
    Written written;
    int (*readLocation)(const Call&);  // of a read of OUTPOST.CFG or DOOR.SYS
    std::vector<int> steps;            // the locations of the run's other file calls
    int lastClose;                     // of the file written, when it is done
};

// DOOR.SYS is reached through a link, so that a walk name by name reads it.
void launchBoard(const Drive& drive) {
    drive.put("HALBERD/OUTPOST.CFG", boards::standardConfig);
    drive.put("DROP/DOOR.SYS", boards::dropFile("38400", "45"));
    drive.link("HALBERD/door.sys", "../DROP/DOOR.SYS");
    drive.folder("HALBERD2");
}

// The launch reads OUTPOST.CFG as it opens it (300); DOOR.SYS's first block
// of 128 bytes as it opens it (350), the next with its lines 3 to 19 (380).
int launchReadLocation(const Call& call) {
    if (call.file == "OUTPOST.CFG") return 300;
    if (call.file == "DOOR.SYS") return call.offset < 128 ? 350 : 380;
    return -1;
}

Sweep launchSweep() {
    Written script{"HALBERD2/OUTPOST.BAT", boards::scriptPieces({})};
    std::string drop = boards::dropFile("38400", "45");
    return {"launch",
            launchBoard,
            "HALBERD",
            "",
            {{"DRIVED", "/"},
             {"DROP", "/"},
             {"DROP/DOOR.SYS", drop},
             {"HALBERD", "/"},
             {"HALBERD/OUTPOST.CFG", boards::standardConfig},
             {"HALBERD/door.sys", drop},
             {"HALBERD2", "/"},
             {"HALBERD2/OUTPOST.BAT", script.bytes()}},
            script,
            launchReadLocation,
            // The probe's open and its length, its close; OUTPOST.CFG opened
            // and closed; DOOR.SYS opened, its lines 3-19, its close; the board
            // folder; the script created, closed.
            {10, 20, 30, 300, 340, 350, 380, 390, 400, 420, 760},
            760};
}

void setupBoard(const Drive& drive) { drive.folder("HALBERD"); }

// Setup reads no file: its answers come from standard input.
int noReadLocation(const Call&) { return -1; }

Sweep setupSweep() {
    Written config{"HALBERD/OUTPOST.CFG",
                   {{"C:\\BBS", 160}, {"\r\n", 170}, {"C:\\BBS2", 180}, {"\r\n", 190}, {"GO.BAT", 200}, {"\r\n", 210}}};
    return {"setup", setupBoard, "HALBERD", "C:\\BBS\nC:\\BBS2\nGO.BAT\n",
            {{"DRIVED", "/"}, {"HALBERD", "/"}, {"HALBERD/OUTPOST.CFG", config.bytes()}}, config, noReadLocation,
            // The probe (which makes the empty file), its length, its close
            // before the dialogue; OUTPOST.CFG created, closed.
            {10, 20, 40, 150, 220},
            220};
}

std::string report(int number, int location) {
    return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(location) + "\n";
}

// The last row the screen shows (the plain-text screen ends with the rows
// below the report, blank).
std::string lastLine(const std::string& text) {
    std::string last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = line + "\n";
    return last;
}

// The runs of a sweep on one host: the host's own faults come first in each plan.
class Runs {
  public:
    Runs(const Sweep& sweep, const Host& host) : sweep_(sweep), host_(host) {
        if (host.rootUnopened) {
            Files files;
            for (const Call& call : clean(files).calls)  // with no fault yet
                if (call.name == "open") {
                    base_ = std::to_string(call.number) + " EMFILE";
                    break;
                }
            EXPECT_FALSE(base_.empty()) << "no open in a clean run";
        }
    }
    // A clean run on this host (the host's own faults alone): its calls.
    RunResult clean(Files& files) const {
        Drive drive;
        sweep_.arrange(drive);
        RunResult run = drive.run(sweep_.startFolder, sweep_.input, base_, host_.as);
        files = drive.files();
        return run;
    }
    // A run with `fault` too; `before`: the tree as arranged.
    RunResult with(const std::string& fault, Files& before, Files& after) const {
        Drive drive;
        sweep_.arrange(drive);
        before = drive.files();
        RunResult run = drive.run(sweep_.startFolder, sweep_.input, base_.empty() ? fault : base_ + "," + fault, host_.as);
        after = drive.files();
        return run;
    }
    std::string name() const { return std::string(sweep_.name) + host_.name; }

  private:
    const Sweep& sweep_;
    const Host& host_;
    std::string base_;
};

bool firedIn(const RunResult& run, long number) {
    return std::find(run.fired.begin(), run.fired.end(), number) != run.fired.end();
}

// The calls of a run before its first DOS call: setting up the drives from the
// start folder and OUTPOST_DRIVE_<L> (no other step makes these calls).
bool settingUpDrives(const RunResult& clean, const Call& call) {
    for (const Call& earlier : clean.calls) {
        if (earlier.number == call.number) return true;
        bool setUp = earlier.name == "getcwd" || earlier.name == "open" || earlier.name == "readlink" ||
                     earlier.name == "realpath" || earlier.name == "stat";
        if (!setUp) return false;
    }
    return false;
}

// A fault on call N: once, or for good.
std::string faultOn(const Call& call, bool persistent, const char* outcome) {
    return std::to_string(call.number) + (persistent ? "+ " : " ") + outcome;
}

void sweepReadsAndWrites(const Sweep& sweep, const Host& host) {
    Runs runs(sweep, host);
    Files cleanFiles;
    RunResult clean = runs.clean(cleanFiles);
    ASSERT_EQ(clean.status, 0) << runs.name() << ": " << clean.output;
    ASSERT_EQ(cleanFiles, sweep.clean) << runs.name();
    int tried = 0;
    for (const Call& call : clean.calls) {
        bool write = call.name == "write";
        if (!write && call.name != "read") continue;
        int location = write ? sweep.written.locationAt(call.offset) : sweep.readLocation(call);
        ASSERT_NE(location, -1) << runs.name() << ": a call no step of the run makes: " << call.name << " "
                                << call.file << " at " << call.offset;
        for (const Outcome& outcome : outcomes) {
            for (bool persistent : {false, true}) {
                // For good: every later read or write short, a disk that stays
                // full, one that stays bad (interrupted for good, a call is
                // made again for ever, as it would be outside a test).
                std::string kind = outcome.name;
                if (persistent && kind != "short" && kind != "ENOSPC" && kind != "EIO") continue;
                std::string what = runs.name() + " call " + std::to_string(call.number) + " (" + call.name + " " +
                                   call.file + " at " + std::to_string(call.offset) + ", " +
                                   std::to_string(call.count) + " bytes) " + outcome.name +
                                   (persistent ? " for good" : "");
                Files before, files;
                RunResult run = runs.with(faultOn(call, persistent, outcome.name), before, files);
                ++tried;
                ASSERT_TRUE(firedIn(run, call.number)) << what << ": the call was not made";
                int number = write ? outcome.onWrite : outcome.onRead;
                Files expected = sweep.clean;
                if (number == 0) {
                    EXPECT_EQ(run.status, 0) << what << ": " << run.output;
                } else {
                    EXPECT_EQ(run.status, number) << what << ": " << run.output;
                    EXPECT_EQ(lastLine(run.output), report(number, location)) << what;
                    // A failing read comes before the launch creates its script; a
                    // failing write leaves what was written before it.
                    if (write)
                        expected[sweep.written.path] =
                            sweep.written.bytes().substr(0, static_cast<std::size_t>(call.offset));
                    else
                        expected.erase(sweep.written.path);
                }
                EXPECT_EQ(files, expected) << what;
            }
        }
    }
    std::printf("%s: %d runs with a read or write misbehaving\n", runs.name().c_str(), tried);
}

// What the other calls (opening, closing, seeking, reading a folder or a
// link, asking for a file's state or a path) meet, by the reasons of the
// errno table, and the report's number for each.
struct Failing {
    const char* name;
    int error;
    int number;
};
const Failing otherFailures[] = {
    {"EIO", EIO, 57},        // general failure
    {"EROFS", EROFS, 70},    // write-protected disk
    {"EACCES", EACCES, 75},  // access denied
    {"ENOSPC", ENOSPC, 75},  // no room for a new name: access denied
};

// Every other call of the run failing with each of those once (on the hosts
// but the first, with EIO and EACCES), and with the first of them for good:
// its number reported at one of the run's steps, every file as it was but a
// prefix of the one being written; or, for a call whose failure loses nothing
// (closing a descriptor that only looked, the first open of a drive's root,
// which is opened again when used), the clean run's result; or, for a call
// that sets up the drives, outpost's reason with the errno's and 76, nothing
// touched.
void sweepOtherCalls(const Sweep& sweep, const Host& host) {
    Runs runs(sweep, host);
    Files cleanFiles;
    RunResult clean = runs.clean(cleanFiles);
    ASSERT_EQ(clean.status, 0) << runs.name() << ": " << clean.output;
    int tried = 0, failed = 0, refused = 0;
    std::string writtenName = fs::path(sweep.written.path).filename().string();
    long lastClose = -1;
    for (const Call& call : clean.calls)
        if (call.name == "close" && call.file == writtenName) lastClose = call.number;
    for (const Call& call : clean.calls) {
        if (call.name == "read" || call.name == "write" || firedIn(clean, call.number)) continue;
        for (const Failing& failure : otherFailures) {
            for (bool persistent : {false, true}) {
                // For good with the first errno alone: the numbers are the
                // one-shot runs' to prove, and the calls after it fail alike.
                if (persistent && &failure != &otherFailures[0]) continue;
                // The other hosts take the errno table's way as this one:
                // there a general failure, and access denied, which a root's
                // open meets with a way of its own.
                bool tableWay = failure.number == 57 || std::string(failure.name) == "EACCES";
                if (&host != &withEverything && !tableWay) continue;
                int number = failure.number;
                std::string what = runs.name() + " call " + std::to_string(call.number) + " (" + call.name + " " +
                                   call.file + ") " + failure.name + (persistent ? " for good" : "");
                Files before, files;
                RunResult run = runs.with(faultOn(call, persistent, failure.name), before, files);
                ++tried;
                ASSERT_TRUE(firedIn(run, call.number)) << what << ": the call was not made";
                // The close that ends the written file may have lost what it held.
                if (call.number == lastClose && !persistent) {
                    EXPECT_EQ(lastLine(run.output), report(number, sweep.lastClose)) << what;
                }
                if (run.status == 0) {
                    EXPECT_EQ(files, sweep.clean) << what;
                    continue;
                }
                if (run.status == 76 && settingUpDrives(clean, call)) {
                    ++refused;
                    EXPECT_EQ(run.output.rfind("outpost: ", 0), 0u) << what << ": " << run.output;
                    std::string reason = std::string("(") + std::strerror(failure.error) + ")\n";
                    EXPECT_NE(run.output.find(reason), std::string::npos) << what << ": the reason in " << run.output;
                    EXPECT_EQ(files, before) << what;
                    continue;
                }
                ++failed;
                EXPECT_EQ(run.status, number) << what << ": " << run.output;
                std::string line = lastLine(run.output);
                bool atAStep = false;
                for (int step : sweep.steps) atAStep = atAStep || line == report(number, step);
                EXPECT_TRUE(atAStep) << what << ": " << line;
                auto written = files.find(sweep.written.path);
                if (written != files.end()) {
                    EXPECT_EQ(written->second, sweep.written.bytes().substr(0, written->second.size())) << what;
                }
                for (const auto& [path, bytes] : sweep.clean) {
                    if (path == sweep.written.path) continue;
                    EXPECT_EQ(files[path], bytes) << what << " " << path;
                }
                for (const auto& [path, bytes] : files) EXPECT_TRUE(sweep.clean.count(path)) << what << ": made " << path;
            }
        }
    }
    std::printf("%s: %d runs with another call failing, %d of them reported, %d refused at the start\n",
                runs.name().c_str(), tried, failed, refused);
}

// Every call of the table is made in one of the runs on one of the hosts, so
// that the sweeps above reach each.
TEST(SyscallFaults, EveryCallOfTheTableIsSwept) {
    std::map<std::string, int> made;
    for (const Sweep& sweep : {launchSweep(), setupSweep()})
        for (const Host* host : {&withEverything, &withoutOpenat2, &withoutProc, &withTooManyOpen}) {
            Runs runs(sweep, *host);
            Files files;
            for (const Call& call : runs.clean(files).calls) ++made[call.name];
        }
    for (const char* call : {"open", "openat", "openat2", "close", "read", "write", "lseek", "fstat", "fstatat", "stat",
                             "fcntl", "readlink", "readlinkat", "getdents64", "getcwd", "realpath"})
        EXPECT_GT(made[call], 0) << call << " is made by no run of the sweeps";
}

TEST(SyscallFaults, EveryReadAndWriteOfALaunchRun) { sweepReadsAndWrites(launchSweep(), withEverything); }
TEST(SyscallFaults, EveryWriteOfASetupRun) { sweepReadsAndWrites(setupSweep(), withEverything); }

// The hosts differ in how files are found and opened, not in how an open
// file is read or written: the other calls are swept on each of them.
#define SWEEP_OTHER_CALLS_ON(host, Host)                                                             \
    TEST(SyscallFaults, EveryOtherCallOfALaunchRun##Host) { sweepOtherCalls(launchSweep(), host); } \
    TEST(SyscallFaults, EveryOtherCallOfASetupRun##Host) { sweepOtherCalls(setupSweep(), host); }
SWEEP_OTHER_CALLS_ON(withEverything, )
SWEEP_OTHER_CALLS_ON(withoutOpenat2, WithoutOpenat2)
SWEEP_OTHER_CALLS_ON(withoutProc, WithoutProc)
SWEEP_OTHER_CALLS_ON(withTooManyOpen, WithTooManyFilesOpen)

}  // namespace

namespace {

// Each folder's names are read once in a run, in one go (its getdents64
// calls one after the other), and kept: a name the run creates is added to
// them, never found by reading the folder again.
void expectEachFolderReadOnce(const RunResult& run, const char* what) {
    std::map<std::string, std::vector<long>> reads;
    for (std::size_t i = 0; i < run.calls.size(); ++i)
        if (run.calls[i].name == "getdents64") reads[run.calls[i].file].push_back(static_cast<long>(i));
    EXPECT_FALSE(reads.empty()) << what;
    for (const auto& [folder, at] : reads)
        EXPECT_EQ(at.back() - at.front() + 1, static_cast<long>(at.size())) << what << ": " << folder << " read again";
}

TEST(SyscallCalls, EachFolderIsReadOnceInARun) {
    // Boards two folders down, so that every folder on the way is read.
    Drive setup;
    setup.folder("BOARDS/HALBERD");
    RunResult first = setup.run("BOARDS/HALBERD", "C:\\BOARDS\\HALBERD\nC:\\BOARDS\\HALBERD2\nGO.BAT\n", "");
    EXPECT_EQ(first.status, 0) << first.output;
    expectEachFolderReadOnce(first, "setup");
    setup.folder("BOARDS/HALBERD2");
    setup.put("BOARDS/HALBERD/DOOR.SYS", boards::dropFile("38400", "45"));
    RunResult launch = setup.run("BOARDS/HALBERD", "", "");
    EXPECT_EQ(launch.status, 0) << launch.output;
    expectEachFolderReadOnce(launch, "launch");
}

}  // namespace
