"""Every file call of a launch run and of a setup run of the real OUTPOST.COM
failed in turn, with each failure the unit fault sweep gives the test
machine: DOS error codes, every critical code 0-15 and two past the table
(DI's low byte may be any byte) answered by the program's own int 24h handler (once where DOS allows ignore, once where it does not and
turns the answer into fail), and short writes of 0 and 1 bytes. Each run must
report the number for its failure at the location of the step that made the
call, end with that number as its status, keep exactly the bytes written
before the failure, leave no file open, and put back int 24h, the break state
and the cursor shape."""
import boards
from check import Checks, pool_map
from dos import FAIL_ALLOWED, IGNORE_ALLOWED, RETRY_ALLOWED, Fault

# The program's number for each DOS error code, the rows the unit sweep uses.
DOS_CODES = [
    (3, 76, "path not found"),
    (4, 67, "too many open files"),
    (5, 75, "access denied"),
    (6, 51, "invalid handle: no number of its own"),
    (8, 7, "out of memory"),
    (16, 75, "removing the current directory: access denied"),
    (17, 74, "not the same device"),
    (18, 53, "no more files: not found"),
    (19, 51, "past the codes DOS 3 knows"),
    (255, 51, "past the codes DOS 3 knows"),
]
# A directory change that fails in any way leaves the path not found.
CHDIR_CODES = [(3, 76, "path not found"), (15, 76, "invalid drive")]

# The number for each critical-error code, grouped by what the device said.
CRITICAL_GROUPS = [
    ([0], 70, "write-protected disk"),
    ([1, 12], 57, "unknown unit, general failure"),
    ([2], 71, "drive not ready"),
    ([4, 6, 7, 8, 10, 11], 72, "CRC, seek, media, sector, write and read faults"),
    ([9], 27, "printer out of paper"),
    ([3, 5, 13, 14, 15], 51, "unknown command, bad request length and the codes past 12"),
    ([16, 255], 51, "past the table's end"),
]
CRITICAL_CODES = {code: number for codes, number, _ in CRITICAL_GROUPS for code in codes}
assert sorted(CRITICAL_CODES) == list(range(16)) + [16, 255]

IGNORE_ALLOWED_FLAGS = FAIL_ALLOWED | RETRY_ALLOWED | IGNORE_ALLOWED
IGNORE_FORBIDDEN_FLAGS = FAIL_ALLOWED | RETRY_ALLOWED
DISK_FULL = 61


def failures_for(call):
    kind, detail = call
    if kind == "chdir":
        return [("dos", code, 0, number) for code, number, _ in CHDIR_CODES]
    failures = []
    for code, number, _ in DOS_CODES:
        # A read-write open that finds no file creates one instead: nothing to report.
        if not (kind == "open" and detail.endswith(" rw") and number == 53):
            failures.append(("dos", code, 0, number))
    for code in sorted(CRITICAL_CODES):
        for flags in (IGNORE_ALLOWED_FLAGS, IGNORE_FORBIDDEN_FLAGS):
            failures.append(("critical", code, flags, CRITICAL_CODES[code]))
    if kind == "write":
        failures += [("short", 0, 0, DISK_FULL), ("short", 1, 0, DISK_FULL)]
    return failures


def bytes_kept(calls, n, failure):
    """What the written file holds after a failure at call n: every write
    before it, and of the failing write what DOS took."""
    kind, code, flags, _ = failure
    kept = sum(int(detail) for name, detail in calls[:n] if name == "write")
    name, detail = calls[n]
    if name == "write":
        if kind == "short":
            kept += min(code, int(detail))
        elif kind == "critical" and flags & IGNORE_ALLOWED:
            kept += int(detail)
    return kept


def one_run(task):
    kind, n, (fault_kind, code, flags, _) = task
    summary = boards.summary(boards.run(boards.image(), kind, fault=Fault(n, fault_kind, code, flags)))
    del summary["screen"]
    return summary


def sweep(checks, program, kind, written):
    # What an undisturbed run must do, stated here: the clean run is checked against it first.
    model = boards.launch_calls(boards.launch_disk()) if kind == "launch" else boards.setup_calls()
    calls = [call for call, _ in model]
    before = (boards.launch_disk() if kind == "launch" else boards.setup_disk()).snapshot()
    reference = dict(before)
    reference[written] = boards.launch_script() if kind == "launch" else boards.setup_config()
    clean = boards.summary(boards.run(program, kind))
    checks.equal(f"{kind}: clean run's end", ("exit", 0, 0), (clean["ended"], clean["status"], clean["error"]))
    checks.equal(f"{kind}: clean run's file calls", calls, [tuple(call) for call in clean["log"]])
    checks.equal(f"{kind}: clean run's files", reference, clean["files"])

    tasks = [(kind, n, failure) for n, call in enumerate(calls) for failure in failures_for(call)]
    results = pool_map(one_run, tasks)
    for (kind_, n, failure), result in zip(tasks, results):
        fault_kind, code, flags, number = failure
        what = f"{kind} call {n} {calls[n]} {fault_kind} {code} flags {flags:#x}"
        location = model[n][1]
        checks.equal(f"{what}: end, status, report", ("exit", number, number, location),
                     (result["ended"], result["status"], result["error"], result["location"]))
        checks.equal(f"{what}: what DOS could not take", [], result["problems"])
        at_exit = result["at_exit"]
        start_state = result["start"]
        checks.equal(f"{what}: handles open at exit", [], at_exit.get("handles"))
        for item in ("vector24", "break", "shape"):
            checks.equal(f"{what}: {item} at exit", start_state[item], at_exit.get(item))
        log = [tuple(call) for call in result["log"]]
        checks.equal(f"{what}: calls up to the failing one", calls[:n + 1], log[:n + 1])
        checks.equal(f"{what}: calls after it", [], [call for call in log[n + 1:] if call[0] != "close"])
        for path in before:
            checks.true(f"{what}: {path} still there", path in result["files"])
        for path, data in result["files"].items():
            if path not in reference:
                checks.true(f"{what}: {path} is not a file the clean run leaves", False)
                continue
            keep = bytes_kept(calls, n, failure) if path == written else len(reference[path])
            checks.equal(f"{what}: bytes of {path}", reference[path][:keep], data)
    print(f"{kind}: {len(calls)} file calls, {len(tasks)} failing runs")


def main():
    program = boards.image()
    checks = Checks("scripted fault sweep")
    sweep(checks, program, "launch", boards.BOARD_DIR + "\\OUTPOST.BAT")
    sweep(checks, program, "setup", boards.MAIN_DIR + "\\OUTPOST.CFG")
    checks.finish()


if __name__ == "__main__":
    main()
