"""The scripted DOS itself: its disk answers as MS-DOS does where DOSBox
departs (dos-notes.md), and a critical error reaches a program's own int 24h
handler with MS-DOS's frame, its answer turned as DOS turns it."""
import struct

from check import Checks
from dos import (DOS_SEGMENT, CRITICAL_RETURN, DEVICE_HEADER, FAIL_ALLOWED, IGNORE_ALLOWED, PROGRAM_SEGMENT,
                 RETRY_ALLOWED, Disk, Fault, ScriptedDos)
from unicorn import UC_HOOK_CODE

NAME_AT = 0x180


def call(dos, ah, al=0, name=None, bx=0, cx=0):
    """One int 21h function on the scripted DOS: (carry, AX)."""
    if name is not None:
        dos.uc.mem_write(PROGRAM_SEGMENT * 16 + NAME_AT, name.encode() + b"\0")
    for register, value in (("AX", ah << 8 | al), ("BX", bx), ("CX", cx), ("DX", NAME_AT)):
        dos.set16(register, value)
    dos._dos(ah, al)
    return bool(dos.reg("EFLAGS") & 1), dos.reg("AX")


def disk_answers(checks):
    disk = Disk("CD")
    disk.add_folder("C:\\HALBERD2")
    disk.add_folder("D:\\X")
    disk.set_current("C:\\HALBERD")
    disk.put_file("C:\\HALBERD\\RO.TXT", b"kept", read_only=True)
    disk.put_file("C:\\HALBERD\\DATA.TXT", b"0123456789")
    dos = ScriptedDos(b"\xCD\x20", disk)
    # (what, function, AL, name, carry, AX when carry is set)
    cases = [
        ("create over a read-only file", 0x3C, 0, "RO.TXT", True, 5),
        ("read-write open of a read-only file", 0x3D, 2, "RO.TXT", True, 5),
        ("create over a folder's name", 0x3C, 0, "C:\\HALBERD2", True, 5),
        ("open of a folder", 0x3D, 0, "C:\\HALBERD2", True, 5),
        ("open of a missing file", 0x3D, 0, "NONE.TXT", True, 2),
        ("create in a missing folder", 0x3C, 0, "C:\\NONE\\X.TXT", True, 3),
        ("chdir to a missing folder", 0x3B, 0, "C:\\NONE", True, 3),
        ("chdir .. at a root", 0x3B, 0, "C:\\..", True, 3),
        ("chdir of an empty path", 0x3B, 0, "", True, 3),
        ("chdir of a drive alone", 0x3B, 0, "C:", True, 3),
        ("chdir to another drive's folder", 0x3B, 0, "D:\\X", False, None),
    ]
    for what, ah, al, name, carry, ax in cases:
        got = call(dos, ah, al, name)
        checks.equal(what, (carry, ax), (got[0], got[1] if carry else None))
    checks.equal("chdir D:\\X leaves C: current and its directory", ("C", ("HALBERD",), ("X",)),
                 (disk.drive, disk.current["C"], disk.current["D"]))
    checks.equal("read-only file kept", b"kept", disk.snapshot()["C:\\HALBERD\\RO.TXT"])
    carry, handle = call(dos, 0x3D, 2, "DATA.TXT")
    checks.equal("read at the end gives 0 bytes, carry clear",
                 (False, 0), (call(dos, 0x42, 2, bx=handle)[0], call(dos, 0x3F, bx=handle, cx=4)[1]))
    call(dos, 0x42, 0, bx=handle)  # back to the start: CX:DX = 0
    dos.set16("DX", 4)
    dos._dos(0x42, 0)
    call(dos, 0x40, bx=handle, cx=0)
    checks.equal("a write of 0 bytes cuts the file at the position", b"0123", disk.snapshot()["C:\\HALBERD\\DATA.TXT"])


# A program that sets its int 24h handler, opens a file and ends with AL as its status.
PROGRAM = bytes.fromhex(
    "B82425" "BA4001" "CD21"      # set int 24h to 140h
    "B8003D" "BA6001" "CD21"      # open C:\X.TXT to read
    "7202" "31C0"                 # no carry: status 0
    "B44C" "CD21").ljust(0x40, b"\x90") + bytes.fromhex(
    "B000" "CF").ljust(0x20, b"\x90") + b"C:\\X.TXT\0"  # handler: answer ignore


def critical_frame(checks):
    # (flags, file there, status: 83h after fail, DOS's code after ignore, the handle's absence ...)
    cases = [
        ("ignore allowed, no file: the call goes on and finds none", FAIL_ALLOWED | RETRY_ALLOWED | IGNORE_ALLOWED,
         False, "exit", 2),
        ("ignore allowed, the file there: the call works", FAIL_ALLOWED | IGNORE_ALLOWED, True, "exit", 0),
        ("ignore forbidden: fail, carry and 83h", FAIL_ALLOWED | RETRY_ALLOWED, True, "exit", 0x83),
        ("ignore and fail forbidden: abort", RETRY_ALLOWED, True, "abort", None),
    ]
    for what, flags, present, ended, status in cases:
        disk = Disk("C")
        if present:
            disk.put_file("C:\\X.TXT", b"x")
        dos = ScriptedDos(PROGRAM, disk, fault=Fault(0, "critical", 7, flags))
        seen = {}

        def at_handler(uc, address, size, _):
            ss, sp = dos.reg("SS"), dos.reg("SP")
            seen["frame"] = struct.unpack("<15H", uc.mem_read(ss * 16 + sp, 30))
            seen["registers"] = tuple(dos.reg(n) for n in ("AX", "DI", "BP", "SI", "SP"))

        handler = PROGRAM_SEGMENT * 16 + 0x140
        dos.uc.hook_add(UC_HOOK_CODE, at_handler, begin=handler, end=handler)
        dos.execute()
        checks.equal(f"{what}: end and status", (ended, status), (dos.run.ended, dos.run.status))
        checks.equal(f"{what}: problems", [], dos.run.problems)
        sp = 0xFFFE
        frame = seen.get("frame", (0,) * 15)
        # DOS's return, then AX BX CX DX SI DI BP DS ES of the call, then its IRET frame.
        checks.equal(f"{what}: DOS's return", (CRITICAL_RETURN, DOS_SEGMENT), frame[0:2])
        checks.equal(f"{what}: the caller's AX, DX and segments", (0x3D00, 0x0160, PROGRAM_SEGMENT, PROGRAM_SEGMENT),
                     (frame[3], frame[6], frame[10], frame[11]))
        checks.equal(f"{what}: the caller's IRET frame", (0x110, PROGRAM_SEGMENT), frame[12:14])
        checks.equal(f"{what}: AH flags, AL drive, DI's low byte, BP:SI, SP",
                     (flags << 8 | 2, 7, DOS_SEGMENT, DEVICE_HEADER, sp - 30),
                     (seen.get("registers", (0,) * 5)[0], seen.get("registers", (0,) * 5)[1] & 0xFF)
                     + seen.get("registers", (0,) * 5)[2:])


def main():
    checks = Checks("scripted DOS model")
    disk_answers(checks)
    critical_frame(checks)
    checks.finish()


if __name__ == "__main__":
    main()
