"""outpost on a terminal that never answers the cursor query (ESC [ 6 n), as
some serial terminals and multiplexers do: the program waits a moment, then
takes the cursor as standing at the top left, and a report that begins with
its line break comes out on the terminal's second row. A launch with no
door.sys gives that report (53 at 350); nothing is typed, nothing answered."""
import os
import pty
import shutil
import sys
import tempfile

BUILD = os.environ["BUILD"]
OUTPOST = os.path.join(BUILD, "outpost_sanitized")


def run_silent(start, drive_c):
    """The bytes outpost wrote to the terminal, and its exit status."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(start)
        os.environ["OUTPOST_DRIVE_C"] = drive_c
        os.execv(OUTPOST, [OUTPOST])
    shown = b""
    while True:
        try:
            chunk = os.read(terminal, 4096)
        except OSError:  # the program has ended and closed the terminal
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    return shown, os.waitstatus_to_exitcode(status)


def main():
    work = tempfile.mkdtemp()
    failures = []
    try:
        main_dir = os.path.join(work, "HALBERD")
        os.makedirs(main_dir)
        os.makedirs(os.path.join(work, "HALBERD2"))
        with open(os.path.join(main_dir, "OUTPOST.CFG"), "wb") as f:
            f.write(b"C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n")
        shown, status = run_silent(main_dir, work)
        checks = [
            ("the exit status is the report's number", status == 53),
            ("the cursor was asked for", shown.startswith(b"\x1b[6n")),
            ("the report stands on the second row, from its first column",
             b"\x1b[2;1HError 53  at pgm-ctr: 350 " in shown),
            ("nothing was drawn on the first row", b"\x1b[1;" not in shown),
        ]
        for what, held in checks:
            if not held:
                failures.append(what)
        print(repr(shown))
    finally:
        shutil.rmtree(work)
    for what in failures:
        print("FAIL:", what)
    print(f"silent terminal: {len(checks)} checks, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
