#!/usr/bin/python3
"""Counts the instructions OUTPOST.COM executes in a launch run and a setup run.

A small DOS in a CPU emulator (unicorn, 16-bit mode): a PSP as DOS builds it,
int 21h over an in-memory disk, int 10h over text memory at B800h, int 16h from
a key queue. Every instruction executed counts once (each pass of a repeated
string instruction too). Also: the lowest stack pointer seen, and a run in
which a chosen call meets a critical error that DOS ends with "abort", to show
what the program leaves behind.

usage: count_instructions.py OUTPOST.COM [launch|setup|abort N|small PARAGRAPHS]...
       count_instructions.py OUTPOST.COM counts|stack     (the lines bench.sh prints)
"""
import sys

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_16, UC_HOOK_INTR, UC_HOOK_CODE
from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                               UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP,
                               UC_X86_REG_IP, UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES,
                               UC_X86_REG_SS, UC_X86_REG_EFLAGS, UC_X86_REG_ESP)

PSP = 0x1000          # the program's segment
PARENT = 0x0800       # the parent's code and stack: where a process end returns
PARENT_STACK = 0x0400
VIDEO = 0xB8000
CARRY = 1


class Ended(Exception):
    pass


class Dos:
    def __init__(self, image, files, keys, top=0xA000, abort_at=None):
        self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        self.uc.mem_map(0, 0x100000)
        self.files = {k.upper(): bytearray(v) for k, v in files.items()}
        self.folders = {"C:\\", "C:\\HALBERD", "C:\\HALBERD2"}
        self.cwd = "C:\\HALBERD"
        self.handles = {}
        self.keys = list(keys)
        self.count = 0
        self.lowest_sp = 0xFFFF
        self.status = None
        self.printed = b""
        self.vectors = {}
        self.cursor = (0, 0)
        self.shape = 0x0607
        self.break_on = 1
        self.calls = 0
        self.abort_at = abort_at
        self.uc.mem_write(0x44A, (80).to_bytes(2, "little"))
        self.uc.mem_write(0x44E, (0).to_bytes(2, "little"))
        self.uc.mem_write(0x462, b"\x00")
        self.uc.mem_write(VIDEO, b"\x20\x07" * 2000)
        base = PSP * 16
        psp = bytearray(256)
        psp[0:2] = b"\xcd\x20"
        psp[2:4] = top.to_bytes(2, "little")
        psp[0x0A:0x0E] = (0).to_bytes(2, "little") + PARENT.to_bytes(2, "little")
        psp[0x80] = 0
        psp[0x81] = 0x0D
        self.uc.mem_write(base, bytes(psp))
        self.uc.mem_write(base + 0x100, image)
        self.uc.mem_write(PARENT * 16, b"\xf4")  # hlt: the parent gets control back
        for reg in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
            self.uc.reg_write(reg, PSP)
        top_sp = 0xFFFE if top - PSP >= 0x1000 else (top - PSP) * 16 - 2
        self.uc.mem_write(base + top_sp, b"\0\0")
        self.uc.reg_write(UC_X86_REG_SP, top_sp)
        self.uc.reg_write(UC_X86_REG_IP, 0x100)
        self.uc.hook_add(UC_HOOK_INTR, self.interrupt)
        self.uc.hook_add(UC_HOOK_CODE, self.step)

    # --- registers ---
    def r(self, reg):
        return self.uc.reg_read(reg)

    def w(self, reg, value):
        self.uc.reg_write(reg, value)

    def carry(self, failed, code=0):
        flags = self.r(UC_X86_REG_EFLAGS)
        self.w(UC_X86_REG_EFLAGS, flags | CARRY if failed else flags & ~CARRY)
        if failed:
            self.w(UC_X86_REG_AX, code)

    def string(self, offset):
        data = self.uc.mem_read(self.r(UC_X86_REG_DS) * 16 + offset, 128)
        return bytes(data[:data.index(0)]).decode("latin-1")

    def step(self, uc, address, size, data):
        self.count += 1
        sp = self.r(UC_X86_REG_SP)
        if self.r(UC_X86_REG_SS) == PSP and sp < self.lowest_sp:
            self.lowest_sp = sp
        if address == PARENT * 16:
            raise_end(uc, self)

    # --- paths ---
    def resolve(self, name):
        name = name.upper()
        if len(name) >= 2 and name[1] == ":":
            name = name[2:]
            if not name.startswith("\\"):
                name = self.cwd[2:] + "\\" + name
            return "C:" + name.rstrip("\\") if name != "\\" else "C:\\"
        if name.startswith("\\"):
            return "C:" + name
        return self.cwd + "\\" + name

    # --- interrupts ---
    def interrupt(self, uc, number, data):
        if number == 0x21:
            self.dos()
        elif number == 0x10:
            self.video()
        elif number == 0x16:
            self.keyboard()
        elif number == 0xFE:
            self.answered()
        else:
            raise RuntimeError("int %02Xh" % number)

    def dos(self):
        ax = self.r(UC_X86_REG_AX)
        ah, al = ax >> 8, ax & 0xFF
        bx, cx, dx = self.r(UC_X86_REG_BX), self.r(UC_X86_REG_CX), self.r(UC_X86_REG_DX)
        ds = self.r(UC_X86_REG_DS)
        if ah == 0x4C:
            self.status = al
            self.end_process()
            return
        if ah == 0x09:
            data = bytes(self.uc.mem_read(ds * 16 + dx, 256))
            self.printed += data[:data.index(b"$")]
            return
        if ah == 0x25:
            self.vectors[al] = (ds, dx)
            return
        if ah == 0x35:
            seg, off = self.vectors.get(al, (0xF000, 0x1000 + al))
            self.w(UC_X86_REG_ES, seg)
            self.w(UC_X86_REG_BX, off)
            return
        if ah == 0x33:
            if al == 0:
                self.w(UC_X86_REG_DX, (dx & 0xFF00) | self.break_on)
            elif al == 1:
                self.break_on = dx & 0xFF
            return
        if ah == 0x19:
            self.w(UC_X86_REG_AX, 0x1900 | 2)
            return
        if ah == 0x0E:
            self.w(UC_X86_REG_AX, 0x0E00 | 26)
            return
        if ah in (0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x42):
            self.calls += 1
            if self.calls == self.abort_at:
                self.critical_abort()
                return
        if ah == 0x3B:
            path = self.resolve(self.string(dx))
            if path not in self.folders:
                return self.carry(True, 3)
            self.cwd = path
            return self.carry(False)
        if ah in (0x3C, 0x3D):
            path = self.resolve(self.string(dx))
            if ah == 0x3D and path not in self.files:
                return self.carry(True, 2)
            if ah == 0x3C:
                self.files[path] = bytearray()
            handle = 5 + len(self.handles)
            while handle in self.handles:
                handle += 1
            self.handles[handle] = [path, 0]
            self.carry(False)
            self.w(UC_X86_REG_AX, handle)
            return
        entry = self.handles.get(bx)
        if entry is None:
            return self.carry(True, 6)
        content = self.files[entry[0]]
        if ah == 0x3E:
            del self.handles[bx]
            return self.carry(False)
        if ah == 0x3F:
            chunk = content[entry[1]:entry[1] + cx]
            self.uc.mem_write(ds * 16 + dx, bytes(chunk))
            entry[1] += len(chunk)
            self.carry(False)
            self.w(UC_X86_REG_AX, len(chunk))
            return
        if ah == 0x40:
            data = bytes(self.uc.mem_read(ds * 16 + dx, cx))
            content[entry[1]:entry[1] + cx] = data
            entry[1] += cx
            self.carry(False)
            self.w(UC_X86_REG_AX, cx)
            return
        if ah == 0x42:
            offset = (cx << 16 | dx)
            if offset >= 0x80000000:
                offset -= 1 << 32
            start = (0, entry[1], len(content))[al]
            entry[1] = start + offset
            self.carry(False)
            self.w(UC_X86_REG_AX, entry[1] & 0xFFFF)
            self.w(UC_X86_REG_DX, entry[1] >> 16)
            return
        raise RuntimeError("int 21h AX=%04X" % ax)

    def critical_abort(self):
        """Calls the program's int 24h with only "abort" allowed; then ends the process as DOS does."""
        seg, off = self.vectors[0x24]
        uc = self.uc
        saved = {reg: self.r(reg) for reg in (UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_DS,
                                              UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_SP)}
        self.w(UC_X86_REG_AX, 0x0002)   # a disk read, drive C:, no answer but abort allowed
        self.w(UC_X86_REG_DI, 0x000C)   # general failure
        # The handler irets to a sentinel in the parent's segment.
        sp = self.r(UC_X86_REG_SP) - 6
        ss = self.r(UC_X86_REG_SS)
        uc.mem_write(ss * 16 + sp, (1).to_bytes(2, "little") + PARENT.to_bytes(2, "little") + b"\x02\x00")
        uc.mem_write(PARENT * 16 + 1, b"\xcd\xfe")  # int 0FEh: the answer is in
        self.w(UC_X86_REG_SP, sp)
        self.w(UC_X86_REG_CS, seg)
        self.w(UC_X86_REG_IP, off)
        self.pending_abort = saved

    def answered(self):
        al = self.r(UC_X86_REG_AX) & 0xFF
        kept = all(self.r(reg) == value for reg, value in self.pending_abort.items())
        print("int 24h answered %d (only abort allowed), registers kept: %s" % (al, kept))
        self.status = "aborted"
        self.end_process()

    def end_process(self):
        """Puts back 22h-24h from the PSP and jumps to the terminate address on the parent's stack."""
        base = PSP * 16
        terminate = bytes(self.uc.mem_read(base + 0x0A, 4))
        self.w(UC_X86_REG_SS, PARENT_STACK)
        self.w(UC_X86_REG_SP, 0x0100)
        self.w(UC_X86_REG_DS, 0x1234)
        self.w(UC_X86_REG_ES, 0x4321)
        self.w(UC_X86_REG_CS, int.from_bytes(terminate[2:4], "little"))
        self.w(UC_X86_REG_IP, int.from_bytes(terminate[0:2], "little"))

    def video(self):
        ax = self.r(UC_X86_REG_AX)
        ah = ax >> 8
        if ah == 0x0F:
            self.w(UC_X86_REG_AX, 80 << 8 | 3)
            self.w(UC_X86_REG_BX, self.r(UC_X86_REG_BX) & 0xFF)
        elif ah == 0x03:
            row, column = self.cursor
            self.w(UC_X86_REG_DX, row << 8 | column)
            self.w(UC_X86_REG_CX, self.shape)
        elif ah == 0x02:
            dx = self.r(UC_X86_REG_DX)
            self.cursor = (dx >> 8, dx & 0xFF)
        elif ah == 0x01:
            self.shape = self.r(UC_X86_REG_CX)
        else:
            raise RuntimeError("int 10h AX=%04X" % ax)

    def keyboard(self):
        ah = self.r(UC_X86_REG_AX) >> 8
        flags = self.r(UC_X86_REG_EFLAGS)
        if ah == 0x11:
            if self.keys:
                self.w(UC_X86_REG_AX, self.keys[0])
                self.w(UC_X86_REG_EFLAGS, flags & ~0x40)
            else:
                self.w(UC_X86_REG_EFLAGS, flags | 0x40)
        elif ah == 0x10:
            if not self.keys:
                raise RuntimeError("waits for a key that never comes")
            self.w(UC_X86_REG_AX, self.keys.pop(0))
        else:
            raise RuntimeError("int 16h AH=%02X" % ah)

    def run(self, limit=5_000_000):
        try:
            self.uc.emu_start(0x100 + PSP * 16, 0xFFFFF, count=limit)
        except UcError as error:
            raise RuntimeError("stopped at %04X:%04X: %s" % (self.r(UC_X86_REG_CS), self.r(UC_X86_REG_IP), error))
        return self


