"""The instructions OUTPOST.COM executes in a typical launch run (a 52-line
door.sys; OUTPOST.CFG naming C:\\HALBERD, C:\\HALBERD2 and GO.BAT) and in a
setup run (three short answers typed), counted in the scripted DOS, and the
deepest stack use of each. Every pass of a repeated string instruction
counts, as a per-instruction hook counts them. Only the program's own
instructions count, not DOS's or the BIOS's. The stack is read at the start
of each block of the program's code, from the top of the segment. And the
least memory each run needs, counted from the start of the program's block
(the PSP included): found by giving less and less in the PSP's top word
until the run is refused.

usage: python3 count.py [BUILD]     (BUILD defaults to $BUILD)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import boards  # noqa: E402
from dos import PROGRAM_SEGMENT  # noqa: E402


def measured(program, kind):
    """(instructions, passes of repeated string instructions after their first, stack bytes) of one clean run."""
    dos = boards.run(program, kind, count=True)
    if dos.run.ended != "exit" or dos.run.status != 0:
        raise RuntimeError(f"the {kind} run did not end cleanly: {dos.run.ended}, status {dos.run.status}")
    return dos.run.instructions, dos.run.repeat_passes, 0x10000 - dos.run.lowest_sp


def runs_in(program, kind, paragraphs):
    dos = boards.run(program, kind, top=PROGRAM_SEGMENT + paragraphs)
    return dos.run.ended == "exit" and dos.run.status == 0


def least_memory(program, kind):
    """The fewest bytes, a paragraph at a time, in which the run ends cleanly."""
    low, high = (0x100 + len(program) + 15) // 16, 0x1000  # the image alone cannot run; the whole segment must
    if not runs_in(program, kind, high):
        raise RuntimeError(f"the {kind} run does not run in the whole segment")
    while high - low > 1:
        middle = (low + high) // 2
        if runs_in(program, kind, middle):
            high = middle
        else:
            low = middle
    return high * 16


def main():
    program = boards.image(sys.argv[1] if len(sys.argv) > 1 else None)
    for kind, what, goal in (("launch", "a typical launch run", 9000), ("setup", "a setup run", 12000)):
        count, repeats, stack = measured(program, kind)
        print(f"OUTPOST.COM instructions, {what}: {count} (goal: {goal} or fewer; "
              f"{repeats} of them repeated passes of string instructions); deepest stack use {stack} bytes")
    for kind, what in (("launch", "a typical launch run"), ("setup", "a setup run")):
        print(f"OUTPOST.COM memory, {what}: {least_memory(program, kind)} bytes from the start of its block, "
              f"PSP included (goal: 24576 or less; stretch: 16384)")


if __name__ == "__main__":
    main()
