"""BIOSes and resident programs that keep less than DOSBox does: an empty key
poll (int 16h AH=11h) that changes AX; interrupts that change the upper halves
of EAX-EDX, ESI, EDI and EBP beyond their results, set DF and change FS and
GS (and a start with DF set and those halves and segments already changed).
A BIOS whose active page is not page 0. A monochrome card in mode 7, whose
text memory is at B000h (nothing answers at B800h). The setup dialogue and
the launch run must still be exact: the typed answers, the config file, the screen (on
the active page, with its cursor), and the script."""
import boards
from check import Checks, pool_map

KINDNESSES = [
    ("kind", {}),
    ("a key poll that changes AX", {"clobber_empty_poll": True}),
    ("interrupts that change upper halves, DF, FS and GS", {"unkind_interrupts": True}),
    ("both", {"clobber_empty_poll": True, "unkind_interrupts": True}),
    ("text on active page 1", {"page": 1}),
    ("a monochrome card in mode 7", {"mode": 7}),
]
ONLY_80_COLUMNS = ({"mode": 7},)
# Keys arrive after a few empty polls, as a typist's do; one answer is edited.
ANSWERS = ("C:\\BBS", "C:\\BBS2", "GO.BAT")
TYPED = "C:\\BX\bBS\rC:\\BBS2\rGO.BAT\r"
KEY_DELAY = 3

# The dialogue as it must stand after those keys on a kind BIOS, row by row
# (blanks at the end of a row left out); the rest of the 25 rows are blank.
# At 40 columns a text that does not fit the rest of a line starts a fresh one.
DIALOGUE = {
    80: ["To set up OUTPOST,V4.1 I only need three pieces of information:",
         "",
         "Path to your HALBERD directory (default=C:\\HALBERD): C:\\BBS",
         "Path to your OUTPOST directory (Default=C:\\HALBERD2): C:\\BBS2",
         "The name of the batchfile that calls up BBS.EXE in the Main boardGO.BAT",
         "",
         "You are now ready to use OUTPOST.",
         "",
         "Your calling BAT file should have two lines:",
         "OUTPOST",
         "OUTPOST.BAT",
         "",
         "That's all there is to it!"],
    40: ["",
         "To set up OUTPOST,V4.1 I only need three",
         " pieces of information:",
         "",
         "Path to your HALBERD directory (default=",
         "C:\\HALBERD): C:\\BBS",
         "Path to your OUTPOST directory (Default=",
         "C:\\HALBERD2): C:\\BBS2",
         "The name of the batchfile that calls up",
         "BBS.EXE in the Main boardGO.BAT",
         "",
         "You are now ready to use OUTPOST.",
         "",
         "",
         "Your calling BAT file should have two li",
         "nes:",
         "OUTPOST",
         "OUTPOST.BAT",
         "",
         "That's all there is to it!"],
}
CURSOR_AFTER = {80: (13, 0), 40: (20, 0)}


def one_run(case):
    kind, columns, options = case
    keys = boards.key_presses(TYPED) if kind == "setup" else []
    return boards.summary(boards.run(boards.image(), kind, keys=keys, key_delay=KEY_DELAY, columns=columns, **options))


def main():
    program = boards.image()
    checks = Checks("scripted unkind BIOS")
    cases = [(kind, columns, options) for kind in ("setup", "launch") for columns in (80, 40)
             for _, options in KINDNESSES if columns == 80 or options not in ONLY_80_COLUMNS]
    results = dict(zip([(k, c, tuple(sorted(o.items()))) for k, c, o in cases], pool_map(one_run, cases)))
    for columns in (80, 40):
        kind_run = results[("setup", columns, ())]
        rows = DIALOGUE[columns] + [""] * (25 - len(DIALOGUE[columns]))
        checks.equal(f"setup at {columns} columns, kind: the dialogue", rows, [row.rstrip() for row in kind_run["screen"]])
        checks.equal(f"setup at {columns} columns, kind: the cursor", CURSOR_AFTER[columns], tuple(kind_run["cursor"]))
    for kind, columns, options in cases:
        result = results[(kind, columns, tuple(sorted(options.items())))]
        kind_run = results[(kind, columns, ())]
        what = f"{kind} at {columns} columns, {[n for n, o in KINDNESSES if o == options][0]}"
        checks.equal(f"{what}: end", ("exit", 0, 0), (result["ended"], result["status"], result["error"]))
        checks.equal(f"{what}: problems", [], result["problems"])
        checks.equal(f"{what}: keys left", 0, result["keys_left"])
        for item in ("break", "shape", "vector24"):
            checks.equal(f"{what}: {item} at exit", result["start"][item], result["at_exit"].get(item))
        if kind == "setup":
            checks.equal(f"{what}: OUTPOST.CFG", boards.setup_config(ANSWERS),
                         result["files"].get(boards.MAIN_DIR + "\\OUTPOST.CFG"))
            checks.equal(f"{what}: screen as on a kind BIOS", kind_run["screen"], result["screen"])
            checks.equal(f"{what}: cursor as on a kind BIOS", kind_run["cursor"], result["cursor"])
            text = "".join(row.rstrip() for row in result["screen"])
            for answer in ANSWERS:
                checks.true(f"{what}: answer {answer} on screen", "): " + answer in text or "board" + answer in text)
        else:
            checks.equal(f"{what}: OUTPOST.BAT", boards.launch_script(),
                         result["files"].get(boards.BOARD_DIR + "\\OUTPOST.BAT"))
    checks.finish()


if __name__ == "__main__":
    main()
