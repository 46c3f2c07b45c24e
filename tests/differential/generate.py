#!/usr/bin/python3
"""Seeded installations of OUTPOST, as sysops set them up, for the differential test.

    generate.py SEED COUNT

prints COUNT installs as rows of the verdict table (tests/freedos/verdict_installs.txt's
format: "install NAME OUTCOME" and its steps). The same SEED gives the same rows. The
outcome column says "unmeasured": what the hand-over does is what the real DOSes show
when the rows run, never a guess of this script.

Each install is the manual's (one node, or a node of the two-node layout) changed along
these dimensions, most of them in ways that work and a few in ways that may not: the
three setup answers and their spellings; the folders, on C: and D:; OUTPOST.CFG's bytes;
where the second board's program and OUTPOST.COM are, and what else is on the PATH; the
PATH's forms; the hand-over batch file's form; and the main board's start batch as
sysops write it (drive and CD lines, labels and loops, IF lines, CALLed and chained batch
files, EXIT, GOTO, long lines, its line ends, the board line's forms).

Left out, because the check cannot know them by design and a trap there says nothing:
PATH lines inside the batch files, programs other than the boards, a start batch that
starts the main board in another folder than the hand-over's, DOOR.BAT and EVENT.BAT, a
second-board folder two nodes share, a hand-over batch file that runs OUTPOST in another
folder. Also left out: IF ERRORLEVEL and string compares whose two ways end differently,
which the check follows both ways: a drawn install's boards always end with 0, so only
one way would run, and the verdict table holds such installs with the second board
ending each way. And a second answer on B:, which on the test machines' single floppy
drive makes DOS itself wait for a key ("Insert diskette for drive B:"), so that no run of
it ends.
"""
import random
import sys

MAIN_FOLDERS = [("C:\\HALBERD", 6), ("D:\\HALBERD", 2), ("C:\\HALBERDM", 3), ("C:\\BBS\\MAIN", 1)]
SECOND_FOLDERS = [("C:\\HALBERD2", 6), ("D:\\HALBERD2", 3), ("C:\\BOARDTWO", 1), ("D:\\DOORS\\BOARD2", 1)]
NODE_PARENTS = [(("C:\\HALBERD", "C:\\HALBERD2"), 5), (("C:\\HALBERD", "D:\\HALBERD2"), 1),
                (("D:\\HALBERD", "D:\\HALBERD2"), 1)]
# A name of 8 letters typed longer: DOS cuts it back to 8 (MD C:\HALBERDMAIN makes C:\HALBERDM).
LONGER = {"HALBERDM": "HALBERDMAIN", "HALBERD2": "HALBERD2ND", "BOARDTWO": "BOARDTWOB",
          "STARTBBS": "STARTBBSNODE"}
# How many dimensions of an install leave the ways that work, and with what weight.
EDGY_COUNTS = [(0, 15), (1, 35), (2, 32), (3, 18)]
DIMENSIONS = ["first", "second", "third", "cfg", "programs", "path", "move", "flow", "board", "line", "ends"]


def pick(rng, weighted):
    total = sum(weight for _, weight in weighted)
    at = rng.uniform(0, total)
    for value, weight in weighted:
        at -= weight
        if at < 0:
            return value
    return weighted[-1][0]


def longer(path):
    """The path with its last name of 8 letters typed longer, or None."""
    parts = path.split("\\")
    for at in range(len(parts) - 1, 0, -1):
        if parts[at] in LONGER:
            parts[at] = LONGER[parts[at]]
            return "\\".join(parts)
    return None


def spell(rng, path, style):
    """The path as a sysop might type it."""
    if style == "exact":
        return path
    if style == "lower":
        return path.lower()
    if style == "mixed":
        return path[:3] + "\\".join(part.capitalize() for part in path[3:].split("\\"))
    if style == "long":
        return longer(path) or path
    if style == "slash":
        return path.replace("\\", "/")
    if style == "slash-once":
        return path.replace("\\", "/", 1)
    if style == "trailing":
        return path + "\\"
    if style == "driveless":
        return path[2:]
    if style == "drive":
        return path[:2]
    if style == "blank":
        return path + " " * rng.randint(1, 3)
    raise ValueError(style)


