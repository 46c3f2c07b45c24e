"""The memory DOS gives: the PSP's top-of-memory word set below 64 KB. The
program either refuses with one line and status 7, touching no file, or runs
exactly inside the memory given; either way it never reads or writes at or
above the top paragraph (its stack included)."""
import boards
from check import Checks, pool_map
from dos import PROGRAM_SEGMENT

REFUSAL = "OUTPOST needs more free memory."

# (run, paragraphs given, must it run?)
CASES = [
    ("launch", 0x0800, False),
    ("setup", 0x0800, False),
    ("launch", 0x0C00, False),
    ("launch", 0x0F00, False),
    ("setup", 0x0F00, False),
    ("launch", 0x0FFF, False),
    ("launch", 0x1000, True),
    ("setup", 0x1000, True),
]


def one_run(case):
    kind, paragraphs, _ = case
    dos = boards.run(boards.image(), kind, top=PROGRAM_SEGMENT + paragraphs, guard_memory=True)
    return boards.summary(dos), (boards.launch_disk() if kind == "launch" else boards.setup_disk()).snapshot()


def main():
    program = boards.image()
    checks = Checks("scripted memory guard")
    for case, (result, before) in zip(CASES, pool_map(one_run, CASES)):
        kind, paragraphs, must_run = case
        what = f"{kind} in {paragraphs * 16} bytes"
        checks.equal(f"{what}: accesses at or above the top", [], result["forbidden"])
        checks.equal(f"{what}: problems", [], result["problems"])
        refused = any(REFUSAL in row for row in result["screen"])
        print(f"{what}: {'refused' if refused else 'ran'}")
        if refused and not must_run:
            checks.equal(f"{what}: refusal's status", 7, result["status"])
            checks.equal(f"{what}: file calls", [], result["log"])
            checks.equal(f"{what}: files", before, result["files"])
            for item in ("break", "shape", "vector24"):
                checks.equal(f"{what}: {item}", result["start"][item], result["final"][item])
        else:
            checks.equal(f"{what}: end", ("exit", 0, 0), (result["ended"], result["status"], result["error"]))
            written = boards.BOARD_DIR + "\\OUTPOST.BAT" if kind == "launch" else boards.MAIN_DIR + "\\OUTPOST.CFG"
            expected = boards.launch_script() if kind == "launch" else boards.setup_config()
            checks.equal(f"{what}: {written}", expected, result["files"].get(written))
    checks.finish()


if __name__ == "__main__":
    main()
