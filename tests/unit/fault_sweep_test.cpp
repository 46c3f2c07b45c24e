// Every DOS call of a whole run failed in turn, with each failure it can
// meet, and every pool allocation failed in turn: each run must end in the
// mapped number at the location of the step that made the call, with every
// byte written before the failure kept, nothing after it, no channel left
// open and the critical-error handler put back.
#include <map>

#include "io/string_pool.hpp"
#include "tests/unit/harness.hpp"

namespace {

void launchBoard() { boards::standardBoard(); }

void firstRunBoard() {
    fake::reset();
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::typeText("C:\\BBS\rC:\\BBS2\rGO.BAT\r");
}

// What an undisturbed run must do, stated here: its DOS calls in order, the
// files it leaves, and the step of each file call. The run itself is checked
// against it first.
struct Reference {
    std::vector<std::string> calls;
    std::map<std::string, std::string> files;
    std::vector<int> locations;  // of each file call's step, as the report gives it
};

std::vector<int> launchLocations() {
    std::vector<int> locations = {10, 10, 10,            // the probe's open, mode R
                                  20, 20, 20, 30,        // its length, its close
                                  300, 300, 300, 300,    // OUTPOST.CFG opened to read
                                  340,                   // and closed
                                  350, 350, 350, 350,    // DOOR.SYS opened to read
                                  380, 390,              // its second block, its close
                                  400,                   // the board folder
                                  420, 420, 420};        // OUTPOST.BAT created
    for (const boards::ScriptPiece& piece : boards::scriptPieces({}))
        if (!piece.bytes.empty()) locations.push_back(piece.location);  // each write of the script
    locations.push_back(boards::scriptCloseLocation());
    return locations;
}

Reference launchReference() {
    return {boards::launchRunCalls(),
            {{"C:\\HALBERD\\OUTPOST.CFG", boards::standardConfig},
             {"C:\\HALBERD\\DOOR.SYS", boards::dropFile("38400", "45")},
             {"C:\\HALBERD2\\OUTPOST.BAT", boards::script()}},
            launchLocations()};
}

Reference setupReference() {
    return {boards::setupRunCalls(),
            {{"C:\\HALBERD\\OUTPOST.CFG", "C:\\BBS\r\nC:\\BBS2\r\nGO.BAT\r\n"}},
            {10, 10, 10, 10,                 // the probe: no file, so one is made
             20, 20, 20, 40,                 // its length, its close before the dialogue
             150, 150, 150,                  // OUTPOST.CFG created
             160, 170, 180, 190, 200, 210,   // each answer, each line end
             220}};
}

std::map<std::string, std::string> filesNow() {
    std::map<std::string, std::string> files;
    for (const auto& [path, file] : fake::allFiles()) files[path] = file.bytes;
    return files;
}

Reference referenceRun(void (*arrange)(), const Reference& expected) {
    arrange();
    Outcome clean = runWholeProgram();
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.error, 0);
    EXPECT_EQ(fake::calls(), expected.calls);
    EXPECT_EQ(filesNow(), expected.files);
    return expected;
}

bool isFileCall(const std::string& call) {
    for (const char* kind : {"open", "create", "close", "read", "write", "seek", "chdir"})
        if (call.rfind(kind, 0) == 0) return true;
    return false;
}

struct Failure {
    fake::FaultKind kind;
    uint16_t code;
    int expected;  // the report's number; 0 when the call cannot meet it
};