def field(text):
    """A field of a step: blanks at its ends as <sp>, empty as <empty>."""
    if text == "":
        return "<empty>"
    stripped = text.strip(" ")
    lead = len(text) - len(text.lstrip(" "))
    trail = len(text) - len(text.rstrip(" "))
    return "<sp>" * lead + stripped + "<sp>" * trail if stripped else "<sp>" * len(text)


class Install:
    def __init__(self, rng, edgy):
        self.rng = rng
        self.edgy = edgy
        self.steps = []
        self.tags = []
        self.path_needs = []    # entries the install's programs need, put among the others
        self.subs = {}          # extra batch files of the start batch: DOS path -> lines

    def choose(self, dimension, benign, risky):
        """A variant: from the ways that work, or for an edgy dimension from those that may not."""
        return pick(self.rng, risky if dimension in self.edgy and risky else benign)

    def step(self, *parts):
        self.steps.append(" ".join(parts))

    def tag(self, text):
        if text:
            self.tags.append(text)

    # The folders: one node, or a node of the manual's two-node layout.
    def layout(self):
        rng = self.rng
        if rng.random() < 0.3:
            (top, second_top), self.node = pick(rng, NODE_PARENTS), rng.choice(["NODE1", "NODE2"])
            self.main, self.second = f"{top}\\{self.node}", f"{second_top}\\{self.node}"
            self.top, self.second_top = top, second_top
            self.program = f"{top}\\BBS.EXE"
            self.step("base", self.main, self.second)
            self.step("rm", f"{self.main}\\BBS.COM")
            self.step("board", self.program, "MAIN")
            self.step("board", f"{second_top}\\BBS.EXE", "SECOND")
            other = "NODE2" if self.node == "NODE1" else "NODE1"
            if rng.random() < 0.6:  # the other node, set up as the manual says
                self.step("outpost", f"{top}\\{other}")
                self.step("board", f"{second_top}\\{other}\\BBS.EXE", "SECOND")
                self.step("bat", f"{top}\\{other}\\STARTBBS.BAT | @ECHO OFF | {top[:2]} | "
                          f"CD {top[2:]}\\{other} | {top}\\BBS")
            self.tag(f"node{self.node[-1]}")
        else:
            self.node = None
            self.main = pick(rng, MAIN_FOLDERS)
            self.second = pick(rng, [(f, w) for f, w in SECOND_FOLDERS])
            self.program = f"{self.main}\\BBS.COM"
            self.step("base", self.main, self.second)
            if rng.random() < 0.2:
                self.step("rm", self.program)
                self.program = f"{self.main}\\BBS.EXE"
                self.step("board", self.program, "MAIN")
        if self.main[0] + self.second[0] != "CC":
            self.tag(f"on-{self.main[0]}{self.second[0]}".lower())
        self.start_batch = f"{self.main}\\STARTBBS.BAT"

    # The second board's program, and what else the BBS line may find.
    def programs(self):
        rng, second = self.rng, self.second
        if rng.random() < 0.12:
            # OUTPOST.COM kept along the PATH, as the FreeDOS package installs it (manual section 9).
            self.step("rm", f"{self.main}\\OUTPOST.COM")
            self.step("outpost", "C:\\BIN")
            self.path_needs.append(rng.choice(["C:\\BIN", "c:\\bin"]))
            self.tag("outpost-on-path")
        drive = second[:2]
        benign = [("here", 10), ("exe", 2), ("on-path", 3), ("sub-relative", 1)]
        risky = [("bbs-bat", 2), ("outpost-there", 2), ("none", 2), ("path-main-first", 2),
                 ("main-relative", 1), ("driveless-other-drive", 1)]
        if self.node:
            benign += [("node-top-on-path", 3)]
            risky += [("node-none", 3), ("node-main-top-first", 4)]
        way = self.choose("programs", benign, risky)
        if way == "here":
            return
        self.tag({"exe": "", "on-path": "prog-on-path"}.get(way, way))
        if way != "outpost-there" and way != "bbs-bat":
            self.step("rm", f"{second}\\BBS.COM")
        if way == "exe":
            self.step("board", f"{second}\\BBS.EXE", "SECOND")
        elif way in ("on-path", "path-main-first", "bbs-bat"):
            folder = f"{drive}\\BOARDS"
            self.step("board", f"{folder}\\BBS.{rng.choice(['COM', 'EXE'])}", "SECOND")
            entry = spell(rng, folder, pick(rng, [("exact", 4), ("lower", 1), ("trailing", 2), ("driveless", 1)]))
            self.path_needs.append(entry)
            if way == "path-main-first":
                self.path_needs.insert(0, self.main if rng.random() < 0.7 else self.main.lower())
            if way == "bbs-bat":
                self.step("rm", f"{second}\\BBS.COM")
                self.step("bat", f"{second}\\BBS.BAT | @ECHO OFF | ECHO the second board's old start")
        elif way == "sub-relative":
            self.step("board", f"{second}\\PROG\\BBS.COM", "SECOND")
            self.path_needs.append("PROG")
        elif way == "main-relative":
            self.step("board", f"{self.main}\\PROG\\BBS.COM", "SECOND")
            self.path_needs.append("PROG")
        elif way == "driveless-other-drive":
            other = "D:" if drive == "C:" else "C:"
            self.step("board", f"{other}\\BOARDS\\BBS.COM", "SECOND")
            self.path_needs.append("\\BOARDS")
        elif way == "outpost-there":
            self.step("outpost", second)
        elif way == "node-top-on-path":
            self.path_needs.append(spell(rng, self.second_top, pick(rng, [("exact", 3), ("trailing", 1)])))
        elif way == "node-main-top-first":
            self.path_needs += [self.top, self.second_top]
        # "none" and "node-none": nothing but what is already there

    # The PATH: what the programs need among the entries sysops keep there.
    def path_value(self):
        rng = self.rng
        noise = ["C:\\DOS", "C:\\UTIL", ".", "C:\\FDOS\\BIN", "C:\\BIN", "D:\\TOOLS", "C:\\NORTON"]
        entries = rng.sample(noise, rng.randint(0, 3))
        entries = [spell(rng, e, pick(rng, [("exact", 6), ("lower", 1), ("trailing", 1)])) if e != "." else e
                   for e in entries]
        risky = [("main-folder", 2), ("second-folder", 2), ("slash", 1), ("empty-entries", 2)]
        way = self.choose("path", [("plain", 10), ("empty-entries", 2), ("main-folder-last", 1)], risky)
        needs = list(self.path_needs)
        if way == "slash" and needs:
            needs = [n.replace("\\", "/") for n in needs]
        at = rng.randint(0, len(entries))
        entries[at:at] = needs
        if way in ("main-folder", "main-folder-last"):
            entries.insert(0 if way == "main-folder" else len(entries), self.main)
        elif way == "second-folder":
            entries.insert(rng.randint(0, len(entries)), self.second)
        if way == "empty-entries":
            entries.insert(rng.randint(0, len(entries)), "")
            if rng.random() < 0.5:
                entries.append("")
        if way != "plain":
            self.tag(f"path-{way}")
        value = ";".join(entries)
        # An empty PATH breaks FreeCOM's command search (dos-notes): the shell's own "." then.
        return value if value.strip(";") else "."

    # The three setup answers, and OUTPOST.CFG's bytes.
    def answers(self):
        rng = self.rng
        first_benign = [("exact", 12), ("lower", 2), ("mixed", 1), ("blank", 1)]
        if longer(self.main):
            first_benign.append(("long", 2))
        first_risky = [("slash", 3), ("slash-once", 1), ("trailing", 3), ("drive", 2), ("driveless", 2),
                       ("nowhere", 2), ("root", 1), ("second", 1)]
        if self.node:
            first_risky.append(("node-default", 4))
        style = self.choose("first", first_benign, first_risky)
        if style == "nowhere":
            first = self.main[:2] + "\\NOWHERE"
        elif style == "root":
            first = self.main[:3]
        elif style == "second":
            first = self.second
        elif style == "node-default":
            first = "C:\\HALBERD"
        else:
            first = spell(rng, self.main, style)
        if style not in ("exact", "lower", "mixed"):
            self.tag(f"first-{style}")

        second_benign = [("exact", 12), ("lower", 2), ("blank", 1)]
        if longer(self.second):
            second_benign.append(("long", 2))
        second_risky = [("slash", 3), ("trailing", 3), ("drive", 2), ("driveless", 2), ("nowhere", 2),
                        ("main", 1), ("no-drive", 1)]
        style = self.choose("second", second_benign, second_risky)
        if style == "nowhere":
            second = self.second[:2] + "\\NOWHERE2"
        elif style == "main":
            second = self.main
        elif style == "no-drive":
            second = "E:" + self.second[2:]
        else:
            second = spell(rng, self.second, style)
        if style not in ("exact", "lower"):
            self.tag(f"second-{style}")

        third_benign = [("STARTBBS.BAT", 14), ("startbbs.bat", 2), ("STARTBBS", 2), ("full", 3),
                        ("CALL STARTBBS.BAT", 1), ("on-path", 2)]
        third_risky = [("full-slash", 2), ("full-driveless", 1), ("full-long", 1), ("long-name", 2), ("empty", 1),
                       ("HANDOVER.BAT", 1), ("OUTPOST", 1), ("MISSING.BAT", 1), ("BBS", 1), ("on-path-absent", 1),
                       ("BBS.COM", 1)]
        way = self.choose("third", third_benign, third_risky)
        self.third_way = way
        if way == "full":
            third = f"{self.main}\\STARTBBS.BAT"
        elif way == "full-slash":
            third = f"{self.main}\\STARTBBS.BAT".replace("\\", "/")
        elif way == "full-driveless":
            third = f"{self.main[2:]}\\STARTBBS.BAT"
        elif way == "full-long":
            third = f"{longer(self.main) or self.main}\\{LONGER['STARTBBS']}.BAT"
        elif way == "long-name":
            third = f"{LONGER['STARTBBS']}.BAT"
        elif way == "empty":
            third = ""
        elif way in ("on-path", "on-path-absent"):
            # The start batch kept in C:\BIN, with C:\BIN on the PATH (or, absent, not).
            third = "STARTBBS.BAT"
            self.step("rm", self.start_batch)
            self.start_batch = "C:\\BIN\\STARTBBS.BAT"
            if way == "on-path":
                self.path_needs.append(rng.choice(["C:\\BIN", "C:\\BIN\\", "c:\\bin"]))
        elif way == "BBS.COM":
            # The second board's program found along the PATH, the main board's BBS.EXE not.
            third = "BBS.COM"
            if self.program.endswith(".COM"):
                self.step("rm", self.program)
                self.program = self.program[:-4] + ".EXE"
                self.step("board", self.program, "MAIN")
            self.path_needs.append(self.second)
        else:
            third = way
        if way not in ("STARTBBS.BAT", "startbbs.bat"):
            self.tag("third-" + way.lower().replace(" ", "-").replace(".", "-"))

        way = self.choose("cfg", [("crlf", 20)], [("empty-file", 1), ("one-byte", 1), ("third-unended", 2),
                                                  ("lf", 2)])
        if way == "crlf":
            self.step("cfg", f"{field(first)} | {field(second)} | {field(third)}")
        else:
            self.tag(f"cfg-{way}")
            cfg = f"{self.main}\\OUTPOST.CFG"
            if way == "empty-file":
                self.step("unended", f"{cfg} | <empty>")
            elif way == "one-byte":
                self.step("unended", f"{cfg} | {first[:1] or 'C'}")
            elif way == "third-unended":
                self.step("unended", f"{cfg} | {field(first)} | {field(second)} | {field(third)}")
            else:
                self.step("batlf", f"{cfg} | {field(first)} | {field(second)} | {field(third)}")

    # The hand-over batch file: always run in the main board's folder, in several forms.
    def handover(self):
        rng, main = self.rng, self.main
        way = pick(rng, [("careful", 10), ("short", 2), ("terse", 2), ("long", 1 if longer(main) else 0)])
        if way == "careful":
            return
        self.tag(f"handover-{way}")
        lines = {"short": ["OUTPOST", "OUTPOST.BAT"],
                 "terse": ["@echo off", main[:2].lower(), f"cd{main[2:].lower()}", "outpost",
                           "if errorlevel 1 goto failed", "outpost.bat", ":failed", "startbbs"],
                 "long": ["@ECHO OFF", main[:2], f"CD {(longer(main) or main)[2:]}", "OUTPOST",
                          "IF ERRORLEVEL 1 GOTO FAILED", "OUTPOST.BAT", ":FAILED", main[:2],
                          f"CD {(longer(main) or main)[2:]}", "STARTBBS.BAT"]}[way]
        self.step("bat", f"{main}\\HANDOVER.BAT | " + " | ".join(lines))

    # The main board's start batch.
    def board_line(self):
        """The line that starts the main board's program, as the start batch writes it."""
        rng, program, main = self.rng, self.program, self.main
        folder, name = program.rsplit("\\", 1)
        stem, ext = name.split(".")
        if folder == main:
            forms = [(stem, 10), (stem.lower(), 2), (name, 2), (program, 2), (f"CALL {stem}", 1), (f"@{stem}", 1)]
        else:
            forms = [(f"{folder}\\{stem}", 10), (program, 2), (f"..\\{stem}", 2), (f"{folder.lower()}\\{stem.lower()}", 1),
                     (f"@{folder}\\{stem}", 1)]
        risky = [(f"LH {forms[0][0]}", 3), (f"LOADHIGH {forms[0][0]}", 1),
                 (forms[0][0].replace(stem, f"{stem}.{'EXE' if ext == 'COM' else 'COM'}"), 2)]
        line = self.choose("board", forms, risky)
        if line.startswith(("LH", "LOADHIGH")):
            self.tag("lh")
        if line.endswith((".EXE", ".COM")) and not program.endswith(line.rsplit("\\", 1)[-1]):
            self.tag("wrong-ext")
        tail = pick(rng, [("", 8), (" /N1", 2), (" -P -N" + (self.node or "NODE1")[-1], 1), (" /L", 1)])
        return line + tail

    def long_board_line(self, line):
        """The board line padded with switches to a length around a DOS limit."""
        rng = self.rng
        length = pick(rng, [(120, 1), (124, 1), (125, 2), (126, 3), (127, 2), (128, 1), (140, 2), (250, 1)])
        padded = line + " /CONFIG=" if " /CONFIG=" not in line else line
        while len(padded) < length:
            padded += rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        self.tag(f"board-line-{length}")
        return padded

    def long_rem(self):
        rng = self.rng
        length = pick(rng, [(200, 1), (253, 1), (254, 1), (255, 2), (256, 3), (257, 1), (258, 2), (300, 2),
                            (520, 1)])
        text = rng.choice(["REM ", "ECHO ", "rem "]) + "Halberd main board, node one, started after a caller "
        while len(text) < length:
            text += rng.choice(["came back ", "left the second board ", "- ", "ok "])
        self.tag(f"line-{length}")
        return text[:length]

    def move_lines(self):
        """The drive and CD lines that go to the main board's folder."""
        rng, main = self.rng, self.main
        drive = [main[:2]] if rng.random() < 0.85 else ([main[:2].lower()] if rng.random() < 0.5 else [])
        benign = [(f"CD {main[2:]}", 8), (f"CD{main[2:]}", 4), (f"cd {main[2:].lower()}", 2), (f"CD {main}", 2)]
        if longer(main):
            benign.append((f"CD {longer(main)[2:]}", 3))
        risky = [(f"CD {main.replace(chr(92), '/')}", 2), (f"CD {main}\\", 2), (f"CD {main[2:]}\\", 1), (None, 2)]
        cd = self.choose("move", benign, risky)
        if cd is None:
            self.tag("start-no-cd")
            return []
        if cd.endswith("\\") or "/" in cd:
            self.tag("start-cd-" + ("slash" if "/" in cd else "trailing"))
        lines = drive + [cd]
        # A look into a folder of its own and back with CD.. (a log folder, say).
        if rng.random() < 0.15:
            self.step("md", f"{main}\\LOGS")
            lines += ["CD LOGS", rng.choice(["IF EXIST *.OLD DEL *.OLD", "ECHO logs kept", "REM logs"]),
                      rng.choice(["CD..", "CD ..", "cd.."])]
            self.tag("cd-dotdot")
        return lines

    def exists_test(self, present):
        """A name IF EXIST tests in the main board's folder, there or not there now."""
        rng, main = self.rng, self.main
        if present:
            return pick(rng, [("DOOR.SYS", 4), ("OUTPOST.CFG", 2), (f"{main}\\OUTPOST.CFG", 1), (f"{main}\\NUL", 2),
                              (self.program, 1)])
        return pick(rng, [("MAINT.FLG", 3), ("BBS.OVL", 1), (f"{main}\\NODE9.CFG", 1), (main, 2), ("door.bak", 1)])

    def flow(self, move, board):
        """The start batch's lines: the move, then the board line, in one of the shapes sysops use."""
        rng = self.rng
        head = pick(rng, [(["@ECHO OFF"], 8), (["ECHO OFF"], 1), ([], 1), (["@ECHO OFF", "CLS"], 1),
                          (["@ECHO OFF", "REM Start the main board"], 1)])
        benign = [("plain", 12), ("loop", 5), ("if-converge", 3), ("if-exist-true", 3), ("if-not-exist-false", 2),
                  ("call-prep", 3), ("chain", 2), ("set", 2), ("exit-after", 1), ("errorlevel-after", 2)]
        risky = [("exit-before", 3), ("goto-missing", 2), ("call-goto-missing", 3), ("guard-false", 2),
                 ("if-exist-strands", 2), ("call-exit", 2), ("chain-missing", 1), ("call-handover", 1),
                 ("folder-exists", 1), ("long-chain", 2), ("deep-call", 1)]
        shape = self.choose("flow", benign, risky)
        if shape not in ("plain", "long-chain", "deep-call"):
            self.tag(shape)
        before, after = [], []
        if shape == "loop":
            # Labels as sysops type them: any case, GOTO with or without its colon.
            top, back = pick(rng, [((":START", "GOTO START"), 4), ((":start", "goto START"), 1),
                                   ((":Start", "GOTO :START"), 1)])
            return head + [top] + move + [board, "IF ERRORLEVEL 99 GOTO EVENT", "IF ERRORLEVEL 1 GOTO END",
                                          back, ":EVENT", "REM nightly event here", back, ":END"]
        if shape == "errorlevel-after":
            after = ["IF ERRORLEVEL 1 GOTO END", "GOTO DONE", ":END", "ECHO board ended with an error", ":DONE"]
        elif shape == "if-converge":
            before = ["IF ERRORLEVEL 1 GOTO RUN", "ECHO back from the second board", ":RUN"]
        elif shape == "if-exist-true":
            before = [f"IF EXIST {self.exists_test(True)} GOTO RUN", "ECHO no caller file", "GOTO END", ":RUN"]
            after = [":END"]
        elif shape == "if-not-exist-false":
            before = [f"IF NOT EXIST {self.exists_test(True)} GOTO END"]
            after = [":END"]
        elif shape == "if-exist-strands":
            before = [f"IF NOT EXIST {self.exists_test(False)} GOTO END"]
            after = [":END"]
        elif shape == "folder-exists":
            before = [f"IF NOT EXIST {self.main} GOTO END"]
            after = [":END"]
        elif shape == "guard-false":
            return head + move + [f"IF EXIST {self.exists_test(False)} {board}"]
        elif shape == "set":
            before = rng.sample(["SET NODE=1", "SET TEMP=C:\\TEMP", "SET BBSDIR=" + self.main, "SET TZ=EST5EDT"], 2)
        elif shape in ("call-prep", "call-goto-missing", "call-exit", "call-handover"):
            prep = f"{self.main}\\PREP.BAT"
            body = {"call-prep": ["@ECHO OFF", "SET NODE=1", "IF EXIST ENDBBS ECHO stale"],
                    "call-goto-missing": ["@ECHO OFF", "IF EXIST DOOR.SYS GOTO CLEANUP", "ECHO nothing to do"],
                    "call-exit": ["@ECHO OFF", "SET NODE=1", "EXIT"],
                    "call-handover": ["@ECHO OFF", "CALL HANDOVER"]}[shape]
            self.subs[prep] = body
            before = [rng.choice(["CALL PREP", "CALL PREP.BAT", f"CALL {prep}"])]
        elif shape in ("chain", "chain-missing"):
            run = f"{self.main}\\RUNBBS.BAT"
            self.subs[run] = ["@ECHO OFF", board] if shape == "chain" else ["@ECHO OFF", "GOTO GO", board]
            return head + move + [rng.choice(["RUNBBS", "RUNBBS.BAT"])]
        elif shape == "long-chain":
            # Batch files that each run the next by name, the last one the board.
            length = self.rng.randint(6, 10)
            self.tag(f"chain-of-{length + 1}")
            for at in range(1, length + 1):
                last = at == length
                self.subs[f"{self.main}\\STEP{at}.BAT"] = ["@ECHO OFF", board if last else f"STEP{at + 1}"]
            return head + move + ["STEP1"]
        elif shape == "deep-call":
            depth = self.rng.randint(3, 6)
            self.tag(f"calls-{depth}-deep")
            for at in range(1, depth + 1):
                self.subs[f"{self.main}\\LEVEL{at}.BAT"] = ["@ECHO OFF"] + ([f"CALL LEVEL{at + 1}"] if at < depth else [board])
            return head + move + ["CALL LEVEL1"]
        elif shape == "exit-after":
            after = ["EXIT"]
        elif shape == "exit-before":
            before = ["EXIT"]
        elif shape == "goto-missing":
            before = ["GOTO NEXTBBS", ":NEXT"]
        return head + move + before + [board] + after

    def start_batch_lines(self):
        move = self.move_lines()
        board = self.board_line()
        long_board = "line" in self.edgy and self.rng.random() < 0.5
        if long_board:
            board = self.long_board_line(board)
        lines = self.flow(move, board)
        if "line" in self.edgy and not long_board:
            # Before the line that starts the board (or the batch file that does).
            hands_on = ("RUNBBS", "STEP1", "CALL LEVEL1")
            last = max([at for at, line in enumerate(lines) if line == board or line.startswith(hands_on)],
                       default=len(lines) - 1)
            lines.insert(self.rng.randint(1 if lines[0].startswith("@") else 0, last), self.long_rem())
        # Blank lines between the others, as editors leave them.
        if self.rng.random() < 0.15:
            lines.insert(self.rng.randint(1, len(lines)), "")
        return lines

    def write_start_batch(self):
        lines = self.start_batch_lines()
        ends = self.choose("ends", [("crlf", 20), ("unended", 2)], [("lf", 3), ("sub-lf", 1)])
        if ends == "sub-lf" and not self.subs:
            ends = "crlf"
        if ends != "crlf":
            self.tag(f"ends-{ends}")
        verb = {"lf": "batlf", "unended": "unended"}.get(ends, "bat")
        self.step(verb, " | ".join([self.start_batch] + [field(line) for line in lines]))
        for sub, body in self.subs.items():
            self.step("batlf" if ends == "sub-lf" else "bat", " | ".join([sub] + [field(line) for line in body]))

    def node_extras(self):
        """A leftover single-node start batch in the node's parent, as boards grown from one node keep."""
        if self.node and self.rng.random() < 0.4:
            top = self.top
            self.step("bat", f"{top}\\STARTBBS.BAT | @ECHO OFF | {top[:2]} | CD {top[2:]} | BBS")

    def build(self):
        self.layout()
        self.programs()
        self.answers()
        self.handover()
        self.write_start_batch()
        self.node_extras()
        path = self.path_value()
        if path != ".":
            self.step("path", field(path))
        return self.steps


def installs(seed, count):
    rng = random.Random(seed)
    rows = []
    for index in range(count):
        edgy = set(rng.sample(DIMENSIONS, pick(rng, EDGY_COUNTS)))
        install = Install(rng, edgy)
        steps = install.build()
        tags = [t for t in install.tags if t][:4]
        name = "-".join([f"s{seed}", f"{index:03d}"] + tags) or "plain"
        if not tags:
            name += "-plain"
        rows.append((name[:72].rstrip("-"), install.tags, steps))
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: generate.py SEED COUNT")
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    print(f"# {count} installs of seed {seed}, drawn by tests/differential/generate.py; the outcome")
    print("# is measured by the runners, never given here.")
    for name, tags, steps in installs(seed, count):
        print()
        print(f"# {' '.join(tags) or 'the manual install'}")
        print(f"install {name} unmeasured")
        for step in steps:
            print(f"  {step}")


if __name__ == "__main__":
    main()
