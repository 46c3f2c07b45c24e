#!/usr/bin/python3
"""Runs one case on a DOS boot floppy (FreeDOS, MS-DOS) in qemu-system-i386, headless.

    run.py CASE [--readonly] [--keys FILE] [--timeout SECONDS]
           [--snapshot-at WORD] [--no-end-after SECONDS] [--dos freedos|msdos] [--cold]
           [--empty-floppy-b]

CASE holds A.IMG (the boot floppy with the case's AUTOEXEC.BAT) and, when the
case has hard disks, C.IMG and D.IMG. Each attempt boots copies of them in
CASE/run/, so a case that fails to boot starts again from the same disks in
a fresh qemu, booted afresh; three boot failures fail the case.
A DOS boots once for all the cases: its AUTOEXEC.BAT begins with the same
lines on every floppy, up to FDTOOL W, which sends "wait" on COM1 and waits
for a key. There the first runner to get there saves the machine (qemu's
migration into a file of OUTPOST_QEMU_STATES, one for each OUTPOST_DOS_ID
and set of drives); later cases start from that file with their own floppy
and disks in the drives, and the key makes FDTOOL drop every sector DOS kept
(a disk reset) before the batch reads on from the case's own floppy (--cold:
boot afresh all the same).
The batch reports through COM1 (CASE/run/serial.txt): "boot" first, "ready"
where typing may begin, and "end" when the case is over and its screen may
be read. At "end" the machine is stopped and the screen is saved from video
memory as CASE/run/SCREEN.DAT (SCRDUMP.COM's layout: columns, cursor row
and column, cursor shape, 25 rows of character and attribute). Every qemu is stopped by its process id.
With --snapshot-at, when the line WORD reaches COM1 the machine is halted,
its disks are copied to CASE/run/WORD.<drive>.IMG and its screen saved as
CASE/run/WORD.SCREEN.DAT, and it goes on with a Space typed (for a batch
waiting on a key there). With --no-end-after, a case that shows no "end" is
watched for the signs of batch files that will not end: the shell's same
complaint ("Bad command ...") on three rows of the screen, OUTPOST's setup
waiting for its answers, or the shell's prompt once all batch files ended
(on MS-DOS, --dos msdos, also its "Label not found", which ends them all),
each seen on two looks in a row, a tenth of a second apart. At the first
sign, or when that many seconds after the snapshot (or the boot) have gone
by without an end, its screen is saved, CASE/run/NOEND made holding the
sign seen ("loop", "setup", "prompt", or nothing), and the run counts as done.
At most OUTPOST_QEMU_AT_ONCE qemus run at once (by default twice the
processors this runner may use, at most 6), counted by locks on the files of
the folder OUTPOST_QEMU_SLOTS (the tests set it in their build folder): a case
waits for a free one before its boot, and its times start then.
Status: 0 the case ran to its end; 1 it did not (the reason on stderr).

    run.py --many LISTING AT-ONCE

runs the cases of LISTING, one a line (CASE and its options as above), in
this one runner, AT-ONCE of them under way at a time; each case's lines go
to CASE.run.log and its status to CASE.status.
"""
import argparse
import contextlib
import fcntl
import hashlib
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from same_images import data_runs

BOOT_SECONDS = 20   # a boot takes about 1.2 s alone; many side by side take longer
ATTEMPTS = 3
KEY_SECONDS = 10    # for a key to reach the BIOS keyboard buffer
LOOK_SECONDS = 0.1  # between looks at the screen of a case that shows no end
# How long qemu holds each key down before it lets go. The DOS polls for
# keys flat out while it waits for one, so every millisecond a key is held
# is a millisecond of the guest spinning: at 20 ms the setup's 60 keys cost
# seven times the processor time they cost at 2 ms. The press and the release
# both wait in qemu's queue for the guest, so none is lost this short.
KEY_HOLD_MS = 2


class BootFailed(Exception):
    pass


class CaseFailed(Exception):
    pass


