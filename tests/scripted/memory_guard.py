"""The memory DOS gives: the PSP's top-of-memory word set below 64 KB. The
program either refuses with one line and status 7, touching no file, or runs
exactly inside the memory given; either way it never reads or writes at or
above the top paragraph (its stack included).

At the boundary: the least memory the image states (its link map's
__least_paragraphs), in which a launch and a setup with every value at its
longest (the pool at its fullest), and a check that follows batch files
CALLed as deep as it goes, run, and their stack leaves at
least 512 bytes untouched above the program's data for the interrupts of
the BIOS, DOS and resident programs; 16 bytes (one paragraph) less is
refused. The least memory the manual and the README state is that figure,
and the size the README states OUTPOST.COM's."""
import os
import re

import boards
from check import Checks, pool_map
from dos import PROGRAM_SEGMENT

SOURCE = os.environ.get("SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
REFUSAL = "OUTPOST needs more free memory."
INTERRUPT_ROOM = 512  # of the stack, never reached by the program itself

# Read values of 254 bytes: a 255th ends a value at once and leaves its line
# end to the next read. The pool gives 254 bytes the block it gives 255.
LONG_MAIN_DIR = "C:\\" + "M" * 251
LONG_BOARD_DIR = "C:\\" + "B" * 251
LONG_CALLER_BATCH = "G" * 250 + ".BAT"
LONG_SPEED, LONG_MINUTES = "3" * 254, "4" * 254
LONG_ANSWERS = ("C:\\" + "A" * 252, "D:\\" + "E" * 252, "F" * 251 + ".BAT")


def link_map():
    """The symbols of com.ld, from the map the build leaves beside the image."""
    with open(os.path.join(boards.BUILD, "OUTPOST.COM.map")) as f:
        return {name: int(value, 16) for value, name in re.findall(r"^\s+0x([0-9a-f]+)\s+(__\w+) = ", f.read(), re.M)}


def stated_least_memory(document):
    """Each least memory in bytes a document states ("runs in N bytes",
    "about K KB now (N bytes)"), with the KB it rounds to where it gives them."""
    with open(os.path.join(SOURCE, document)) as f:
        text = f.read()
    stated = [(None, int(figure.replace(",", ""))) for figure in re.findall(r"runs\s+in\s+([\d,]+)\s+bytes", text)]
    stated += [(int(kb), int(figure.replace(",", "")))
               for kb, figure in re.findall(r"about\s+(\d+)\s+KB\s+now\s+\(([\d,]+)\s+bytes\)", text)]
    return stated


def stated_image_size(document):
    """The sizes of OUTPOST.COM a document states ("15,738 bytes now")."""
    with open(os.path.join(SOURCE, document)) as f:
        return [int(figure.replace(",", "")) for figure in re.findall(r"([\d,]+)\s+bytes\s+now", f.read())]


def written_as_kept(path):
    """The name a disk keeps for a path: each folder cut to 8.3, as DOS does."""
    disk = boards.Disk("CD")
    return disk.name(disk.key(path))


def long_launch_disk():
    disk = boards.Disk("CD")
    disk.add_folder(LONG_BOARD_DIR)
    disk.set_current(LONG_MAIN_DIR)
    disk.put_file(LONG_MAIN_DIR + "\\OUTPOST.CFG", boards.dos_lines(LONG_MAIN_DIR, LONG_BOARD_DIR, LONG_CALLER_BATCH))
    lines = {1: "COM1:", 2: LONG_SPEED, 19: LONG_MINUTES}
    disk.put_file(LONG_MAIN_DIR + "\\DOOR.SYS", boards.dos_lines(*(lines.get(n, f"LINE{n}") for n in range(1, 53))))
    return disk


def deep_check_disk():
    """A sound install whose way back goes through batch files CALLed four
    deep, each in a folder of its own along the PATH, as deep as /CHECK
    follows: the check's deepest stack."""
    disk = boards.Disk("CD")
    disk.set_current(boards.MAIN_DIR)
    disk.put_file(boards.MAIN_DIR + "\\OUTPOST.CFG", boards.dos_lines(boards.MAIN_DIR, boards.BOARD_DIR, "CALL GO1"))
    disk.put_file(boards.MAIN_DIR + "\\DOOR.SYS", boards.drop_file())
    for depth in range(1, 5):
        disk.put_file(f"C:\\BAT{depth}\\GO{depth}.BAT", boards.dos_lines("@ECHO OFF", f"CALL GO{depth + 1}"))
    disk.put_file("C:\\BAT5\\GO5.BAT", boards.dos_lines("@ECHO OFF", "C:", "CD \\HALBERD", "BBS"))
    disk.put_file(boards.MAIN_DIR + "\\BBS.EXE", b"MZ the main board")
    disk.put_file(boards.BOARD_DIR + "\\BBS.COM", b"the second board")
    return disk


DEEP_CHECK_PATH = ";".join(f"C:\\BAT{depth}" for depth in range(1, 6))


def long_setup_disk():
    disk = boards.Disk("CD")
    disk.set_current(LONG_MAIN_DIR)
    return disk


# What each run is: its kind, its board, its keys, the file it writes and what that holds.
RUNS = {
    "launch": ("launch", boards.launch_disk, None, boards.BOARD_DIR + "\\OUTPOST.BAT", boards.launch_script()),
    "setup": ("setup", boards.setup_disk, None, boards.MAIN_DIR + "\\OUTPOST.CFG", boards.setup_config()),
    "long launch": ("launch", long_launch_disk, None, LONG_BOARD_DIR + "\\OUTPOST.BAT",
                    boards.launch_script(main_dir=LONG_MAIN_DIR, board_dir=LONG_BOARD_DIR, speed=LONG_SPEED,
                                         minutes=LONG_MINUTES, caller=LONG_CALLER_BATCH)),
    "long setup": ("setup", long_setup_disk, boards.setup_keys(LONG_ANSWERS), LONG_MAIN_DIR + "\\OUTPOST.CFG",
                   boards.setup_config(LONG_ANSWERS)),
    # A check writes nothing: what it must show is its verdict.
    "deep check": ("check", deep_check_disk, [], None, None),
}


def cases(least, image_paragraphs):
    """(run, paragraphs given, must it run?)"""
    return [
        ("launch", image_paragraphs, False),
        ("launch", least - 1, False),
        ("setup", least - 1, False),
        ("long launch", least - 1, False),
        ("launch", least, True),
        ("setup", least, True),
        ("long launch", least, True),
        ("long setup", least, True),
        ("deep check", least - 1, False),
        ("deep check", least, True),
        ("launch", 0x0FFF, True),
        ("launch", 0x1000, True),
        ("setup", 0x1000, True),
    ]


def one_run(case_and_floor):
    (name, paragraphs, _), floor = case_and_floor
    kind, disk, keys, _, _ = RUNS[name]
    check = {"tail": b" /CHECK", "environment": (b"COMSPEC=C:\\COMMAND.COM", b"PATH=" + DEEP_CHECK_PATH.encode())}
    dos = boards.run(boards.image(), kind, disk=disk(), keys=keys, top=PROGRAM_SEGMENT + paragraphs,
                     guard_memory=True, stack_floor=floor, **(check if kind == "check" else {}))
    return boards.summary(dos), disk().snapshot(), dos.run.lowest_write


def main():
    program = boards.image()
    symbols = link_map()
    least, data_end = symbols["__least_paragraphs"], symbols["__bss_end"]
    print(f"least memory: {least} paragraphs ({least * 16} bytes); the program's data ends at {data_end:#06x}")
    checks = Checks("scripted memory guard")
    for document, count in (("doc/OUTPOST.DOC.in", 1), ("README.md", 2)):
        stated = stated_least_memory(document)
        # A figure in KB is the bytes rounded to the nearest KB.
        expected = [(None if kb is None else round(least * 16 / 1024), least * 16) for kb, _ in stated]
        checks.equal(f"{document}: the least memory it states (KB, bytes)", expected, stated)
        checks.equal(f"{document}: figures of the least memory found", count, len(stated))
    # The image's size to the byte, which also moves where a change leaves the least memory in its paragraph.
    checks.equal("README.md: OUTPOST.COM's size it states", [len(program)], stated_image_size("README.md"))
    all_cases = cases(least, (0x100 + len(program) + 15) // 16)
    results = pool_map(one_run, [(case, data_end) for case in all_cases])
    for case, (result, before, lowest_write) in zip(all_cases, results):
        name, paragraphs, must_run = case
        what = f"{name} in {paragraphs * 16} bytes"
        checks.equal(f"{what}: accesses at or above the top", [], result["forbidden"])
        checks.equal(f"{what}: problems", [], result["problems"])
        refused = any(REFUSAL in row for row in result["screen"])
        print(f"{what}: {'refused' if refused else 'ran'}")
        checks.equal(f"{what}: refused", not must_run, refused)
        if not must_run:
            checks.equal(f"{what}: refusal's status", 7, result["status"])
            checks.equal(f"{what}: file calls", [], result["log"])
            checks.equal(f"{what}: files", before, result["files"])
            for item in ("break", "shape", "vector24"):
                checks.equal(f"{what}: {item}", result["start"][item], result["final"][item])
            continue
        _, _, _, written, expected = RUNS[name]
        checks.equal(f"{what}: end", ("exit", 0, 0), (result["ended"], result["status"], result["error"]))
        if written is None:
            checks.true(f"{what}: the verdict", any(row.strip() == "No trap found." for row in result["screen"]))
            checks.equal(f"{what}: files", before, result["files"])
        else:
            checks.equal(f"{what}: {written}", expected, result["files"].get(written_as_kept(written)))
        if paragraphs == least:
            room = lowest_write - data_end if lowest_write is not None else None
            print(f"{what}: the stack came to {room} bytes above the data")
            checks.true(f"{what}: the stack leaves {INTERRUPT_ROOM} bytes above the data (left {room})",
                        room is not None and room >= INTERRUPT_ROOM)
    checks.finish()


if __name__ == "__main__":
    main()
