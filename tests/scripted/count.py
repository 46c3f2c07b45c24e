"""The instructions OUTPOST.COM executes in a typical launch run (a 52-line
door.sys; OUTPOST.CFG naming C:\\HALBERD, C:\\HALBERD2 and GO.BAT) and in a
setup run (three short answers typed), counted in the scripted DOS, and the
deepest stack use of each. Every pass of a repeated string instruction
counts, as a per-instruction hook counts them. Only the program's own
instructions count, not DOS's or the BIOS's. The stack is read at the start
of each block of the program's code, from the top of the segment.

usage: python3 count.py [BUILD]     (BUILD defaults to $BUILD)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import boards  # noqa: E402


def measured(program, kind):
    """(instructions, passes of repeated string instructions after their first, stack bytes) of one clean run."""
    dos = boards.run(program, kind, count=True)
    if dos.run.ended != "exit" or dos.run.status != 0:
        raise RuntimeError(f"the {kind} run did not end cleanly: {dos.run.ended}, status {dos.run.status}")
    return dos.run.instructions, dos.run.repeat_passes, 0x10000 - dos.run.lowest_sp


def main():
    program = boards.image(sys.argv[1] if len(sys.argv) > 1 else None)
    for kind, what, goal in (("launch", "a typical launch run", 12000), ("setup", "a setup run", 20000)):
        count, repeats, stack = measured(program, kind)
        print(f"OUTPOST.COM instructions, {what}: {count} (goal: {goal} or fewer; "
              f"{repeats} of them repeated passes of string instructions); deepest stack use {stack} bytes")


if __name__ == "__main__":
    main()
