"""A scripted MS-DOS around the real OUTPOST.COM, run in a CPU emulator.

The program runs in unicorn's 16-bit mode with every `int` hooked. DOS
(int 21h) works over an in-memory disk; the BIOS gives text memory at B800h
(B000h on a monochrome card in mode 7; int 10h) and keys from a queue
(int 16h), where a Ctrl-C is caught by DOS's break check as MS-DOS does. A test decides which file call
fails and how: a DOS error code, a critical error delivered to the program's
own int 24h handler with MS-DOS's stack frame, or a short write. Options make
the BIOS and DOS as unkind as real ones may be, and a counter gives the
number of instructions the program executed.
"""
import struct

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_16, UC_HOOK_INTR, UC_HOOK_BLOCK
from unicorn import UC_HOOK_MEM_READ, UC_HOOK_MEM_WRITE
from unicorn import x86_const as r

PROGRAM_SEGMENT = 0x1000
DOS_SEGMENT = 0x0500          # DOS's own stubs, the device header and the parent's stack
CRITICAL_RETURN = 0x00        # where the program's int 24h handler returns to DOS
PARENT_TERMINATE = 0x04       # the parent's int 22h address: reached after an abort
PARENT_BREAK = 0x08           # the parent's int 23h
PARENT_CRITICAL = 0x0C        # the parent's int 24h
BREAK_RETURN = 0x10           # where the program's int 23h handler returns to DOS
DEVICE_HEADER = 0x20          # BP:SI of a critical error on a block device
PARENT_STACK_TOP = 0x0400
ENVIRONMENT_SEGMENT = 0x0540
PROGRAM_NAME_STRINGS = b"\x01\0C:\\OUTPOST.COM\0"  # after the environment: one string, the program's path
BIOS_IRET = 0xFFF0 + 0xF0000  # F000:FFF0, an iret for vectors nobody set
MEMORY_TOP = 0xA000           # 640 KiB

# Markers executed by DOS's stubs: interrupts no program uses.
MARK_CRITICAL_RETURN, MARK_PARENT_TERMINATE, MARK_PARENT_BREAK, MARK_PARENT_CRITICAL = 0xF1, 0xF2, 0xF3, 0xF4
MARK_BREAK_RETURN = 0xF5

CTRL_C = (0x03, 0x2E)
# With break checking on, MS-DOS looks for a Ctrl-C at the head of the
# keyboard buffer at every int 21h call but these, which it serves before the
# check; the character functions 01h-0Ch look for it whatever the setting.
BREAK_UNCHECKED = {0x33, 0x50, 0x51, 0x59, 0x62, 0x64}

CF, ZF, IF, DF = 0x0001, 0x0040, 0x0200, 0x0400

# Critical-error flags in AH (bit 0: a write; bits 3, 4, 5: fail, retry, ignore allowed).
WRITE, FAIL_ALLOWED, RETRY_ALLOWED, IGNORE_ALLOWED = 0x01, 0x08, 0x10, 0x20
IGNORE, RETRY, ABORT, FAIL = 0, 1, 2, 3

FILE_CALLS = {0x3B: "chdir", 0x3C: "create", 0x3D: "open", 0x3E: "close", 0x3F: "read", 0x40: "write", 0x42: "seek",
              0x47: "folder"}
GARBAGE = 0xA5C3  # what an unkind interrupt leaves in the upper halves

GENERAL = [r.UC_X86_REG_EAX, r.UC_X86_REG_EBX, r.UC_X86_REG_ECX, r.UC_X86_REG_EDX,
           r.UC_X86_REG_ESI, r.UC_X86_REG_EDI, r.UC_X86_REG_EBP]
SNAPSHOT = GENERAL + [r.UC_X86_REG_ESP, r.UC_X86_REG_EFLAGS, r.UC_X86_REG_CS, r.UC_X86_REG_IP,
                      r.UC_X86_REG_DS, r.UC_X86_REG_ES, r.UC_X86_REG_SS, r.UC_X86_REG_FS, r.UC_X86_REG_GS]


class Fault:
    """Fails the file call with this index (0-based, counting 3Bh-3Fh, 40h on files, 42h, 47h).

    kind: "dos" (CF set, AX = code), "critical" (int 24h with code and flags;
    DOS then acts on the handler's answer), "short" (a write that takes only
    `code` bytes, CF clear)."""

    def __init__(self, index, kind, code, flags=0):
        self.index, self.kind, self.code, self.flags = index, kind, code, flags

    def __repr__(self):
        return f"Fault({self.index}, {self.kind!r}, {self.code}, flags={self.flags:#x})"


class File:
    def __init__(self, data=b"", read_only=False):
        self.data, self.read_only = bytearray(data), read_only