def raise_end(uc, dos):
    uc.emu_stop()


def drop_file():
    lines = []
    for line in range(1, 53):
        lines.append("38400" if line == 2 else "45" if line == 19 else "LINE%d" % line)
    return ("\r\n".join(lines) + "\r\n").encode()


def typed(text):
    return [0x1C0D if ch == "\r" else ord(ch) for ch in text]


def scenario(image, name, argument=None):
    config = b"C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n"
    if name == "launch":
        return Dos(image, {"C:\\HALBERD\\OUTPOST.CFG": config, "C:\\HALBERD\\DOOR.SYS": drop_file()}, [])
    if name == "setup":
        return Dos(image, {}, typed("C:\\BBS\rC:\\BBS2\rGO.BAT\r"))
    if name == "abort":
        return Dos(image, {"C:\\HALBERD\\OUTPOST.CFG": config, "C:\\HALBERD\\DOOR.SYS": drop_file()}, [],
                   abort_at=int(argument or 3))
    if name == "small":
        return Dos(image, {"C:\\HALBERD\\OUTPOST.CFG": config, "C:\\HALBERD\\DOOR.SYS": drop_file()}, [],
                   top=PSP + int(argument, 0))
    raise SystemExit("unknown run " + name)


GOALS = (("launch", "a typical launch run", 25000), ("setup", "a setup run", 40000))


