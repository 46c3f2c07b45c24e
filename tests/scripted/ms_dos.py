"""MS-DOS's answers where DOSBox departs from it (dos-notes.md), on the real
binary: a create over a read-only file is refused with 5, and `..` at a root,
an empty path and a drive alone are each "path not found" (3) for chdir.
And Ctrl-C, which DOSBox never answers with int 23h: typed during a run, it
must find break checking off until the program's last call, and then the
program's own int 23h answer, so the run ends as it would without it."""
import boards
from check import Checks

BAT = boards.BOARD_DIR + "\\OUTPOST.BAT"

# (what, start directory, boardDir in OUTPOST.CFG, read-only OUTPOST.BAT, error, location)
CASES = [
    ("create over a read-only OUTPOST.BAT", boards.MAIN_DIR, boards.BOARD_DIR, True, 75, 420),
    ("boardDir .. at the root", "C:\\", "..", False, 76, 400),
    ("boardDir C:\\.. ", boards.MAIN_DIR, "C:\\..", False, 76, 400),
    ("boardDir \\HALBERD2\\..\\.. ", boards.MAIN_DIR, "\\HALBERD2\\..\\..", False, 76, 400),
    ("boardDir C: (a drive alone)", boards.MAIN_DIR, "C:", False, 76, 400),
    ("boardDir empty", boards.MAIN_DIR, "", False, 76, 400),
]


# (run, break checking before the run, the file call before which Ctrl-C is
# typed, the int 21h functions at which DOS runs int 23h): checking is off from
# the start to the end, so a Ctrl-C waits until the exit (4Ch), once checking
# is back on, and there meets the program's answer, which goes on with the exit.
BREAK_CASES = [
    ("launch", True, 0, [0x4C]),
    ("launch", True, 40, [0x4C]),
    ("launch", False, 40, []),
    ("setup", True, 9, [0x4C]),
]


def ctrl_c(checks, program):
    for kind, break_on, at, breaks in BREAK_CASES:
        what = f"{kind}, break checking {'on' if break_on else 'off'}, Ctrl-C before file call {at}"
        result = boards.summary(boards.run(program, kind, break_on=break_on, ctrl_c_at=at))
        checks.equal(f"{what}: end", ("exit", 0, 0), (result["ended"], result["status"], result["error"]))
        checks.equal(f"{what}: problems", [], result["problems"])
        checks.equal(f"{what}: int 23h run at", breaks, result["breaks"])
        checks.equal(f"{what}: keys left", 0 if breaks else 1, result["keys_left"])
        checks.equal(f"{what}: break checking after", break_on, result["final"]["break"])
        written, expected = ((boards.BOARD_DIR + "\\OUTPOST.BAT", boards.launch_script()) if kind == "launch"
                             else (boards.MAIN_DIR + "\\OUTPOST.CFG", boards.setup_config()))
        checks.equal(f"{what}: {written}", expected, result["files"].get(written))


def board(start, board_dir, read_only):
    disk = boards.launch_disk(read_only_script=read_only)
    disk.set_current(start)
    disk.put_file(start + "\\OUTPOST.CFG" if start != "C:\\" else "C:\\OUTPOST.CFG",
                  boards.dos_lines(boards.MAIN_DIR, board_dir, boards.CALLER_BATCH))
    disk.put_file(start.rstrip("\\") + "\\DOOR.SYS", boards.drop_file())
    return disk


def main():
    program = boards.image()
    checks = Checks("scripted MS-DOS answers")
    for what, start, board_dir, read_only, error, location in CASES:
        disk = board(start, board_dir, read_only)
        before = disk.snapshot()
        dos = boards.run(program, "launch", disk=disk)
        checks.equal(f"{what}: report and status", (error, location, error), dos.report() + (dos.run.status,))
        checks.equal(f"{what}: problems", [], dos.run.problems)
        checks.equal(f"{what}: files", before, dos.disk.snapshot())
        checks.equal(f"{what}: handles at exit", [], dos.run.at_exit.get("handles"))
    ctrl_c(checks, program)
    checks.finish()


if __name__ == "__main__":
    main()
