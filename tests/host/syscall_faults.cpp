// outpost's own system calls made to misbehave one at a time, as the fault
// sweeps do with DOS calls: a launch run and a setup run of the real Linux
// program (built with the fault plan of syscall_fault_plan.cpp) are first run
// clean, which logs each call; then every read and write of those runs in
// turn comes back short, is interrupted, or fails with one errno. Each run
// must end as DOS would: a short or interrupted call goes on and the run
// succeeds with the very bytes of a clean run; a failure gives the number of
// its errno, reported at the location of the step that made the call, with
// every file as it was but the one being written, which keeps exactly the
// bytes written before the failing call (what DOS leaves of a file whose
// write failed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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
    bool fired;
};

using Files = std::map<std::string, std::string>;  // path beneath the drive: bytes; folders as "/"

class Drive {
  public:
    Drive() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/outpost-syscalls.XXXXXX";
        root_ = mkdtemp(pattern.data()) ? pattern : "";
        EXPECT_FALSE(root_.empty());
    }
    ~Drive() { fs::remove_all(root_); }
    const std::string& root() const { return root_; }

    void put(const std::string& path, const std::string& bytes) const {
        fs::create_directories(fs::path(root_ + "/" + path).parent_path());
        std::ofstream(root_ + "/" + path, std::ios::binary) << bytes;
    }
    void folder(const std::string& path) const { fs::create_directories(root_ + "/" + path); }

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

    // outpost started in `folder` with `input` as standard input and the plan
    // `fault` ("" for none).
    RunResult run(const std::string& folder, const std::string& input, const std::string& fault) const {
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
            std::string drive = "OUTPOST_DRIVE_C=" + root_, logTo = "OUTPOST_SYSCALL_LOG=" + log,
                        plan = "OUTPOST_SYSCALL_FAULT=" + fault;
            std::vector<char*> environment = {drive.data(), logTo.data()};
            if (!fault.empty()) environment.push_back(plan.data());
            environment.push_back(nullptr);
            char* arguments[] = {const_cast<char*>(OUTPOST_SYSCALL_FAULTS), nullptr};
            alarm(20);  // a call retried for ever ends the run
            execve(OUTPOST_SYSCALL_FAULTS, arguments, environment.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", {}, false};
        std::ifstream outputFile(output, std::ios::binary);
        std::ostringstream text;
        text << outputFile.rdbuf();
        result.output = text.str();
        std::ifstream logFile(log);
        for (std::string line; std::getline(logFile, line);) {
            if (line.rfind("fired ", 0) == 0) {
                result.fired = true;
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

void launchBoard(const Drive& drive) {
    drive.put("HALBERD/OUTPOST.CFG", boards::standardConfig);
    drive.put("HALBERD/door.sys", boards::dropFile("38400", "45"));
    drive.folder("HALBERD2");
}

// The launch reads OUTPOST.CFG as it opens it (300); DOOR.SYS's first block
// of 128 bytes as it opens it (350), the next with its lines 3 to 19 (380).
int launchReadLocation(const Call& call) {
    if (call.file == "OUTPOST.CFG") return 300;
    if (call.file == "door.sys") return call.offset < 128 ? 350 : 380;
    return -1;
}

Sweep launchSweep() {
    Written script{"HALBERD2/OUTPOST.BAT", boards::scriptPieces({})};
    return {"launch",
            launchBoard,
            "HALBERD",
            "",
            {{"HALBERD", "/"},
             {"HALBERD/OUTPOST.CFG", boards::standardConfig},
             {"HALBERD/door.sys", boards::dropFile("38400", "45")},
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
            {{"HALBERD", "/"}, {"HALBERD/OUTPOST.CFG", config.bytes()}}, config, noReadLocation,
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

void sweepReadsAndWrites(const Sweep& sweep) {
    Drive cleanDrive;
    sweep.arrange(cleanDrive);
    RunResult clean = cleanDrive.run(sweep.startFolder, sweep.input, "");
    ASSERT_EQ(clean.status, 0) << clean.output;
    ASSERT_EQ(cleanDrive.files(), sweep.clean);
    int tried = 0;
    for (const Call& call : clean.calls) {
        bool write = call.name == "write";
        if (!write && call.name != "read") continue;
        int location = write ? sweep.written.locationAt(call.offset) : sweep.readLocation(call);
        ASSERT_NE(location, -1) << sweep.name << ": a call no step of the run makes: " << call.name << " "
                                << call.file << " at " << call.offset;
        for (const Outcome& outcome : outcomes) {
            std::string what = std::string(sweep.name) + " call " + std::to_string(call.number) + " (" + call.name +
                               " " + call.file + " at " + std::to_string(call.offset) + ", " +
                               std::to_string(call.count) + " bytes) " + outcome.name;
            Drive drive;
            sweep.arrange(drive);
            RunResult run = drive.run(sweep.startFolder, sweep.input, std::to_string(call.number) + " " + outcome.name);
            ++tried;
            ASSERT_TRUE(run.fired) << what << ": the call was not made";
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
                    expected[sweep.written.path] = sweep.written.bytes().substr(0, static_cast<std::size_t>(call.offset));
                else
                    expected.erase(sweep.written.path);
            }
            EXPECT_EQ(drive.files(), expected) << what;
        }
    }
    std::printf("%s: %d runs with a read or write misbehaving\n", sweep.name, tried);
}

// What the other calls (opening, closing, seeking, reading a folder) meet,
// by the reasons of the errno table, and the report's number for each.
struct Failing {
    const char* name;
    int number;
};
const Failing otherFailures[] = {
    {"EIO", 57},     // general failure
    {"EROFS", 70},   // write-protected disk
    {"EACCES", 75},  // access denied
    {"ENOSPC", 75},  // no room for a new name: access denied
};

// Every other call of the run failing with each of those: its number
// reported at one of the run's steps, every file as it was but a prefix of
// the one being written; or, for a call whose failure loses nothing (closing
// a descriptor that only looked, the first open of a drive's root, which is
// opened again when used), the clean run's result.
void sweepOtherCalls(const Sweep& sweep) {
    Drive cleanDrive;
    sweep.arrange(cleanDrive);
    RunResult clean = cleanDrive.run(sweep.startFolder, sweep.input, "");
    ASSERT_EQ(clean.status, 0) << clean.output;
    int tried = 0, failed = 0;
    std::string writtenName = fs::path(sweep.written.path).filename().string();
    long lastClose = -1;
    for (const Call& call : clean.calls)
        if (call.name == "close" && call.file == writtenName) lastClose = call.number;
    for (const Call& call : clean.calls) {
        if (call.name == "read" || call.name == "write") continue;
        for (const Failing& failure : otherFailures) {
            int number = failure.number;
            std::string what = std::string(sweep.name) + " call " + std::to_string(call.number) + " (" + call.name +
                               " " + call.file + ") " + failure.name;
            Drive drive;
            sweep.arrange(drive);
            RunResult run = drive.run(sweep.startFolder, sweep.input, std::to_string(call.number) + " " + failure.name);
            ++tried;
            ASSERT_TRUE(run.fired) << what << ": the call was not made";
            Files files = drive.files();
            // The close that ends the written file may have lost what it held.
            if (call.number == lastClose) {
                EXPECT_EQ(lastLine(run.output), report(number, sweep.lastClose)) << what;
            }
            if (run.status == 0) {
                EXPECT_EQ(files, sweep.clean) << what;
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
    std::printf("%s: %d runs with another call failing, %d of them reported\n", sweep.name, tried, failed);
}

TEST(SyscallFaults, EveryReadAndWriteOfALaunchRun) { sweepReadsAndWrites(launchSweep()); }

TEST(SyscallFaults, EveryWriteOfASetupRun) { sweepReadsAndWrites(setupSweep()); }

}  // namespace

namespace {
TEST(SyscallFaults, EveryOtherCallOfALaunchRun) { sweepOtherCalls(launchSweep()); }
TEST(SyscallFaults, EveryOtherCallOfASetupRun) { sweepOtherCalls(setupSweep()); }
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
