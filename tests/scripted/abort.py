"""DOS's own end of the program: a critical error whose flags allow neither
ignore nor fail, so the handler's "ignore" becomes abort. DOS puts back
22h-24h from the PSP and goes on at the PSP's terminate address on the
parent's stack; no end step of the program runs unless the program has
taken that address. Afterwards break checking and the cursor shape must be
as before the run, and what was written before the error stays written."""
import boards
from check import Checks
from dos import RETRY_ALLOWED, Fault, ScriptedDos

# (run, the file call that meets the error, its flags, what the written file keeps)
CASES = [
    ("launch", ("open", "OUTPOST.CFG rw"), RETRY_ALLOWED, None),
    ("launch", ("write", "11"), 0, b"ECHO OFF\r\ncd "),
    ("setup", ("write", "7"), RETRY_ALLOWED, b"C:\\BBS\r\n"),
]


def main():
    program = boards.image()
    checks = Checks("scripted abort")
    for kind, call, flags, kept in CASES:
        clean = boards.run(program, kind)
        n = [tuple(c) for c in clean.run.log].index(call)
        dos = boards.run(program, kind, fault=Fault(n, "critical", 2, flags))
        what = f"{kind} {call} flags {flags:#x}"
        start = dos.start_state
        checks.equal(f"{what}: ended by DOS's abort", "abort", dos.run.ended)
        checks.equal(f"{what}: problems", [], dos.run.problems)
        final = dos.state()
        for item in ("break", "shape", "vector23", "vector24"):
            checks.equal(f"{what}: {item} after the end", start[item], final[item])
        written = boards.BOARD_DIR + "\\OUTPOST.BAT" if kind == "launch" else boards.MAIN_DIR + "\\OUTPOST.CFG"
        checks.equal(f"{what}: {written} keeps", kept, dos.disk.snapshot().get(written))
    cursor_put_back(checks, program)
    checks.finish()


class CursorMovedBeforeTheError(ScriptedDos):
    """A DOS where something else (a resident program, DOS's own echo) moved
    the cursor while the program ran, just before the critical error."""

    def _deliver_critical(self, ah, al, fault):
        self.screen.place(24, 79)
        super()._deliver_critical(ah, al, fault)


def cursor_put_back(checks, program):
    """A launch shows nothing, so its forced end leaves the cursor where it
    found it, in the shape it found, wherever something else had moved it."""
    for call in [("open", "OUTPOST.CFG rw"), ("write", "11")]:
        clean = boards.run(program, "launch")
        n = [tuple(c) for c in clean.run.log].index(call)
        dos = CursorMovedBeforeTheError(program, boards.launch_disk(), cursor=(7, 3), shape=0x0D0E,
                                        fault=Fault(n, "critical", 2, 0))
        dos.execute()
        what = f"launch {call}, the cursor moved before the error"
        checks.equal(f"{what}: ended by DOS's abort", "abort", dos.run.ended)
        checks.equal(f"{what}: the cursor where it was", (7, 3), dos.screen.cursor())
        checks.equal(f"{what}: its shape", 0x0D0E, dos.state()["shape"])


if __name__ == "__main__":
    main()