// The failures each call kind can meet: DOS codes from each row of the map,
// a critical code from each row of its table, and for writes a short write.
std::vector<Failure> failuresFor(const std::string& call) {
    std::vector<Failure> failures;
    if (call.rfind("chdir", 0) == 0) return {{fake::FaultKind::dosCode, 3, 76}, {fake::FaultKind::dosCode, 15, 76}};
    for (auto [code, number] : std::vector<std::pair<uint16_t, int>>{
             {3, 76}, {4, 67}, {5, 75}, {6, 51}, {8, 7}, {16, 75}, {17, 74}, {18, 53}, {19, 51}, {255, 51}})
        failures.push_back({fake::FaultKind::dosCode, code, number});
    for (auto [code, number] : std::vector<std::pair<uint16_t, int>>{
             {0, 70}, {1, 57}, {2, 71}, {3, 51}, {8, 72}, {9, 27}, {12, 57}, {15, 51}}) {
        failures.push_back({fake::FaultKind::criticalCode, code, number});
        failures.push_back({fake::FaultKind::criticalButSucceeds, code, number});
    }
    if (call.rfind("write", 0) == 0) {
        failures.push_back({fake::FaultKind::shortWrite, 0, 61});
        failures.push_back({fake::FaultKind::shortWrite, 1, 61});
    }
    return failures;
}

// The bytes that a run failed at call n leaves in the one file it writes: all
// of every write before n, and of the failing write what DOS took.
std::size_t bytesWrittenBefore(const std::vector<std::string>& fileCalls, std::size_t n, const Failure& failure) {
    auto sizeOf = [](const std::string& call) { return std::stoul(call.substr(6)); };
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (fileCalls[i].rfind("write", 0) == 0) bytes += sizeOf(fileCalls[i]);
    if (fileCalls[n].rfind("write", 0) == 0) {
        if (failure.kind == fake::FaultKind::shortWrite) bytes += std::min<std::size_t>(failure.code, sizeOf(fileCalls[n]));
        if (failure.kind == fake::FaultKind::criticalButSucceeds) bytes += sizeOf(fileCalls[n]);
    }
    return bytes;
}

void sweep(void (*arrange)(), const Reference& expected, const char* runName, const std::string& writtenFile) {
    Reference reference = referenceRun(arrange, expected);
    std::vector<std::string> fileCalls;
    for (const std::string& call : reference.calls)
        if (isFileCall(call)) fileCalls.push_back(call);
    int tried = 0;
    for (std::size_t n = 0; n < fileCalls.size(); ++n) {
        for (const Failure& failure : failuresFor(fileCalls[n])) {
            // A read-write open that finds no file creates it instead: no failure to check.
            bool missing = failure.kind == fake::FaultKind::dosCode && failure.expected == 53;
            if (missing && fileCalls[n].rfind("open", 0) == 0 && fileCalls[n].find(" rw") != std::string::npos)
                continue;
            arrange();
            fake::setFault({static_cast<int>(n), failure.kind, failure.code, ""});
            Outcome outcome = runWholeProgram();
            ++tried;
            std::string what = std::string(runName) + " call " + std::to_string(n) + " " + fileCalls[n] + " code " +
                               std::to_string(failure.code) + " kind " + std::to_string(static_cast<int>(failure.kind));
            ASSERT_TRUE(fake::faultFired()) << what;
            EXPECT_EQ(outcome.error, failure.expected) << what;
            EXPECT_EQ(outcome.status, failure.expected) << what;
            EXPECT_EQ(outcome.location, reference.locations[n]) << what;
            EXPECT_EQ(fake::openHandles(), 0) << what;
            EXPECT_FALSE(fake::criticalHandlerInstalled()) << what;
            // The calls before the failing one are the clean run's, and none follow it
            // but the closing of what is open.
            std::vector<std::string> made;
            for (const std::string& call : fake::calls())
                if (isFileCall(call)) made.push_back(call);
            ASSERT_GE(made.size(), n + 1) << what;
            for (std::size_t i = 0; i <= n; ++i) ASSERT_EQ(made[i], fileCalls[i]) << what << " at " << i;
            for (std::size_t i = n + 1; i < made.size(); ++i) EXPECT_EQ(made[i], "close") << what;
            // Every file holds a prefix of what the clean run left in it; the one the
            // run writes holds exactly what was written before the failure.
            for (const auto& [path, file] : fake::allFiles()) {
                auto clean = reference.files.find(path);
                ASSERT_NE(clean, reference.files.end()) << what << " " << path;
                std::size_t kept = path == writtenFile ? bytesWrittenBefore(fileCalls, n, failure) : clean->second.size();
                EXPECT_EQ(file.bytes, clean->second.substr(0, kept)) << what << " " << path;
            }
        }
    }
    testing::Test::RecordProperty(std::string(runName) + "_runs", tried);
    std::printf("%s: %zu call positions, %d failing runs\n", runName, fileCalls.size(), tried);
}

