"""MS-DOS's answers where DOSBox departs from it (dos-notes.md), on the real
binary: a create over a read-only file is refused with 5, and `..` at a root,
an empty path and a drive alone are each "path not found" (3) for chdir."""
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
    checks.finish()


if __name__ == "__main__":
    main()
