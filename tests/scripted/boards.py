"""The boards the scripted tests run OUTPOST.COM on, what a run should write,
and the DOS file calls a clean run makes, each with the step it serves."""
import functools
import os

from dos import Disk, ScriptedDos, key_presses

BUILD = os.environ.get("BUILD") or os.path.join(os.path.dirname(__file__), "..", "..", "build")
MAIN_DIR, BOARD_DIR, CALLER_BATCH = "C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"
SPEED, MINUTES = "38400", "45"
SETUP_ANSWERS = ("C:\\BBS", "C:\\BBS2", "GO.BAT")


@functools.lru_cache(maxsize=None)
def image(build=None):
    """OUTPOST.COM's bytes, read once per process (the sweeps' workers share it)."""
    with open(os.path.join(build or BUILD, "OUTPOST.COM"), "rb") as f:
        return f.read()


def dos_lines(*lines):
    return b"".join(line.encode() + b"\r\n" for line in lines)


def drop_file(lines=52):
    """A door.sys: line 2 the speed, line 19 the minutes, the others naming themselves."""
    text = {1: "COM1:", 2: SPEED, 19: MINUTES}
    return dos_lines(*(text.get(n, f"LINE{n}") for n in range(1, lines + 1)))


def launch_disk(board_dir=BOARD_DIR, read_only_script=False):
    disk = Disk("CD")
    disk.add_folder(BOARD_DIR)
    disk.set_current(MAIN_DIR)
    disk.put_file(MAIN_DIR + "\\OUTPOST.CFG", dos_lines(MAIN_DIR, board_dir, CALLER_BATCH))
    disk.put_file(MAIN_DIR + "\\DOOR.SYS", drop_file())
    if read_only_script:
        disk.put_file(BOARD_DIR + "\\OUTPOST.BAT", b"OLD SCRIPT\r\n", read_only=True)
    return disk


def setup_disk():
    disk = Disk("CD")
    disk.set_current(MAIN_DIR)
    return disk


def setup_keys(answers=SETUP_ANSWERS):
    return key_presses("".join(answer + "\r" for answer in answers))


EXPECTED_SCRIPT = os.path.join(os.path.dirname(__file__), "..", "expected", "outpost_bat.txt")


@functools.lru_cache(maxsize=None)
def _script_template():
    """(settings, lines) of the expected script written by hand: each line a
    flag for a ? line and its pieces, each piece its text with {name}s."""
    settings, lines = {}, []
    with open(EXPECTED_SCRIPT, encoding="latin-1") as f:
        for line in f.read().splitlines():
            if not line or line.startswith("#"):
                continue
            if line.startswith("@"):
                name, number = line[1:].split()
                settings[name] = int(number)
                continue
            optional = line.startswith("?")
            lines.append((optional, (line[1:] if optional else line).split("|")))
    return settings, tuple(lines)


def _fill(piece, values):
    out, at = "", 0
    while at < len(piece):
        close = piece.find("}", at)
        if piece[at] == "{" and close > at:
            out += values[piece[at + 1:close]]
            at = close + 1
        else:
            out += piece[at]
            at += 1
    return out


def script_pieces(main_dir=MAIN_DIR, board_dir=BOARD_DIR, speed=SPEED, minutes=MINUTES, caller=CALLER_BATCH,
                  board_drive="", main_drive=""):
    """[(location, bytes)] for every piece and line end of the script, empty ones included."""
    values = {"boardDir": board_dir, "baud": speed, "minutes": minutes, "mainDir": main_dir, "callerBatch": caller,
              "boardDrive": board_drive, "mainDrive": main_drive}
    settings, lines = _script_template()
    pieces, next_location, last = [], settings["first"], None
    for optional, parts in lines:
        texts = [_fill(part, values) for part in parts]
        if optional and not any(texts):
            continue
        for text in texts + ["\r\n"]:
            last = last + settings["optional"] if optional else next_location
            if not optional:
                next_location += settings["apart"]
            pieces.append((last, text.encode("latin-1")))
    return pieces


SCRIPT_CLOSE_STEP = _script_template()[0]["close"]


def launch_script(**values):
    return b"".join(piece for _, piece in script_pieces(**values))