TEST(FaultSweep, EveryCallOfALaunchRun) {
    sweep(launchBoard, launchReference(), "launch", "C:\\HALBERD2\\OUTPOST.BAT");
}
TEST(FaultSweep, EveryCallOfASetupRun) {
    sweep(firstRunBoard, setupReference(), "setup", "C:\\HALBERD\\OUTPOST.CFG");
}

TEST(FaultSweep, EachFailureCarriesTheLocationOfItsStep) {
    // One call of each step, failed with access denied: the report names that step.
    std::vector<std::string> fileCalls;
    for (const std::string& call : boards::launchRunCalls())
        if (isFileCall(call)) fileCalls.push_back(call);
    std::vector<int> locations;
    for (std::size_t n = 0; n < fileCalls.size(); ++n) {
        launchBoard();
        fake::setFault({static_cast<int>(n), fake::FaultKind::dosCode, 5, ""});
        locations.push_back(runWholeProgram().location);
    }
    EXPECT_EQ(locations, launchReference().locations);
}

// What a run left: its end, its file calls and its files.
struct Left {
    Outcome outcome;
    std::vector<std::string> calls;
    std::map<std::string, std::string> files;
    int handles;
};
Left runLeaving(void (*arrange)(), const fake::Fault& fault) {
    arrange();
    fake::setFault(fault);
    Outcome outcome = runWholeProgram();
    std::vector<std::string> made;
    for (const std::string& call : fake::calls())
        if (isFileCall(call)) made.push_back(call);
    return {outcome, made, filesNow(), fake::openHandles()};
}

// A disk that has gone stays gone: every call from the Nth on fails (the
// closes aside, which the end makes). The run ends as when the Nth alone
// fails: the end makes no call of its own that a second failure could change.
void persistentSweep(void (*arrange)(), const char* runName) {
    const unsigned counted = fake::everyCall & ~fake::closeCall;
    const Failure failures[] = {{fake::FaultKind::dosCode, 5, 0}, {fake::FaultKind::criticalCode, 2, 0}};
    int positions = 0;
    for (int n = 0;; ++n) {
        Left once = runLeaving(arrange, {n, failures[0].kind, failures[0].code, counted});
        if (!fake::faultFired()) break;
        ++positions;
        for (const Failure& failure : failures) {
            std::string what = std::string(runName) + " from call " + std::to_string(n) + " code " +
                               std::to_string(failure.code);
            once = runLeaving(arrange, {n, failure.kind, failure.code, counted});
            Left always = runLeaving(arrange, {n, failure.kind, failure.code, counted, true});
            EXPECT_NE(always.outcome.error, 0) << what;
            EXPECT_EQ(always.outcome.error, once.outcome.error) << what;
            EXPECT_EQ(always.outcome.location, once.outcome.location) << what;
            EXPECT_EQ(always.calls, once.calls) << what;
            EXPECT_EQ(always.files, once.files) << what;
            EXPECT_EQ(always.handles, 0) << what;
        }
    }
    EXPECT_GE(positions, 10) << runName;
}

TEST(FaultSweep, EveryCallOnFromTheNthOfALaunchRun) { persistentSweep(launchBoard, "launch"); }
TEST(FaultSweep, EveryCallOnFromTheNthOfASetupRun) { persistentSweep(firstRunBoard, "setup"); }

