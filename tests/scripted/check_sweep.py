"""Every file call of an OUTPOST /CHECK run of the real OUTPOST.COM failed in
turn: DOS error codes, and every critical-error code answered by the
program's own int 24h handler (once where DOS allows ignore, once where it
turns the answer into fail). A failed call is one the check cannot see
through: each run must show the usual report with the number for its
failure and end with that number as its status, never say "No trap found.",
write, create or delete nothing, change no directory or drive, leave no file
open, and put back int 24h, the break state and the cursor shape.

The calls are those the check's clean run makes on a sound install whose
second board's program lies along the PATH, so that the search is swept too;
a "file not found", "path not found" or "access denied" on an open is an
answer the check reads (a file that is not there), not a failure, and is left
out on opens. A drive's current folder (47h) is failed too: a DOS that cannot
say it is a failure with its number, not a folder the check goes on from.
One failure is an answer: a drive not ready (critical errors 1, 2 and 12)
where the launch's change to the second board's folder is followed. A floppy
drive with no disk stops the launch there with 76, "no folder", so the check
gives that trap, status 1."""
import boards
from check import Checks, pool_map
from dos import Disk, Fault
from fault_sweep import CRITICAL_CODES, DOS_CODES, IGNORE_ALLOWED_FLAGS, IGNORE_FORBIDDEN_FLAGS

PATH = "C:\\UTIL;C:\\BOARDS"
TAIL = b" /CHECK"
# The numbers of what an open may truly answer about a file: not there, a
# folder on the way not there, refused.
ANSWERS = {53, 76, 75}
SKIPPED_OPEN_CODES = {2, 3, 5, 16, 18}  # their numbers are ANSWERS
assert {number for code, number, _ in DOS_CODES if code in SKIPPED_OPEN_CODES} <= ANSWERS


# The launch's change to the second board's folder, as the check looks at it:
# a file in it looked for, then OUTPOST.BAT there; and the numbers of a drive
# not ready.
LOOK_IN_BOARD_DIR = ("open", boards.BOARD_DIR + "\\OUTPOST.CFG r")
SCRIPT_PROBE = ("open", boards.BOARD_DIR + "\\OUTPOST.BAT rw")
NOT_READY = {57, 71}


def launch_changes(calls):
    return {n for n in range(len(calls) - 1) if calls[n] == LOOK_IN_BOARD_DIR and calls[n + 1] == SCRIPT_PROBE}


def check_disk():
    disk = Disk("CD")
    disk.set_current(boards.MAIN_DIR)
    disk.put_file(boards.MAIN_DIR + "\\OUTPOST.CFG", boards.dos_lines(boards.MAIN_DIR, boards.BOARD_DIR, "GO.BAT"))
    disk.put_file(boards.MAIN_DIR + "\\DOOR.SYS", boards.drop_file())
    disk.put_file(boards.MAIN_DIR + "\\GO.BAT", boards.dos_lines("@ECHO OFF", "C:", "CD \\HALBERD", "BBS"))
    disk.put_file(boards.MAIN_DIR + "\\BBS.EXE", b"MZ the main board")
    disk.add_folder(boards.BOARD_DIR)
    disk.add_folder("C:\\UTIL")
    disk.put_file("C:\\BOARDS\\BBS.COM", b"the second board")
    return disk


def failures_for(call):
    kind, _ = call
    if kind == "folder":
        # A drive's current folder (47h) touches no disk: no critical error,
        # and "invalid drive" (15) is the answer for a drive DOS does not know.
        return [("dos", code, 0, number) for code, number, _ in DOS_CODES]
    failures = [("dos", code, 0, number) for code, number, _ in DOS_CODES
                if not (kind == "open" and code in SKIPPED_OPEN_CODES)]
    for code in sorted(CRITICAL_CODES):
        for flags in (IGNORE_ALLOWED_FLAGS, IGNORE_FORBIDDEN_FLAGS):
            failures.append(("critical", code, flags, CRITICAL_CODES[code]))
    return failures


def one_run(fault=None):
    disk = check_disk()
    dos = boards.run(boards.image(), "check", disk=disk, keys=[], tail=TAIL, fault=fault,
                     environment=(b"COMSPEC=C:\\COMMAND.COM", b"PATH=" + PATH.encode()))
    summary = boards.summary(dos)
    summary["where"] = (dos.disk.drive, dict(dos.disk.current))
    summary["all_clear"] = any(row.strip() == "No trap found." for row in summary["screen"])
    summary["no_folder"] = any(row.strip() == "Trap: no folder " + boards.BOARD_DIR for row in summary["screen"])
    del summary["screen"]
    return summary


def failing_run(task):
    n, (kind, code, flags, _) = task
    return one_run(Fault(n, kind, code, flags))


def main():
    checks = Checks("scripted check sweep")
    before = check_disk()
    files, where = before.snapshot(), (before.drive, dict(before.current))
    clean = one_run()
    calls = [tuple(call) for call in clean["log"]]
    checks.equal("clean check: end, status, report", ("exit", 0, 0), (clean["ended"], clean["status"], clean["error"]))
    checks.true("clean check: No trap found.", clean["all_clear"])
    checks.true("clean check: it asked DOS for a drive's folder", any(kind == "folder" for kind, _ in calls))
    checks.true("clean check: it looked along the PATH", any("BOARDS\\BBS" in detail.upper() for _, detail in calls))
    checks.equal("clean check: what it wrote, created or changed", [],
                 [call for call in calls if call[0] in ("create", "write", "chdir")])
    checks.equal("clean check: the files", files, clean["files"])

    changes = launch_changes(calls)
    checks.true("clean check: the launch's change looked at", len(changes) > 0)
    tasks = [(n, failure) for n, call in enumerate(calls) for failure in failures_for(call)]
    results = pool_map(failing_run, tasks)
    for (n, failure), result in zip(tasks, results):
        fault_kind, code, flags, number = failure
        what = f"check call {n} {calls[n]} {fault_kind} {code} flags {flags:#x}"
        if n in changes and fault_kind == "critical" and number in NOT_READY:
            checks.equal(f"{what}: end, status, report", ("exit", 1, 0),
                         (result["ended"], result["status"], result["error"]))
            checks.true(f"{what}: the launch's no folder", result["no_folder"])
        else:
            checks.equal(f"{what}: end, status, report", ("exit", number, number),
                         (result["ended"], result["status"], result["error"]))
            checks.true(f"{what}: a location in the report", result["location"] is not None)
        checks.true(f"{what}: no all-clear after the failure", not result["all_clear"])
        checks.equal(f"{what}: what DOS could not take", [], result["problems"])
        checks.equal(f"{what}: the files", files, result["files"])
        checks.equal(f"{what}: drive and folders", where, result["where"])
        checks.equal(f"{what}: what it wrote, created or changed", [],
                     [call for call in result["log"] if call[0] in ("create", "write", "chdir")])
        checks.equal(f"{what}: handles open at exit", [], result["at_exit"].get("handles"))
        for item in ("vector24", "break", "shape"):
            checks.equal(f"{what}: {item} at exit", result["start"][item], result["at_exit"].get(item))
    print(f"check: {len(calls)} file calls, {len(tasks)} failing runs")
    checks.finish()


if __name__ == "__main__":
    main()