class Qmp:
    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise BootFailed("no QMP socket")
                time.sleep(0.02)
        self.buffer = b""
        self.read_message()  # the greeting
        self.command("qmp_capabilities")

    def read_message(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise CaseFailed("qemu closed its QMP socket")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def command(self, name, **arguments):
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.sock.sendall(json.dumps(message).encode() + b"\n")
        while True:
            answer = self.read_message()
            if "return" in answer:
                return answer["return"]
            if "error" in answer:
                raise CaseFailed(f"QMP {name}: {answer['error']}")

    def memory(self, address, size, scratch):
        self.command("pmemsave", val=address, size=size, filename=scratch)
        with open(scratch, "rb") as f:
            return f.read()


# Characters as the keys that type them on a US keyboard.
SHIFTED = {":": "semicolon", "_": "minus", "?": "slash", "|": "backslash", "<": "comma", ">": "dot"}
PLAIN = {"\\": "backslash", ".": "dot", " ": "spc", "-": "minus", "/": "slash", ";": "semicolon", ",": "comma"}


def key_of(char):
    if char.isdigit() or char.islower():
        return [char]
    if char.isupper():
        return ["shift", char.lower()]
    if char in SHIFTED:
        return ["shift", SHIFTED[char]]
    if char in PLAIN:
        return [PLAIN[char]]
    raise CaseFailed(f"no key for {char!r}")


def keys_from(path):
    """Lines 'type TEXT' or 'key COMBO...' (qcodes joined by '-', e.g. ctrl-c)."""
    keys = []
    with open(path) as f:
        for line in f.read().splitlines():
            verb, _, rest = line.partition(" ")
            if verb == "type":
                keys += [key_of(c) for c in rest]
            elif verb == "key":
                keys += [combo.split("-") for combo in rest.split()]
            elif line:
                raise CaseFailed(f"bad keys line {line!r}")
    return keys


def buffer_pointers(qmp, scratch):
    bda = qmp.memory(0x41A, 4, scratch)
    return bda[0] | bda[1] << 8, bda[2] | bda[3] << 8


def type_keys(qmp, keys, scratch):
    """One key at a time, each once the previous one is in the BIOS buffer and
    while the buffer has room: qemu's own keyboard queue is small."""
    for combo in keys:
        deadline = time.monotonic() + KEY_SECONDS
        head, tail = buffer_pointers(qmp, scratch)
        while (tail - head) % 32 >= 28:  # 15 keys fit in the 16 words
            if time.monotonic() > deadline:
                raise CaseFailed("the BIOS keyboard buffer stayed full")
            time.sleep(0.005)
            head, tail = buffer_pointers(qmp, scratch)
        qmp.command("send-key", keys=[{"type": "qcode", "data": k} for k in combo], **{"hold-time": KEY_HOLD_MS})
        while buffer_pointers(qmp, scratch)[1] == tail:
            if time.monotonic() > deadline:
                raise CaseFailed(f"key {'-'.join(combo)} never reached the BIOS buffer")
            time.sleep(0.005)


def screen_cells(qmp, scratch):
    """The BIOS data area, the text mode's columns and its 25 rows of cells."""
    bda = qmp.memory(0x400, 0x100, scratch)
    word = lambda at: bda[at] | bda[at + 1] << 8
    mode, columns, start = bda[0x49], word(0x4A), word(0x4E)
    # Mode 7 (and a monochrome adapter's CRT port 3B4h) keeps text at B000h.
    base = 0xB0000 if mode == 7 or word(0x63) == 0x3B4 else 0xB8000
    return bda, columns, qmp.memory(base + start, 25 * columns * 2, scratch)


def save_screen(qmp, path, scratch):
    bda, columns, cells = screen_cells(qmp, scratch)
    mode, shape = bda[0x49], bda[0x60] | bda[0x61] << 8
    with open(path, "wb") as f:
        f.write(bytes([columns, bda[0x51], bda[0x50], shape & 0xFF, shape >> 8]) + cells)
    with open(path + ".mode", "w") as f:
        f.write(f"{mode}\n")


# The shell's prompt for a command ("C>" or "C:\HALBERD>"), with the cursor after it.
PROMPT = re.compile(r"[A-Z]>|[A-Z]:\\[^ >]*>")


def sign_of_no_end(qmp, scratch, dos):
    """"loop" when three rows of the screen hold the same "Bad command"
    complaint, "setup" when OUTPOST's setup asks its questions, "prompt" when
    the batch files have all ended and the shell waits for a command at its
    prompt, else None."""
    bda, columns, cells = screen_cells(qmp, scratch)
    rows = [bytes(cells[row * columns * 2:(row + 1) * columns * 2:2]).decode("latin-1").rstrip()
            for row in range(25)]
    complaints = [row for row in rows if row.startswith("Bad command")]
    if any(complaints.count(row) >= 3 for row in complaints):
        return "loop"
    if any(row.startswith("To set up OUTPOST") for row in rows):
        return "setup"
    column, row = bda[0x50], bda[0x51]
    if row < 25 and PROMPT.fullmatch(rows[row]) and len(rows[row]) == column:
        return "prompt"
    # MS-DOS's COMMAND.COM ends every batch file at a GOTO to a missing label,
    # and with ECHO OFF left on it shows no prompt after it.
    if dos == "msdos" and "Label not found" in rows:
        return "prompt"
    return None


def sparse_copy(source, target):
    """A disk image copied with its holes: only the runs of data are read and
    written. A hard disk is 16 MB of which a case uses some hundred KB, and a
    whole copy costs more than the case's DOS does."""
    with open(source, "rb") as src, open(target, "wb") as out:
        size = os.fstat(src.fileno()).st_size
        for at, end in data_runs(src.fileno(), size):
            while at < end:
                copied = os.copy_file_range(src.fileno(), out.fileno(), end - at, at, at)
                if copied <= 0:
                    raise OSError(f"copying {source}: nothing copied at {at}")
                at += copied
        out.truncate(size)


def snapshot(qmp, case, run, word, scratch):
    """The disks and the screen as they are now, the machine halted meanwhile."""
    qmp.command("stop")
    for drive in ("A", "C", "D"):
        if os.path.exists(f"{case}/{drive}.IMG"):
            sparse_copy(f"{run}/{drive}.IMG", f"{run}/{word}.{drive}.IMG")
    save_screen(qmp, f"{run}/{word}.SCREEN.DAT", scratch)
    qmp.command("cont")


def serial_lines(path):
    try:
        with open(path, "rb") as f:
            return [line.strip() for line in f.read().split(b"\n")]
    except FileNotFoundError:
        return []


def stop(process, pid_file):
    """qemu by the id it wrote, then the timeout that started it (whose
    process group holds nothing else). The timeout is given a moment to
    collect qemu first, so that qemu's processor time is counted as this
    runner's, where the test's figures see it."""
    try:
        with open(pid_file) as f:
            pid = int(f.read())
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            if b"qemu-system-i386" in f.read():
                os.kill(pid, signal.SIGKILL)
                process.wait(timeout=2)
    except (OSError, ValueError, subprocess.TimeoutExpired):
        pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def drop_wait_line(path):
    """COM1 as the case wrote it, from its "boot" on: without the line FDTOOL W
    sent before it on a machine booted afresh."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except FileNotFoundError:
        return
    if text.startswith(b"wait\r\n"):
        with open(path, "wb") as f:
            f.write(text[len(b"wait\r\n"):])


def state_file(command, run):
    """Where the machine COMMAND boots is kept, waiting at FDTOOL W: one file
    for each DOS (OUTPOST_DOS_ID names it and its floppy), qemu and machine
    (COMMAND without the case's folder, and the sizes of its disks), in
    OUTPOST_QEMU_STATES; None without those."""
    folder, dos = os.environ.get("OUTPOST_QEMU_STATES"), os.environ.get("OUTPOST_DOS_ID")
    if not folder or not dos:
        return None
    qemu = os.stat(shutil.which(command[0]))
    machine = [part.replace(run, "") for part in command]
    disks = [os.path.getsize(part[5:].split(",", 1)[0]) for part in command if part.startswith("file=")]
    key = hashlib.sha256(repr((dos, qemu.st_size, qemu.st_mtime, machine, disks)).encode()).hexdigest()[:16]
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, f"{key}.state")


def save_machine(qmp, state):
    """The machine as it is now into STATE, by the one runner that takes its
    lock first (the others boot on), then on again."""
    with open(state + ".lock", "a") as lock:
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return
        if os.path.exists(state):
            return
        partial = f"{state}.{os.getpid()}"
        qmp.command("migrate", uri=f"exec:cat > {partial}")
        deadline = time.monotonic() + BOOT_SECONDS
        while (status := qmp.command("query-migrate").get("status")) != "completed":
            if status == "failed" or time.monotonic() > deadline:
                raise CaseFailed(f"saving the booted machine: {status}")
            time.sleep(0.01)
        os.rename(partial, state)
        qmp.command("cont")


def attempt(case, run, options, keys, out):
    if os.path.isdir(run):
        shutil.rmtree(run)
    os.makedirs(run)
    command = ["qemu-system-i386", "-display", "none", "-icount", "shift=auto", "-m", "16", "-no-reboot", "-nic", "none",
               "-boot", "a", "-serial", f"file:{run}/serial.txt", "-qmp", f"unix:{run}/qmp.sock,server,nowait",
               "-monitor", "none", "-pidfile", f"{run}/qemu.pid"]
    if options.empty_floppy_b:
        command += ["-drive", "if=floppy,index=1"]  # a second floppy drive with no disk
    for drive, interface in (("A", "floppy"), ("C", "ide"), ("D", "ide")):
        if not os.path.exists(f"{case}/{drive}.IMG"):
            continue
        sparse_copy(f"{case}/{drive}.IMG", f"{run}/{drive}.IMG")
        readonly = ",readonly=on" if drive == "A" and options.readonly else ""
        index = {"A": 0, "C": 0, "D": 1}[drive]
        command += ["-drive", f"file={run}/{drive}.IMG,if={interface},index={index},format=raw{readonly}"]
    state = state_file(command, run)
    restored = state is not None and os.path.exists(state) and not options.cold
    if restored:
        command += ["-incoming", f"exec:cat {state}"]
    log = open(f"{run}/qemu.log", "wb")
    # timeout: even a runner that dies leaves no qemu behind for long.
    process = subprocess.Popen(["timeout", "-k", "2", str(BOOT_SECONDS + options.timeout + 10)] + command,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    scratch = f"{run}/memory.bin"
    try:
        started = time.monotonic()
        if restored:
            try:
                qmp = Qmp(f"{run}/qmp.sock", started + BOOT_SECONDS)
                while qmp.command("query-status")["status"] != "running":
                    if time.monotonic() > started + BOOT_SECONDS or process.poll() is not None:
                        raise BootFailed("it did not run")
                    time.sleep(0.01)
            except (BootFailed, CaseFailed, OSError) as failure:
                with contextlib.suppress(FileNotFoundError):
                    os.remove(state)  # of another qemu, or spoilt
                raise BootFailed(f"the saved machine did not start: {failure}")
            type_keys(qmp, [["spc"]], scratch)
        else:
            qmp = Qmp(f"{run}/qmp.sock", started + BOOT_SECONDS)
            while not {b"wait", b"boot"} & set(serial_lines(f"{run}/serial.txt")):
                if time.monotonic() > started + BOOT_SECONDS or process.poll() is not None:
                    raise BootFailed("no boot line on COM1")
                time.sleep(0.02)
            if b"wait" in serial_lines(f"{run}/serial.txt"):
                if state is not None:
                    save_machine(qmp, state)
                type_keys(qmp, [["spc"]], scratch)
        while b"boot" not in serial_lines(f"{run}/serial.txt"):
            if time.monotonic() > started + BOOT_SECONDS or process.poll() is not None:
                raise BootFailed("no boot line on COM1")
            time.sleep(0.01)
        booted = time.monotonic()
        deadline = booted + options.timeout
        if keys:
            while b"ready" not in serial_lines(f"{run}/serial.txt"):
                if time.monotonic() > deadline:
                    raise CaseFailed("no ready line on COM1")
                time.sleep(0.01)
            type_keys(qmp, keys, scratch)
        if options.snapshot_at:
            word = options.snapshot_at.encode()
            while word not in serial_lines(f"{run}/serial.txt"):
                if time.monotonic() > deadline or process.poll() is not None:
                    save_screen(qmp, f"{run}/SCREEN.DAT", scratch)
                    raise CaseFailed(f"no {options.snapshot_at} line on COM1 within {options.timeout} s")
                time.sleep(0.01)
            snapshot(qmp, case, run, options.snapshot_at, scratch)
            type_keys(qmp, [["spc"]], scratch)
        if options.no_end_after:
            deadline = time.monotonic() + options.no_end_after
            next_look = time.monotonic() + LOOK_SECONDS
        seen = None
        while b"end" not in serial_lines(f"{run}/serial.txt"):
            sign = None
            if options.no_end_after and time.monotonic() > next_look and process.poll() is None:
                # A sign counts when two looks in a row see it: a prompt
                # may flash by between a batch file's lines.
                sign, seen = seen, sign_of_no_end(qmp, scratch, options.dos)
                sign = sign if sign == seen else None
                next_look = time.monotonic() + LOOK_SECONDS
            if options.no_end_after and (sign or time.monotonic() > deadline) and process.poll() is None:
                save_screen(qmp, f"{run}/SCREEN.DAT", scratch)
                with open(f"{run}/NOEND", "w") as f:
                    f.write(f"{sign or ''}\n")
                print(f"note: no end; sign: {sign or f'none within {options.no_end_after} s'}", file=out, flush=True)
                break
            if time.monotonic() > deadline or process.poll() is not None:
                save_screen(qmp, f"{run}/SCREEN.DAT", scratch)  # for a look at where it stopped
                raise CaseFailed(f"no end line on COM1 within {options.timeout} s")
            time.sleep(0.01)
        qmp.command("stop")
        save_screen(qmp, f"{run}/SCREEN.DAT", scratch)
        return booted - started, time.monotonic() - booted
    finally:
        stop(process, f"{run}/qemu.pid")
        log.close()
        drop_wait_line(f"{run}/serial.txt")


def take_slot():
    """A lock on one of the slot files, held while the file is open (the
    case's run). Only the runner first in line looks for a free slot; the
    others wait their turn asleep on the line's lock, as scores of runners
    may wait at once. Each opening of a file is a lock of its own, so the
    cases of one runner wait for each other as for those of another."""
    folder = os.environ.get("OUTPOST_QEMU_SLOTS") or f"/tmp/outpost-qemu-slots-{os.getuid()}"
    count = int(os.environ.get("OUTPOST_QEMU_AT_ONCE") or min(6, 2 * len(os.sched_getaffinity(0))))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "line"), "a") as line:
        fcntl.flock(line, fcntl.LOCK_EX)
        while True:
            for number in range(count):
                slot = open(os.path.join(folder, str(number)), "a")
                try:
                    fcntl.flock(slot, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    return slot
                except BlockingIOError:
                    slot.close()
            time.sleep(0.01)


def case_options(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--readonly", action="store_true")
    parser.add_argument("--keys")
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--snapshot-at")
    parser.add_argument("--no-end-after", type=float)
    parser.add_argument("--dos", choices=["freedos", "msdos"], default="freedos")
    parser.add_argument("--cold", action="store_true")
    parser.add_argument("--empty-floppy-b", action="store_true")
    return parser.parse_args(arguments)


def run_case(arguments, out, err):
    """The case ARGUMENTS name, as one runner's command line gives it, in a
    qemu slot of its own; its lines to OUT and ERR. Its status."""
    options = case_options(arguments)
    case = os.path.abspath(options.case)
    try:
        keys = keys_from(options.keys) if options.keys else []
    except CaseFailed as failure:
        print(f"case failed: {failure}", file=err, flush=True)
        return 1
    with take_slot():
        for number in range(1, ATTEMPTS + 1):
            try:
                boot, rest = attempt(case, f"{case}/run", options, keys, out)
                print(f"time: boot {boot:.2f} s, case {rest:.2f} s, attempt {number}", file=out, flush=True)
                return 0
            except BootFailed as failure:
                print(f"note: attempt {number} did not boot: {failure}", file=err, flush=True)
                options.cold = True  # the next attempt boots afresh, whatever failed
            except CaseFailed as failure:
                print(f"case failed: {failure}", file=err, flush=True)
                return 1
    print(f"case failed: no boot in {ATTEMPTS} attempts", file=err, flush=True)
    return 1


def run_many(listing, at_once):
    """Each line of LISTING a case and its options, at most AT_ONCE of them
    under way at a time, all in this one runner: a Python started for each
    case cost 0.04 processor-seconds of its own. Each case's lines go to
    CASE.run.log and its status to CASE.status, beside its folder."""
    with open(listing) as f:
        cases = [line.split() for line in f.read().splitlines() if line.strip()]

    def one(arguments):
        folder = os.path.abspath(arguments[0])
        with open(f"{folder}.run.log", "w") as log:
            try:
                status = run_case(arguments, log, log)
            except Exception as failure:  # noqa: BLE001 (one case's fault is its own failure)
                print(f"case failed: {failure!r}", file=log, flush=True)
                status = 1
        with open(f"{folder}.status", "w") as f:
            f.write(f"{status}\n")

    with ThreadPoolExecutor(max_workers=at_once) as pool:
        list(pool.map(one, cases))
    return 0


def main():
    # A runner stopped by the test's timeout still stops its qemu (finally);
    # with --many, the qemus of the other cases end at their own timeouts.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("case failed: the runner was stopped"))
    if sys.argv[1:2] == ["--many"]:
        return run_many(sys.argv[2], int(sys.argv[3]))
    return run_case(sys.argv[1:], sys.stdout, sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