def setup_config(answers=SETUP_ANSWERS):
    return dos_lines(*answers)


# -- the file calls of a clean run, each with its step's location ----------

def _channel_open(name, mode, step, block, missing=False):
    """A channel's opening: mode r opens read-write (creating a missing file),
    i opens to read and fills its first block, o creates; each then measures
    the file and goes back to its start."""
    if mode == "r":
        calls = [("open", name + " rw")] + ([("create", name)] if missing else [])
    elif mode == "i":
        calls = [("open", name + " r")]
    else:
        calls = [("create", name)]
    calls += [("seek", "end"), ("seek", "start")]
    if mode == "i":
        calls.append(("read", str(block)))
    return [(call, step) for call in calls]


def _refills(data, lines_read, step_of_line, block):
    """The reads that refill a line reader's block while it reads `lines_read`
    lines, each at the step of the line it was reading."""
    ends, at = [], 0
    for _ in range(lines_read):
        at = data.index(b"\r\n", at) + 2
        ends.append(at)
    calls, start = [], 0
    for number, end in enumerate(ends, start=1):
        for boundary in range(block, end, block):
            if start <= boundary < end:
                calls.append((("read", str(block)), step_of_line(number)))
        start = end
    return calls


def _writes(pieces):
    return [(("write", str(len(data))), location) for location, data in pieces if data]


def launch_calls(disk, block=128):
    config = disk.files[disk.key(MAIN_DIR + "\\OUTPOST.CFG")].data
    drop = disk.files[disk.key(MAIN_DIR + "\\DOOR.SYS")].data
    calls = _channel_open("OUTPOST.CFG", "r", 10, block)
    calls += [(("seek", "current"), 20), (("seek", "end"), 20), (("seek", "start"), 20), (("close", ""), 30)]
    calls += _channel_open("OUTPOST.CFG", "i", 300, block)
    calls += _refills(config, 3, lambda n: 300 + 10 * n, block)
    calls += [(("close", ""), 340)]
    calls += _channel_open("DOOR.SYS", "i", 350, block)
    calls += _refills(drop, 19, lambda n: {1: 360, 2: 370}.get(n, 380), block)
    calls += [(("close", ""), 390), (("chdir", BOARD_DIR), 400)]
    calls += _channel_open("OUTPOST.BAT", "o", 420, block)
    calls += _writes(script_pieces()) + [(("close", ""), SCRIPT_CLOSE_STEP)]
    return calls


def setup_calls(answers=SETUP_ANSWERS, block=128):
    calls = _channel_open("OUTPOST.CFG", "r", 10, block, missing=True)
    calls += [(("seek", "current"), 20), (("seek", "end"), 20), (("seek", "start"), 20), (("close", ""), 40)]
    calls += _channel_open("OUTPOST.CFG", "o", 150, block)
    pieces = []
    for n, answer in enumerate(answers):
        pieces += [(160 + 20 * n, answer.encode()), (170 + 20 * n, b"\r\n")]
    calls += _writes(pieces) + [(("close", ""), 220)]
    return calls


# -- running -----------------------------------------------------------------

def run(program, kind, **options):
    """Runs OUTPOST.COM on a fresh launch or setup board; the DOS after the run."""
    disk = options.pop("disk", None) or (launch_disk() if kind == "launch" else setup_disk())
    keys = options.pop("keys", None)
    if keys is None:
        keys = setup_keys() if kind == "setup" else []
    dos = ScriptedDos(program, disk, keys=keys, **options)
    dos.execute()
    return dos


def summary(dos):
    """What a run gave, in plain values (for passing between processes)."""
    error, location = dos.report()
    return {"ended": dos.run.ended, "status": dos.run.status, "error": error, "location": location,
            "files": dos.disk.snapshot(), "log": dos.run.log, "problems": dos.run.problems,
            "at_exit": dos.run.at_exit, "final": dos.state(), "start": dos.start_state,
            "forbidden": dos.run.forbidden, "instructions": dos.run.instructions,
            "screen": dos.screen.rows(), "cursor": dos.screen.cursor(), "keys_left": len(dos.keys),
            "breaks": dos.run.breaks}