class Disk:
    """Drives, folders and files as MS-DOS keeps them: names upper-cased and
    cut to 8.3, a current directory per drive, a read-only attribute."""

    def __init__(self, drives="C"):
        self.drives = set(drives)
        self.folders = {(d, ()) for d in drives}
        self.files = {}
        self.current = {d: () for d in drives}
        self.drive = drives[0]

    @staticmethod
    def component(name):
        base, dot, extension = name.upper().partition(".")
        return base[:8] + (dot + extension[:3] if dot else "")

    def resolve(self, path):
        """(error, drive, components) for a path; error 3 when it cannot lead anywhere."""
        drive = self.drive
        if len(path) >= 2 and path[1] == ":":
            drive = path[0].upper()
            path = path[2:]
            if drive not in self.drives:
                return 3, drive, ()
        if path.startswith(("\\", "/")):
            parts, path = [], path[1:]
        else:
            parts = list(self.current[drive])
        if path == "":
            return 0, drive, tuple(parts)
        for name in path.replace("/", "\\").split("\\"):
            if name == "" or (name == ".." and not parts):
                return 3, drive, ()
            if name == "..":
                parts.pop()
            elif name != ".":
                parts.append(self.component(name))
        return 0, drive, tuple(parts)

    def key(self, path):
        error, drive, parts = self.resolve(path)
        assert error == 0, path
        return drive, parts

    def add_folder(self, path):
        drive, parts = self.key(path)
        for i in range(len(parts) + 1):
            self.folders.add((drive, parts[:i]))

    def put_file(self, path, data, read_only=False):
        drive, parts = self.key(path)
        self.add_folder(f"{drive}:\\" + "\\".join(parts[:-1]))
        self.files[(drive, parts)] = File(data, read_only)

    def set_current(self, path):
        self.add_folder(path)
        self.drive, parts = self.key(path)
        self.current[self.drive] = parts

    @staticmethod
    def name(key):
        return f"{key[0]}:\\" + "\\".join(key[1])

    def snapshot(self):
        return {self.name(k): bytes(f.data) for k, f in self.files.items()}


class Screen:
    """The BIOS's view of text memory, kept in the emulator's memory."""

    def __init__(self, dos):
        self.dos = dos

    def columns(self):
        return self.dos.word(0x44A)

    def text_base(self):
        return 0xB0000 if self.dos.byte(0x449) == 7 else 0xB8000

    def page_base(self, page=None):
        page = self.dos.byte(0x462) if page is None else page
        return self.text_base() + page * (0x800 if self.columns() == 40 else 0x1000)

    def cursor(self, page=None):
        page = self.dos.byte(0x462) if page is None else page
        value = self.dos.word(0x450 + 2 * page)
        return value >> 8, value & 0xFF

    def place(self, row, column, page=None):
        page = self.dos.byte(0x462) if page is None else page
        self.dos.put_word(0x450 + 2 * page, row << 8 | column)

    def cells(self, page=None):
        raw = bytes(self.dos.uc.mem_read(self.page_base(page), 25 * self.columns() * 2))
        return raw

    def rows(self, page=None):
        raw, width = self.cells(page), self.columns()
        return [raw[row * width * 2:(row + 1) * width * 2:2].decode("latin-1") for row in range(25)]

    def scroll_up(self, page=None):
        base, width = self.page_base(page), self.columns()
        raw = self.cells(page)
        self.dos.uc.mem_write(base, raw[width * 2:] + b" \x07" * width)

    def teletype(self, character, page=None):
        row, column = self.cursor(page)
        width = self.columns()
        if character == 0x0D:
            column = 0
        elif character == 0x0A:
            row += 1
        elif character == 0x08:
            column = max(column - 1, 0)
        elif character != 0x07:
            self.dos.uc.mem_write(self.page_base(page) + (row * width + column) * 2, bytes([character]))
            column += 1
            if column == width:
                column, row = 0, row + 1
        if row == 25:
            self.scroll_up(page)
            row = 24
        self.place(row, column, page)


class Run:
    """What one run did and how it ended."""

    def __init__(self):
        self.ended = None          # "exit", "abort", or a reason the run was stopped
        self.status = None         # the exit status (AL of 4Ch)
        self.log = []              # the file calls: (kind, detail)
        self.other_calls = []      # every interrupt, as (number, AX)
        self.problems = []         # what a real DOS would not have taken
        self.at_exit = {}          # state at 4Ch, before DOS puts the vectors back
        self.instructions = 0
        self.repeat_passes = 0    # passes of repeated string instructions after their first
        self.lowest_sp = None      # counting runs: the lowest SP at the start of a block of the program
        self.forbidden = []        # accesses at or above the PSP's top paragraph
        self.breaks = []           # the int 21h functions (AH) at which DOS ran int 23h for a Ctrl-C
        self.lowest_write = None   # with stack_floor: the lowest offset written from the floor to the top


_shared = {}


def _shared_machine(owner):
    """One emulator per process for plain runs: its translated code is kept
    from run to run, which makes a run several times cheaper."""
    uc = _shared.get("uc")
    if uc is None:
        uc = _shared["uc"] = Uc(UC_ARCH_X86, UC_MODE_16)
        uc.mem_map(0, 0x110000)
        uc.hook_add(UC_HOOK_INTR, lambda uc_, number, data: _shared["owner"]._interrupt(uc_, number, data))
    else:
        uc.mem_write(0, bytes(0x110000))
    _shared["owner"] = owner
    return uc


