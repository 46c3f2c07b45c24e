"""The PATH in the environment block DOS hands the program, as OUTPOST /CHECK
reads it on the real binary: found wherever it stands among the variables,
the first included, only by its whole name, and taken up to 255 bytes."""
import boards
from check import Checks
from dos import Disk, ScriptedDos

COMSPEC, PROMPT = b"COMSPEC=C:\\COMMAND.COM", b"PROMPT=$P$G"
ON_PATH = b"PATH=C:\\DOS;D:\\BOARDS"
# A PATH of 255 bytes that ends in D:\BOARDS, and one a byte longer: the
# program takes 255 bytes of it, so there the last folder reads D:\BOARD.
FILLER = b"C:\\DOS;" * 35 + b";"
LONGEST_PATH, TOO_LONG_PATH = b"PATH=" + FILLER + b"D:\\BOARDS", b"PATH=;" + FILLER + b"D:\\BOARDS"
assert len(LONGEST_PATH) == 5 + 255 and len(TOO_LONG_PATH) == 5 + 256

# (what, the environment's variables in order, the check's status): the
# second board's BBS program is on D:\BOARDS only, so the check finds no trap
# (0) exactly when it reads that PATH, and one (1) without it.
CASES = [
    ("PATH the first variable", (ON_PATH, COMSPEC, PROMPT), 0),
    ("PATH between two others", (COMSPEC, ON_PATH, PROMPT), 0),
    ("PATH the last variable", (COMSPEC, PROMPT, ON_PATH), 0),
    ("PATH alone", (ON_PATH,), 0),
    ("no PATH", (COMSPEC, PROMPT), 1),
    ("an empty environment", (), 1),
    ("a variable that ends in PATH is not the PATH", (COMSPEC, b"XPATH=C:\\DOS;D:\\BOARDS"), 1),
    ("nor one whose name starts with PATH", (b"PATHS=C:\\DOS;D:\\BOARDS", COMSPEC), 1),
    ("a PATH of 255 bytes", (COMSPEC, LONGEST_PATH), 0),
    ("a PATH of 256 bytes is cut to 255", (COMSPEC, TOO_LONG_PATH), 1),
]


def install():
    """The main board C:\\HALBERD, set up and able to start with its own
    BBS.EXE; the second board's folder C:\\HALBERD2 without its BBS program,
    which is D:\\BOARDS's."""
    disk = Disk("CD")
    disk.add_folder(boards.BOARD_DIR)
    disk.add_folder("D:\\BOARDS")
    disk.set_current(boards.MAIN_DIR)
    disk.put_file(boards.MAIN_DIR + "\\OUTPOST.CFG", boards.dos_lines(boards.MAIN_DIR, boards.BOARD_DIR, "STARTBBS.BAT"))
    disk.put_file(boards.MAIN_DIR + "\\OUTPOST.COM", b"program")
    disk.put_file(boards.MAIN_DIR + "\\STARTBBS.BAT", boards.dos_lines("@ECHO OFF", "C:", "CD \\HALBERD", "BBS"))
    disk.put_file(boards.MAIN_DIR + "\\HANDOVER.BAT",
                  boards.dos_lines("@ECHO OFF", "OUTPOST", "IF ERRORLEVEL 1 GOTO failed", "OUTPOST.BAT", ":failed",
                                   "STARTBBS.BAT"))
    disk.put_file(boards.MAIN_DIR + "\\BBS.EXE", b"main board")
    disk.put_file("D:\\BOARDS\\BBS.EXE", b"board")
    return disk


def main():
    program = boards.image()
    checks = Checks("scripted PATH")
    for what, environment, status in CASES:
        disk = install()
        before = disk.snapshot()
        dos = ScriptedDos(program, disk, tail=b" /CHECK", environment=environment)
        dos.execute()
        checks.equal(f"{what}: the check's end and status", ("exit", status), (dos.run.ended, dos.run.status))
        checks.equal(f"{what}: problems", [], dos.run.problems)
        checks.equal(f"{what}: files", before, dos.disk.snapshot())
    checks.finish()


if __name__ == "__main__":
    main()
