"""The display port's runs of cells (CELLS.COM), on a screen whose every
cell holds '.' in attribute 07h beforehand: a blank run fills exactly its
cells, an odd count too, also where the run goes on into the next row, on a
kind BIOS and after interrupts that leave DF set."""
import os

import boards
from check import Checks
from dos import Disk, ScriptedDos

# (row, column, cells, character, attribute) of each run, as CELLS.COM writes them.
RUNS = [(2, 10, 1, " ", 0x1E), (3, 10, 2, " ", 0x2E), (4, 10, 3, " ", 0x3E), (5, 77, 5, " ", 0x4E),
        (7, 0, 1, "A", 0x5E), (7, 1, 1, "B", 0x5E), (7, 2, 1, "C", 0x5E)]


def expected_screen(columns=80):
    cells = [[(".", 0x07)] * columns for _ in range(25)]
    for row, column, count, character, attribute in RUNS:
        for n in range(count):
            at = row * columns + column + n
            cells[at // columns][at % columns] = (character, attribute)
    return cells


def run(unkind):
    with open(os.path.join(boards.BUILD, "CELLS.COM"), "rb") as f:
        dos = ScriptedDos(f.read(), Disk("C"), unkind_interrupts=unkind)
    dos.uc.mem_write(dos.screen.page_base(), b".\x07" * (25 * 80))
    dos.execute()
    raw = dos.screen.cells()
    cells = [[(chr(raw[(r * 80 + c) * 2]), raw[(r * 80 + c) * 2 + 1]) for c in range(80)] for r in range(25)]
    return dos.run, cells


def main():
    checks = Checks("scripted cells")
    for unkind in (False, True):
        what = "unkind interrupts" if unkind else "a kind BIOS"
        result, cells = run(unkind)
        checks.equal(f"{what}: end", ("exit", 0), (result.ended, result.status))
        checks.equal(f"{what}: problems", [], result.problems)
        for row, (want, got) in enumerate(zip(expected_screen(), cells)):
            checks.equal(f"{what}: row {row}", want, got)
    checks.finish()


if __name__ == "__main__":
    main()