class ScriptedDos:
    def __init__(self, image, disk, keys=(), tail=b"", top=None, columns=80, page=0, cursor=(5, 0),
                 shape=0x0607, break_on=True, key_delay=0, clobber_empty_poll=False, unkind_interrupts=False,
                 fault=None, count=False, guard_memory=False, open_file_limit=15, mode=None, ctrl_c_at=None,
                 environment=(b"COMSPEC=C:\\COMMAND.COM",), beyond=PROGRAM_NAME_STRINGS,
                 environment_segment=ENVIRONMENT_SEGMENT, stack_floor=None):
        """mode: the video mode (3 or 1 by columns unless given; 7 is a
        monochrome card). ctrl_c_at: a Ctrl-C typed just before the file call
        with this index, at the head of the keyboard buffer. environment: the
        variables of the environment block, "NAME=value" each, in order;
        beyond: the bytes after the block's end (DOS 3 and later put the count
        of strings and the program's path there); environment_segment: the
        block's segment in the PSP (0: none).
        stack_floor: an offset (the end of the program's data); every write
        from there to the top is watched, and the lowest one kept
        (run.lowest_write)."""
        self.environment, self.beyond, self.environment_segment = environment, beyond, environment_segment
        self.image, self.disk, self.fault = image, disk, fault
        self.keys = list(keys)
        self.key_delay, self.polls_left = key_delay, key_delay
        self.clobber_empty_poll, self.unkind = clobber_empty_poll, unkind_interrupts
        self.break_on, self.open_file_limit = break_on, open_file_limit
        self.ctrl_c_at, self.break_pending = ctrl_c_at, None
        self.top = PROGRAM_SEGMENT + 0x1000 if top is None else top
        self.owned_top = self.top
        self.handles = {}
        self.file_calls = 0
        self.empty_polls = 0
        self.pending = None
        self.run = Run()
        self.start_state = None
        if count or guard_memory or stack_floor is not None:
            self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
            self.uc.mem_map(0, 0x110000)
            self.uc.hook_add(UC_HOOK_INTR, self._interrupt)
        else:
            self.uc = _shared_machine(self)
        self.screen = Screen(self)
        self._load(tail, columns, page, cursor, shape, mode)
        if count:
            self._count_blocks()
        if guard_memory:
            self._guard_memory()
        if stack_floor is not None:
            self._watch_stack(stack_floor)

    # -- memory ---------------------------------------------------------
    def byte(self, address):
        return self.uc.mem_read(address, 1)[0]

    def word(self, address):
        return struct.unpack("<H", self.uc.mem_read(address, 2))[0]

    def put_word(self, address, value):
        self.uc.mem_write(address, struct.pack("<H", value & 0xFFFF))

    def far(self, address):
        offset, segment = struct.unpack("<HH", self.uc.mem_read(address, 4))
        return segment, offset

    def vector(self, number):
        return self.far(number * 4)

    def string(self, segment, offset, end=0):
        """The bytes at segment:offset up to `end` (at most 256), as text."""
        data = bytes(self.uc.mem_read(segment * 16 + offset, 256))
        at = data.find(bytes([end]))
        return data[:at if at >= 0 else 256].decode("latin-1")

    def reg(self, name):
        return self.uc.reg_read(getattr(r, "UC_X86_REG_" + name))

    def set(self, name, value):
        self.uc.reg_write(getattr(r, "UC_X86_REG_" + name), value)

    def set16(self, name, value):
        full = getattr(r, "UC_X86_REG_E" + name)
        self.uc.reg_write(full, (self.uc.reg_read(full) & 0xFFFF0000) | (value & 0xFFFF))

    def set_flag(self, flag, on):
        flags = self.reg("EFLAGS")
        self.set("EFLAGS", flags | flag if on else flags & ~flag)

    # -- loading, as DOS loads a .COM -------------------------------------
    def _load(self, tail, columns, page, cursor, shape, mode):
        uc, psp = self.uc, PROGRAM_SEGMENT * 16
        for n in range(256):
            self.uc.mem_write(n * 4, struct.pack("<HH", BIOS_IRET & 0xF, BIOS_IRET >> 4))
        uc.mem_write(BIOS_IRET, b"\xCF")
        dos = DOS_SEGMENT * 16
        for offset, mark in ((CRITICAL_RETURN, MARK_CRITICAL_RETURN), (PARENT_TERMINATE, MARK_PARENT_TERMINATE),
                             (PARENT_BREAK, MARK_PARENT_BREAK), (PARENT_CRITICAL, MARK_PARENT_CRITICAL),
                             (BREAK_RETURN, MARK_BREAK_RETURN)):
            uc.mem_write(dos + offset, bytes([0xCD, mark, 0xCF]))
        uc.mem_write(dos + DEVICE_HEADER, struct.pack("<IHHH", 0xFFFFFFFF, 0x0000, 0, 0) + b"\x01")
        parent = {0x22: PARENT_TERMINATE, 0x23: PARENT_BREAK, 0x24: PARENT_CRITICAL}
        for number, offset in parent.items():
            uc.mem_write(number * 4, struct.pack("<HH", offset, DOS_SEGMENT))
        # Each variable ended by a zero byte, an empty one after the last, then
        # what lies beyond the block.
        block = b"".join(variable + b"\0" for variable in self.environment) + b"\0" + self.beyond
        uc.mem_write(ENVIRONMENT_SEGMENT * 16, block)

        psp_bytes = bytearray(256)
        psp_bytes[0:2] = b"\xCD\x20"
        struct.pack_into("<H", psp_bytes, 2, self.top)
        for number, at in ((0x22, 0x0A), (0x23, 0x0E), (0x24, 0x12)):
            struct.pack_into("<HH", psp_bytes, at, parent[number], DOS_SEGMENT)
        struct.pack_into("<H", psp_bytes, 0x16, DOS_SEGMENT)
        psp_bytes[0x18:0x2C] = bytes([1, 1, 1, 0, 2] + [0xFF] * 15)
        struct.pack_into("<HHHH", psp_bytes, 0x2C, self.environment_segment, 0, 0, 0)
        struct.pack_into("<HHH", psp_bytes, 0x32, 20, 0x18, PROGRAM_SEGMENT)
        psp_bytes[0x50:0x53] = b"\xCD\x21\xCB"
        psp_bytes[0x5C:0x68] = b"\0" + b" " * 11
        psp_bytes[0x6C:0x78] = b"\0" + b" " * 11
        psp_bytes[0x80] = len(tail)
        psp_bytes[0x81:0x81 + len(tail) + 1] = tail + b"\r"
        uc.mem_write(psp, bytes(psp_bytes))
        uc.mem_write(psp + 0x100, self.image)

        # The BIOS data area and text memory.
        mode = (3 if columns == 80 else 1) if mode is None else mode
        mono = mode == 7
        uc.mem_write(0x410, struct.pack("<H", 0x0031 if mono else 0x0021))  # initial video: 80x25 mono or colour
        uc.mem_write(0x449, bytes([mode]))
        self.put_word(0x44A, columns)
        self.put_word(0x44C, 0x1000 if columns == 80 else 0x800)
        self.put_word(0x44E, page * (0x1000 if columns == 80 else 0x800))
        uc.mem_write(0x462, bytes([page]))
        self.put_word(0x463, 0x3B4 if mono else 0x3D4)
        uc.mem_write(0x484, bytes([24, 16, 0]))
        self.put_word(0x460, shape)
        for p in range(8):
            self.put_word(0x450 + 2 * p, 0)
        self.screen.place(*cursor, page=page)
        for p in range(8 if columns == 40 else 4):
            uc.mem_write(self.screen.page_base(p), b" \x07" * (25 * columns))

        size = min(self.top - PROGRAM_SEGMENT, 0x1000) * 16
        sp = size - 2
        self.put_word(psp + sp, 0)
        for name in ("CS", "DS", "ES", "SS"):
            self.set(name, PROGRAM_SEGMENT)
        regs = {"EAX": 0, "EBX": 0, "ECX": 0x00FF, "EDX": PROGRAM_SEGMENT, "ESI": 0x100, "EDI": sp, "EBP": 0x091C}
        for name, value in regs.items():
            self.set(name, value | (GARBAGE << 16 if self.unkind else 0))
        self.set("ESP", sp)
        self.set("EFLAGS", 0x7202 | (DF if self.unkind else 0))
        if self.unkind:
            self.set("FS", 0xC000)
            self.set("GS", 0xC000)
        self.start_state = self.state()

    # -- observation ------------------------------------------------------
    def state(self):
        """What a run must leave as it found it."""
        return {"break": self.break_on, "shape": self.word(0x460), "vector24": self.vector(0x24),
                "vector23": self.vector(0x23)}

    def report(self):
        """(error, location) from the report on screen, or (0, None) without one."""
        for row in self.screen.rows():
            at = row.find("Error ")
            if at < 0:
                continue
            words = row[at:].split()
            if len(words) >= 5 and words[2:4] == ["at", "pgm-ctr:"] and words[1].isdigit() and words[4].isdigit():
                if row[at:].startswith(f"Error {words[1]}  at pgm-ctr: {words[4]} "):
                    return int(words[1]), int(words[4])
        return 0, None

    # -- running ----------------------------------------------------------
    def execute(self, timeout_seconds=20):
        try:
            self.uc.emu_start(PROGRAM_SEGMENT * 16 + 0x100, 0x10FFF0, timeout=int(timeout_seconds * 1e6))
        except UcError as error:
            cs, ip = self.reg("CS"), self.reg("IP")
            self.run.ended = self.run.ended or f"emulation error {error} at {cs:04X}:{ip:04X}"
        if self.run.ended is None:
            self.run.ended = "did not end"
        return self.run

    def stop(self, why):
        if self.run.ended is None:
            self.run.ended = why
        self.uc.emu_stop()

    def problem(self, text):
        self.run.problems.append(text)

    def _count_blocks(self):
        from capstone import Cs, CS_ARCH_X86, CS_MODE_16
        decoder = Cs(CS_ARCH_X86, CS_MODE_16)
        low, high = PROGRAM_SEGMENT * 16, PROGRAM_SEGMENT * 16 + 0x10000
        known = {}
        last = {"rep": None}

        def block(uc, address, size, _):
            if not low <= address < high:
                last["rep"] = None
                return
            entry = known.get((address, size))
            if entry is None:
                code = bytes(uc.mem_read(address, size))
                instructions = list(decoder.disasm(code, address - low))
                final = instructions[-1]
                rep = low + final.address if final.bytes[0] in (0xF2, 0xF3) or (
                    final.bytes[0] in (0x66, 0x67) and len(final.bytes) > 1 and final.bytes[1] in (0xF2, 0xF3)) else None
                entry = known[(address, size)] = (len(instructions), rep)
            count, rep = entry
            # A repeated string instruction comes back as a block of its own for
            # each pass; every pass counts, as a per-instruction hook counts them.
            self.run.instructions += count
            sp = uc.reg_read(r.UC_X86_REG_SP)
            if uc.reg_read(r.UC_X86_REG_SS) == PROGRAM_SEGMENT and (self.run.lowest_sp is None or sp < self.run.lowest_sp):
                self.run.lowest_sp = sp
            if address == last["rep"]:
                self.run.repeat_passes += 1
            last["rep"] = rep

        self.uc.hook_add(UC_HOOK_BLOCK, block)

    def _guard_memory(self):
        low, high = self.owned_top * 16, PROGRAM_SEGMENT * 16 + 0x10000
        if low >= high:
            return

        def access(uc, kind, address, size, value, _):
            if len(self.run.forbidden) < 20:
                what = "write" if kind == 17 or kind == 0x11 else "read"
                self.run.forbidden.append(f"{what} at {address - PROGRAM_SEGMENT * 16:#06x}")

        self.uc.hook_add(UC_HOOK_MEM_WRITE, access, begin=low, end=high - 1)
        self.uc.hook_add(UC_HOOK_MEM_READ, access, begin=low, end=high - 1)

    def _watch_stack(self, floor):
        low = PROGRAM_SEGMENT * 16 + floor
        high = PROGRAM_SEGMENT * 16 + min(self.top - PROGRAM_SEGMENT, 0x1000) * 16

        def write(uc, kind, address, size, value, _):
            offset = address - PROGRAM_SEGMENT * 16
            if self.run.lowest_write is None or offset < self.run.lowest_write:
                self.run.lowest_write = offset

        self.uc.hook_add(UC_HOOK_MEM_WRITE, write, begin=low, end=high - 1)

    # -- interrupts -------------------------------------------------------
    def _interrupt(self, uc, number, _):
        ax = self.reg("AX")
        if len(self.run.other_calls) < 5000:
            self.run.other_calls.append((number, ax))
        if number == 0x21:
            self._dos(ax >> 8, ax & 0xFF)
        elif number == 0x10:
            self._video(ax >> 8, ax & 0xFF)
        elif number == 0x16:
            self._keyboard(ax >> 8)
        elif number == 0x20:
            self._exit(0)
        elif number == MARK_CRITICAL_RETURN:
            self._critical_return()
            return
        elif number == MARK_BREAK_RETURN:
            self._break_return()
            return
        elif number == MARK_PARENT_TERMINATE:
            self.stop("abort" if self.run.ended is None and self.pending == "aborted" else "parent reached")
            return
        elif number == MARK_PARENT_BREAK:
            self.problem("the parent's int 23h ran: a break would have ended the program")
            self.stop("break")
            return
        elif number == MARK_PARENT_CRITICAL:
            self.problem("a critical error reached the parent's int 24h")
            self.set16("AX", (ax & 0xFF00) | FAIL)
            return
        else:
            self.problem(f"unexpected int {number:02X}h (AX={ax:04X}) at {self.reg('CS'):04X}:{self.reg('IP'):04X}")
            self.stop(f"int {number:02X}h")
            return
        self._unkind_after()

    def _unkind_after(self):
        if not self.unkind:
            return
        for register in GENERAL:
            value = self.uc.reg_read(register)
            self.uc.reg_write(register, (value & 0xFFFF) | (GARBAGE << 16))
        self.set_flag(DF, True)
        self.set("FS", 0xC000)
        self.set("GS", 0xC000)

    def _exit(self, status):
        self.run.status = status
        self.run.at_exit = dict(self.state(), handles=sorted(self.handles))
        self._end_process()
        self.stop("exit")

    def _end_process(self):
        # DOS closes what the process left open and puts back 22h-24h from the PSP.
        self.handles.clear()
        psp = PROGRAM_SEGMENT * 16
        for number, at in ((0x22, 0x0A), (0x23, 0x0E), (0x24, 0x12)):
            self.uc.mem_write(number * 4, bytes(self.uc.mem_read(psp + at, 4)))

    # -- int 21h ----------------------------------------------------------
    def _dos(self, ah, al):
        if self.pending == "aborted" and ah in (0x4C, 0x00, 0x31):
            self.problem("the program ended its parent: a terminate call ran after DOS's abort")
            self.stop("terminate after abort")
            return
        if ah in FILE_CALLS and self.ctrl_c_at == self.file_calls and self.break_pending is None:
            self.keys.insert(0, CTRL_C)
            self.ctrl_c_at = None
        checked = 0x01 <= ah <= 0x0C or (self.break_on and ah not in BREAK_UNCHECKED)
        if checked and self.keys and self.keys[0] == CTRL_C and self.break_pending is None:
            self._deliver_break(ah, al)
            return
        self._dos_function(ah, al)

    def _dos_function(self, ah, al):
        if ah in FILE_CALLS and not (ah in (0x3F, 0x40) and self.reg("BX") in (0, 1, 2, 3, 4)):
            self._file_call(ah, al)
            return
        handler = getattr(self, f"_dos_{ah:02x}", None)
        if handler is None:
            self.problem(f"int 21h AH={ah:02X}h is not served by this DOS")
            self.stop(f"int 21h AH={ah:02X}h")
            return
        handler(al)

    def _succeed(self, ax=None):
        if ax is not None:
            self.set16("AX", ax)
        self.set_flag(CF, False)

    def _fail(self, code):
        self.set16("AX", code)
        self.set_flag(CF, True)

    def _dos_02(self, al):
        self.screen.teletype(self.reg("DL"))

    def _dos_09(self, al):
        text = self.string(self.reg("DS"), self.reg("DX"), end=ord("$"))
        for c in text.encode("latin-1"):
            self.screen.teletype(c)
        self.set("AL", 0x24)

    def _dos_0e(self, al):
        letter = chr(ord("A") + self.reg("DL"))
        if letter in self.disk.drives:
            self.disk.drive = letter
        self.set("AL", 5)

    def _dos_19(self, al):
        self.set("AL", ord(self.disk.drive) - ord("A"))

    def _dos_25(self, al):
        self.uc.mem_write(al * 4, struct.pack("<HH", self.reg("DX"), self.reg("DS")))

    def _dos_35(self, al):
        segment, offset = self.vector(al)
        self.set16("BX", offset)
        self.set("ES", segment)

    def _dos_30(self, al):
        self.set16("AX", 0x0005)
        self.set16("BX", 0)
        self.set16("CX", 0)

    def _dos_33(self, al):
        if al == 0:
            self.set("DL", 1 if self.break_on else 0)
        elif al == 1:
            self.break_on = self.reg("DL") != 0
        elif al == 5:
            self.set("DL", 3)
        else:
            self.set("AL", 0xFF)

    def _dos_4c(self, al):
        self._exit(al)

    def _dos_00(self, al):
        self._exit(0)

    def _dos_62(self, al):
        self.set16("BX", PROGRAM_SEGMENT)

    _dos_51 = _dos_62

    def _dos_47(self, al):
        drive = self.disk.drive if self.reg("DL") == 0 else chr(ord("A") + self.reg("DL") - 1)
        if drive not in self.disk.drives:
            self._fail(15)
            return
        path = "\\".join(self.disk.current[drive]).encode("latin-1") + b"\0"
        self.uc.mem_write(self.reg("DS") * 16 + self.reg("SI"), path)
        self._succeed(0x0100)

    def _dos_4a(self, al):
        paragraphs = self.reg("BX")
        if self.reg("ES") != PROGRAM_SEGMENT or PROGRAM_SEGMENT + paragraphs > self.top:
            self.set16("BX", self.top - PROGRAM_SEGMENT)
            self._fail(8)
            return
        self.owned_top = PROGRAM_SEGMENT + paragraphs
        self._succeed()

    def _dos_48(self, al):
        self.set16("BX", 0)
        self._fail(8)

    def _dos_44(self, al):
        handle = self.reg("BX")
        if al == 0 and handle in (0, 1, 2):
            self.set16("DX", 0x80D3)  # a character device: the console
            self._succeed()
        elif al == 0 and handle in self.handles:
            self.set16("DX", 0x0002)
            self._succeed()
        else:
            self._fail(1)

    # -- the file calls, with the fault ---------------------------------
    def _file_call(self, ah, al):
        index = self.file_calls
        self.file_calls += 1
        self.run.log.append(self._describe(ah, al))
        fault = self.fault
        if fault is None or fault.index != index:
            self._perform(ah, al)
            return
        if fault.kind == "dos":
            if ah == 0x3E:
                self.handles.pop(self.reg("BX"), None)
            self._fail(fault.code)
        elif fault.kind == "short":
            self._perform(ah, al, short=fault.code)
        else:
            self._deliver_critical(ah, al, fault)

    def _describe(self, ah, al):
        kind = FILE_CALLS[ah]
        if ah in (0x3B, 0x3C, 0x3D):
            name = self.string(self.reg("DS"), self.reg("DX"))
            return kind, name + ({0: " r", 1: " w", 2: " rw"}.get(al & 7, " ?") if ah == 0x3D else "")
        if ah in (0x3F, 0x40):
            return kind, str(self.reg("CX"))
        if ah == 0x42:
            return kind, {0: "start", 1: "current", 2: "end"}.get(al, "?")
        if ah == 0x47:
            return kind, str(self.reg("DL"))
        return kind, ""

    def _perform(self, ah, al, short=None):
        if ah == 0x47:
            return self._dos_47(al)
        disk, bx, cx = self.disk, self.reg("BX"), self.reg("CX")
        name = self.string(self.reg("DS"), self.reg("DX")) if ah in (0x3B, 0x3C, 0x3D) else None
        if ah == 0x3B:
            if name == "":
                return self._fail(3)
            if len(name) == 2 and name[1] == ":":
                return self._fail(3)
            error, drive, parts = disk.resolve(name)
            if error or (drive, parts) not in disk.folders:
                return self._fail(3)
            disk.current[drive] = parts
            return self._succeed()
        if ah in (0x3C, 0x3D):
            if name == "":
                return self._fail(2 if ah == 0x3D else 3)
            error, drive, parts = disk.resolve(name)
            if error or (drive, parts[:-1]) not in disk.folders:
                return self._fail(3)
            key = (drive, parts)
            if not parts or key in disk.folders:
                return self._fail(5)
            existing = disk.files.get(key)
            access = 2 if ah == 0x3C else al & 7
            if ah == 0x3D and existing is None:
                return self._fail(2)
            if access > 2:
                return self._fail(12)
            if existing is not None and existing.read_only and access != 0:
                return self._fail(5)
            if len(self.handles) >= self.open_file_limit:
                return self._fail(4)
            if ah == 0x3C:
                disk.files[key] = existing = File()
                existing.data.clear()
            handle = 5
            while handle in self.handles:
                handle += 1
            self.handles[handle] = [key, access, 0]
            return self._succeed(handle)
        open_file = self.handles.get(bx)
        if ah == 0x3E:
            if open_file is None:
                return self._fail(6)
            del self.handles[bx]
            return self._succeed()
        if open_file is None:
            return self._fail(6)
        key, access, position = open_file
        data = disk.files[key].data
        if ah == 0x3F:
            if access == 1:
                return self._fail(5)
            chunk = bytes(data[position:position + cx])
            self.uc.mem_write(self.reg("DS") * 16 + self.reg("DX"), chunk)
            open_file[2] += len(chunk)
            return self._succeed(len(chunk))
        if ah == 0x40:
            if access == 0:
                return self._fail(5)
            taken = cx if short is None else min(short, cx)
            chunk = bytes(self.uc.mem_read(self.reg("DS") * 16 + self.reg("DX"), taken))
            if len(data) < position:
                data.extend(b"\0" * (position - len(data)))
            if cx == 0:
                del data[position:]  # as MS-DOS: a write of 0 bytes cuts the file here
            data[position:position + taken] = chunk
            open_file[2] += taken
            return self._succeed(taken)
        if ah == 0x42:
            offset = (cx << 16 | self.reg("DX"))
            offset = offset - (1 << 32) if offset & 0x80000000 else offset
            base = {0: 0, 1: position, 2: len(data)}.get(al)
            if base is None:
                return self._fail(1)
            open_file[2] = (base + offset) & 0xFFFFFFFF
            self.set16("DX", open_file[2] >> 16)
            return self._succeed(open_file[2] & 0xFFFF)
        raise AssertionError(ah)

    # -- Ctrl-C, as MS-DOS answers it -----------------------------------------
    def _deliver_break(self, ah, al):
        """DOS takes the Ctrl-C from the buffer, echoes ^C and runs int 23h; when
        the handler returns with IRET, DOS carries on with the call."""
        self.keys.pop(0)
        for c in b"^C\r\n":
            self.screen.teletype(c)
        self.run.breaks.append(ah)
        saved = {register: self.uc.reg_read(register) for register in SNAPSHOT}
        ss, sp = self.reg("SS"), self.reg("SP")
        for word in (self.reg("FLAGS"), DOS_SEGMENT, BREAK_RETURN):
            sp = (sp - 2) & 0xFFFF
            self.put_word(ss * 16 + sp, word)
        self.break_pending = {"saved": saved, "ah": ah, "al": al, "sp": (sp + 6) & 0xFFFF, "ss": ss}
        self.set16("SP", sp)
        self.set_flag(IF | 0x100, False)
        segment, offset = self.vector(0x23)
        self.set("CS", segment)
        self.set("IP", offset)

    def _break_return(self):
        pending = self.break_pending
        if self.reg("SS") != pending["ss"] or self.reg("SP") != pending["sp"]:
            self.problem("the int 23h handler did not return with IRET on DOS's frame")
        for register, value in pending["saved"].items():
            self.uc.reg_write(register, value)
        self.break_pending = None
        self._dos_function(pending["ah"], pending["al"])
        self._unkind_after()

    # -- critical errors, as MS-DOS delivers them ------------------------------
    def _drive_of(self, ah):
        if ah in (0x3B, 0x3C, 0x3D):
            error, drive, _ = self.disk.resolve(self.string(self.reg("DS"), self.reg("DX")))
        else:
            open_file = self.handles.get(self.reg("BX"))
            drive = open_file[0][0] if open_file else self.disk.drive
        return ord(drive) - ord("A")

    def _deliver_critical(self, ah, al, fault):
        uc = self.uc
        saved = {register: uc.reg_read(register) for register in SNAPSHOT}
        ss, sp = self.reg("SS"), self.reg("SP")
        # The caller's IRET frame, then AX BX CX DX SI DI BP DS ES (AX lowest),
        # then the IRET frame of DOS's own int 24h call.
        words = [self.reg("FLAGS"), self.reg("CS"), self.reg("IP"),
                 self.reg("ES"), self.reg("DS"), self.reg("BP"), self.reg("DI"), self.reg("SI"),
                 self.reg("DX"), self.reg("CX"), self.reg("BX"), self.reg("AX"),
                 self.reg("FLAGS") & ~(IF | 0x100), DOS_SEGMENT, CRITICAL_RETURN]
        for word in words:
            sp = (sp - 2) & 0xFFFF
            self.put_word(ss * 16 + sp, word)
        flags = fault.flags | (WRITE if ah in (0x3C, 0x3E, 0x40) else 0)
        self.pending = {"saved": saved, "ah": ah, "al": al, "fault": fault, "sp": (sp + 6) & 0xFFFF, "ss": ss}
        self.set16("SP", sp)
        self.set16("AX", flags << 8 | self._drive_of(ah))
        self.set16("DI", 0x5A00 | fault.code)  # only the low byte is the code
        self.set16("BP", DOS_SEGMENT)
        self.set16("SI", DEVICE_HEADER)
        self.set("DS", DOS_SEGMENT)
        self.set("ES", DOS_SEGMENT)
        keep = {name: self.reg(name) for name in ("BX", "CX", "DX", "DS", "ES")}
        self.pending["keep"] = keep
        self.pending["flags"] = flags
        if self.unkind:
            self._unkind_after()
        self.set_flag(IF | 0x100, False)
        segment, offset = self.vector(0x24)
        self.set("CS", segment)
        self.set("IP", offset)

    def _critical_return(self):
        pending, uc = self.pending, self.uc
        answer = self.reg("AL")
        for name, value in pending["keep"].items():
            if self.reg(name) != value:
                self.problem(f"the int 24h handler changed {name}: {value:04X} -> {self.reg(name):04X}")
        if self.reg("SS") != pending["ss"] or self.reg("SP") != pending["sp"]:
            self.problem("the int 24h handler did not return on DOS's stack frame")
        flags = pending["flags"]
        answer = self._allowed(answer, flags)
        self.run.critical_answers = getattr(self.run, "critical_answers", []) + [answer]
        for register, value in pending["saved"].items():
            uc.reg_write(register, value)
        self.pending = None
        ah, al, fault = pending["ah"], pending["al"], pending["fault"]
        if answer == IGNORE:
            self._perform(ah, al)
        elif answer == RETRY:
            if len(self.run.critical_answers) > 5:
                self.problem("the handler asks to retry for ever")
                self.stop("endless retry")
                return
            self._deliver_critical(ah, al, fault)
            return
        elif answer == FAIL:
            if ah == 0x3E:
                self.handles.pop(self.reg("BX"), None)
            self._fail(0x83)
        else:
            self._abort()
            return
        self._unkind_after()

    @staticmethod
    def _allowed(answer, flags):
        """A forbidden answer becomes the next allowed one: ignore or retry fail, fail abort."""
        if answer == IGNORE and not flags & IGNORE_ALLOWED:
            answer = FAIL
        if answer == RETRY and not flags & RETRY_ALLOWED:
            answer = FAIL
        if answer == FAIL and not flags & FAIL_ALLOWED:
            answer = ABORT
        if answer not in (IGNORE, RETRY, FAIL):
            answer = ABORT
        return answer

    def _abort(self):
        """DOS ends the program without its end steps: vectors back from the PSP,
        files closed, and on to the int 22h address on the parent's stack."""
        self.run.at_abort = self.state()
        self._end_process()
        self.pending = "aborted"
        self.set("SS", DOS_SEGMENT)
        self.set("ESP", PARENT_STACK_TOP)
        self.set("DS", DOS_SEGMENT)
        self.set("ES", DOS_SEGMENT)
        self.set16("AX", 0x0200)
        self.set_flag(DF, False)
        self.set_flag(IF, True)
        segment, offset = self.far(PROGRAM_SEGMENT * 16 + 0x0A)
        self.set("CS", segment)
        self.set("IP", offset)

    # -- the BIOS ---------------------------------------------------------
    def _video(self, ah, al):
        screen = self.screen
        page = self.reg("BH")
        if ah == 0x0F:
            self.set16("AX", screen.columns() << 8 | self.byte(0x449))
            self.set("BH", self.byte(0x462))
        elif ah == 0x03:
            row, column = screen.cursor(page)
            self.set16("DX", row << 8 | column)
            self.set16("CX", self.word(0x460))
        elif ah == 0x02:
            screen.place(self.reg("DH"), self.reg("DL"), page)
        elif ah == 0x01:
            self.put_word(0x460, self.reg("CX"))
        elif ah == 0x05:
            self.uc.mem_write(0x462, bytes([al]))
            self.put_word(0x44E, screen.page_base(al) - screen.text_base())
        elif ah == 0x0E:
            screen.teletype(al)
        elif ah in (0x08, 0x09, 0x0A):
            row, column = screen.cursor(page)
            at = screen.page_base(page) + (row * screen.columns() + column) * 2
            if ah == 0x08:
                self.set16("AX", self.word(at))
            else:
                for n in range(self.reg("CX")):
                    self.uc.mem_write(at + 2 * n, bytes([al]) + (bytes([self.reg("BL")]) if ah == 0x09 else b""))
        else:
            self.problem(f"int 10h AH={ah:02X}h is not served by this BIOS")
            self.stop(f"int 10h AH={ah:02X}h")

    def _keyboard(self, ah):
        if ah in (0x11, 0x01):
            if self.keys and self.polls_left == 0:
                self.empty_polls = 0
                self.set16("AX", self._key_as(self.keys[0], ah))
                self.set_flag(ZF, False)
                return
            if self.polls_left:
                self.polls_left -= 1
            self.set_flag(ZF, True)
            if self.clobber_empty_poll:
                self.set16("AX", 0x0000)
            self.empty_polls += 1
            if not self.keys and self.empty_polls > 2000:
                self.stop("waits for a key that never comes")
        elif ah in (0x10, 0x00):
            if not self.keys:
                self.stop("blocked on the keyboard with no key left")
                return
            self.set16("AX", self._key_as(self.keys.pop(0), ah))
            self.polls_left = self.key_delay
        else:
            self.problem(f"int 16h AH={ah:02X}h is not served by this BIOS")
            self.stop(f"int 16h AH={ah:02X}h")

    @staticmethod
    def _key_as(key, ah):
        character, scan = key
        if ah in (0x00, 0x01) and character == 0xE0:
            character = 0  # the old pair hides the grey keys' E0h
        return scan << 8 | character


def key_presses(text):
    """Typed text as int 16h keys: Enter for CR, Backspace for BS."""
    scans = {"\r": 0x1C, "\b": 0x0E, "\x1b": 0x01}
    return [(ord(c), scans.get(c, 0x00)) for c in text]
