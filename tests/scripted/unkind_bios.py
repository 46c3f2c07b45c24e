"""BIOSes and resident programs that keep less than DOSBox does: an empty key
poll (int 16h AH=11h) that changes AX; interrupts that change the upper halves
of EAX-EDX, ESI, EDI and EBP beyond their results, set DF and change FS and
GS (and a start with DF set and those halves and segments already changed).
A BIOS whose active page is not page 0. The setup dialogue and the launch
run must still be exact: the typed answers, the config file, the screen (on
the active page, with its cursor), and the script."""
import boards
from check import Checks, pool_map

KINDNESSES = [
    ("kind", {}),
    ("a key poll that changes AX", {"clobber_empty_poll": True}),
    ("interrupts that change upper halves, DF, FS and GS", {"unkind_interrupts": True}),
    ("both", {"clobber_empty_poll": True, "unkind_interrupts": True}),
    ("text on active page 1", {"page": 1}),
]
# Keys arrive after a few empty polls, as a typist's do; one answer is edited.
ANSWERS = ("C:\\BBS", "C:\\BBS2", "GO.BAT")
TYPED = "C:\\BX\bBS\rC:\\BBS2\rGO.BAT\r"
KEY_DELAY = 3


def one_run(case):
    kind, columns, options = case
    keys = boards.key_presses(TYPED) if kind == "setup" else []
    return boards.summary(boards.run(boards.image(), kind, keys=keys, key_delay=KEY_DELAY, columns=columns, **options))


def main():
    program = boards.image()
    checks = Checks("scripted unkind BIOS")
    cases = [(kind, columns, options) for kind in ("setup", "launch") for columns in (80, 40)
             for _, options in KINDNESSES]
    results = dict(zip([(k, c, tuple(sorted(o.items()))) for k, c, o in cases], pool_map(one_run, cases)))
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