def bench(image, what):
    runs = {name: scenario(image, name).run() for name, _, _ in GOALS}
    for name, text, goal in GOALS:
        if runs[name].status != 0:
            raise SystemExit("the %s run ended with status %s" % (name, runs[name].status))
        if what == "counts":
            print("OUTPOST.COM instructions, %s: %d (goal: %d or fewer)" % (text, runs[name].count, goal))
    if what == "stack":
        print("OUTPOST.COM deepest stack use in bytes: %s (com.ld keeps STACK_RESERVE for it and for interrupts)" %
              ", ".join("%d in %s" % (0xFFFE - runs[name].lowest_sp, text) for name, text, _ in GOALS))


def main():
    image = open(sys.argv[1], "rb").read()
    if sys.argv[2:3] in (["counts"], ["stack"]):
        return bench(image, sys.argv[2])
    args = sys.argv[2:] or ["launch", "setup"]
    i = 0
    while i < len(args):
        name = args[i]
        argument = args[i + 1] if name in ("abort", "small") and i + 1 < len(args) else None
        i += 2 if argument else 1
        dos = scenario(image, name, argument)
        dos.run()
        print("%s: %d instructions, status %s, lowest SP %04Xh, break %d, cursor %s shape %04Xh%s" % (
            name, dos.count, dos.status, dos.lowest_sp, dos.break_on, dos.cursor, dos.shape,
            (", printed %r" % dos.printed) if dos.printed else ""))


if __name__ == "__main__":
    main()