// A one-shot fault fails one call, a persistent one that call and every later
// one it counts; a mask counts the calls of its kinds alone. Seen at the port,
// call by call: four opens, each with a read between.
TEST(FakeFaults, PersistentAndOneShotFaultsCountTheirOwnKinds) {
    struct Case {
        const char* what;
        fake::Fault fault;
        std::string failed;  // of open, read, open, read ...: which failed (x) and which did not (.)
    } cases[] = {
        {"the second read, once", {1, fake::FaultKind::dosCode, 5, "read"}, "...x...."},
        {"every read from the second", {1, fake::FaultKind::dosCode, 5, "read", true}, "...x.x.x"},
        {"every open from the third", {2, fake::FaultKind::dosCode, 5, "open", true}, "....x.x."},
        {"the third of opens and reads, once", {2, fake::FaultKind::dosCode, 5, "open read"}, "..x....."},
        {"every call from the fourth, closes counted", {3, fake::FaultKind::dosCode, 5, fake::everyCall, true}, "..xxxxxx"},
        {"no close counted", {0, fake::FaultKind::dosCode, 5, "close", true}, "........"},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::putFile("C:\\DATA", "bytes");
        fake::setFault(c.fault);
        std::string failed;
        for (int i = 0; i < 4; ++i) {
            machine::DosResult opened = machine::openFile("C:\\DATA", machine::Access::read);
            failed += opened.failed ? 'x' : '.';
            char byte;
            machine::DosResult read = machine::readFile(opened.failed ? 99 : static_cast<uint16_t>(opened.value), &byte, 1);
            failed += read.failed && read.errorCode == 5 ? 'x' : '.';
            if (!opened.failed) (void)machine::closeFile(static_cast<uint16_t>(opened.value));
        }
        EXPECT_EQ(failed, c.failed) << c.what;
    }
}

// The calls a fault counts are named exactly: a name it does not know ends the test.
TEST(FakeFaultsDeathTest, AKindNotKnownEndsTheTest) {
    EXPECT_DEATH(fake::CallKinds("opens"), "no call kind \"opens\"");
    EXPECT_DEATH(fake::CallKinds("open rea"), "no call kind \"rea\"");
    EXPECT_EQ(fake::CallKinds("open read").mask, unsigned{fake::openCall | fake::readCall});
    EXPECT_EQ(fake::CallKinds("").mask, fake::everyCall);
}

void poolSweep(void (*arrange)(), const char* runName, const std::vector<int>& expected) {
    std::vector<int> locations;
    for (int n = 0;; ++n) {
        arrange();
        stringPoolFailAfter(n);
        Outcome outcome = runWholeProgram();
        stringPoolFailAfter(-1);
        if (outcome.error == 0) break;
        EXPECT_EQ(outcome.error, 14) << runName << " allocation " << n;
        EXPECT_EQ(fake::openHandles(), 0) << runName << " allocation " << n;
        locations.push_back(outcome.location);
    }
    EXPECT_EQ(locations, expected) << runName;
}

TEST(FaultSweep, EveryPoolAllocationOfALaunchRun) {
    // The probe's entry, the config's entry and its three values, door.sys's
    // entry, lines 2 and 19 (lines 1 and 3 to 18 are passed over and kept
    // nowhere), the return command, the script's entry.
    poolSweep(launchBoard, "launch", {10, 300, 310, 320, 330, 350, 370, 380, 410, 420});
}

TEST(FaultSweep, EveryPoolAllocationOfASetupRun) {
    poolSweep(firstRunBoard, "setup", {10, 100, 120, 140, 150});
    fake::reset();
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::typeText("\r\r\r");
    stringPoolFailAfter(1);  // the probe's entry; an empty answer takes no room; then its default
    Outcome outcome = runWholeProgram();
    stringPoolFailAfter(-1);
    EXPECT_EQ(outcome.error, 14);
    EXPECT_EQ(outcome.location, 110);
}

}  // namespace
