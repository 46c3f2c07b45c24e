"""The rules of the DOS archive and the FreeDOS package, checked on the zips
dist.sh made. Prints one line per broken rule; exit status 1 if any.

usage: check_release.py ARCHIVE FREEDOS.ZIP OUTPOST.COM VERSION EPOCH ERROR-NUMBERS.HPP
"""
import io
import os
import re
import stat
import subprocess
import sys
import tempfile
import time
import zipfile

archive_path, freedos_path, com_path, version, epoch, numbers_path = sys.argv[1:]
archive_name = os.path.basename(archive_path)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


archive = zipfile.ZipFile(archive_path)
freedos = zipfile.ZipFile(freedos_path)
com = open(com_path, "rb").read()
stamp = time.gmtime(int(epoch))[:6]
stamp = stamp[:5] + (stamp[5] // 2 * 2,)  # a zip keeps even seconds

# The file area's archive: an 8.3 name that carries the version's digits.
if archive_name != "OUTP" + version.replace(".", "") + ".ZIP" or not re.fullmatch(r"[A-Z0-9]{1,8}\.ZIP", archive_name):
    fail("the archive is named %s, not OUTP<major><minor><patch>.ZIP of 8.3 for %s" % (archive_name, version))

docs = ["OUTPOST.DOC", "HANDOVER.BAT", "STARTBBS.BAT", "WHATSNEW.TXT", "LICENSE.TXT"]
expected = ["FILE_ID.DIZ", "OUTPOST.COM"] + docs
if archive.namelist() != expected:
    fail("%s holds %s, not %s" % (archive_name, archive.namelist(), expected))
expected_fd = (["APPINFO/", "APPINFO/OUTPOST.LSM", "BIN/", "BIN/OUTPOST.COM", "DOC/", "DOC/OUTPOST/"]
               + ["DOC/OUTPOST/" + n for n in ["FILE_ID.DIZ"] + docs]
               + ["SOURCE/", "SOURCE/OUTPOST/", "SOURCE/OUTPOST/SOURCES.ZIP"])
if freedos.namelist() != expected_fd:
    fail("the FreeDOS package holds %s, not %s" % (freedos.namelist(), expected_fd))

for zip_name, z in ((archive_name, archive), ("FreeDOS package", freedos)):
    if z.testzip() is not None:
        fail("%s: %s is damaged" % (zip_name, z.testzip()))
    for info in z.infolist():
        if info.date_time != stamp:
            fail("%s: %s dated %s, not the release date %s" % (zip_name, info.filename, info.date_time, stamp))
        for part in info.filename.rstrip("/").split("/"):
            if not re.fullmatch(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?", part):
                fail("%s: %s is no DOS 8.3 name" % (zip_name, info.filename))

# Unpacked by Info-ZIP's unzip on Linux, under a umask that would hide a
# missing mode: files 0644, folders 0755, as a file area and Debian expect.
for zip_name, path in ((archive_name, archive_path), ("FreeDOS package", freedos_path)):
    with tempfile.TemporaryDirectory() as folder:
        unpacked = subprocess.run(["sh", "-c", 'umask 077 && unzip -qq -o "$0" -d "$1"', path, folder],
                                  capture_output=True, text=True)
        if unpacked.returncode != 0:
            fail("%s: unzip failed: %s" % (zip_name, unpacked.stderr.strip()))
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                full = os.path.join(root, name)
                mode = stat.S_IMODE(os.lstat(full).st_mode)
                want = 0o755 if os.path.isdir(full) else 0o644
                if mode != want:
                    fail("%s: %s unpacks with mode %04o, not %04o"
                         % (zip_name, os.path.relpath(full, folder), mode, want))

read = lambda z, name: z.read(name) if name in z.namelist() else b""
if read(archive, "OUTPOST.COM") != com:
    fail("%s's OUTPOST.COM is not the one built" % archive_name)
if read(freedos, "BIN/OUTPOST.COM") != com:
    fail("BIN/OUTPOST.COM is not the one built")
for name in ["FILE_ID.DIZ"] + docs:
    if read(freedos, "DOC/OUTPOST/" + name) != read(archive, name):
        fail("DOC/OUTPOST/%s differs from %s's" % (name, archive_name))

# Code page 437 text as TYPE shows it: printable bytes, every line ended by
# CR LF, at most 79 columns (no tabs, so bytes are columns).
printable = set(range(0x20, 0x7F)) | set(range(0x80, 0x100))


def text_lines(name, data):
    try:
        if any(b >= 0x80 for b in data) and data.decode("utf-8"):
            fail("%s: UTF-8 text, not code page 437" % name)
    except UnicodeDecodeError:
        pass
    if not data.endswith(b"\r\n"):
        fail("%s: does not end with CR LF" % name)
    lines = data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else data.split(b"\r\n")
    for number, line in enumerate(lines, 1):
        bad = sorted(set(b for b in line if b not in printable))
        if bad:
            fail("%s line %d: bytes %s (a bare CR or LF, a tab or a control byte)"
                 % (name, number, " ".join("%02Xh" % b for b in bad)))
        if len(line) > 79:
            fail("%s line %d: %d columns" % (name, number, len(line)))
    return [line.decode("cp437") for line in lines]


texts = {}
for name in ["FILE_ID.DIZ"] + docs:
    texts[name] = text_lines(name, read(archive, name))
texts["OUTPOST.LSM"] = text_lines("OUTPOST.LSM", read(freedos, "APPINFO/OUTPOST.LSM"))

diz = texts["FILE_ID.DIZ"]
if not 1 <= len(diz) <= 10:
    fail("FILE_ID.DIZ has %d lines" % len(diz))
for number, line in enumerate(diz, 1):
    if len(line) > 45:
        fail("FILE_ID.DIZ line %d: %d characters" % (number, len(line)))
first = diz[0] if diz else ""
for word in ("OUTPOST", version, "386+"):
    if word not in first:
        fail("FILE_ID.DIZ's first line [%s] lacks %s" % (first, word))

lsm = texts["OUTPOST.LSM"]
if not lsm or lsm[0] != "Begin3" or lsm[-1] != "End":
    fail("OUTPOST.LSM is not framed by Begin3 and End")
fields = {}
for line in lsm[1:-1]:
    match = re.fullmatch(r"([A-Za-z-]+):\s*(.*)", line)
    if match:
        fields[match.group(1)] = match.group(2)
    elif not line[:1].isspace():
        fail("OUTPOST.LSM: [%s] is neither a field nor a continuation" % line)
for field in ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Primary-site", "Platforms", "Copying-policy"):
    if not fields.get(field):
        fail("OUTPOST.LSM: no %s" % field)
if fields.get("Title") != "OUTPOST" or fields.get("Version") != version:
    fail("OUTPOST.LSM: Title %s, Version %s" % (fields.get("Title"), fields.get("Version")))
if fields.get("Entered-date") != time.strftime("%Y-%m-%d", time.gmtime(int(epoch))):
    fail("OUTPOST.LSM: Entered-date %s is not the release date" % fields.get("Entered-date"))
if "MIT" not in fields.get("Copying-policy", ""):
    fail("OUTPOST.LSM: Copying-policy is not MIT")

sources = zipfile.ZipFile(io.BytesIO(read(freedos, "SOURCE/OUTPOST/SOURCES.ZIP") or b"PK\5\6" + bytes(18)))
names = set(sources.namelist())
for path in ("CMakeLists.txt", "LICENSE", "app/entry.cpp", "machine/dos/main.cpp",
             "doc/OUTPOST.DOC.in", "scripts/dist.sh"):
    if "outpost-%s/%s" % (version, path) not in names:
        fail("SOURCES.ZIP lacks outpost-%s/%s" % (version, path))

# The manual: the version, the parts a sysop needs, and the samples exactly
# as shipped (their working lines, without the REM lines).
manual = texts["OUTPOST.DOC"]
if not any("OUTPOST " + version in line for line in manual[:3]):
    fail("OUTPOST.DOC: no 'OUTPOST %s' at the top" % version)
whole = "\n".join(manual)
for phrase in ("HANDOVER.BAT", "STARTBBS.BAT", "IF ERRORLEVEL 1 GOTO failed", "80386", "DOS 3.3",
               "DEL OUTPOST.CFG", "D:\\HALBERD2", "MULTI-NODE", "C:\\HALBERD\\NODE2",
               "Never answer the third setup question with HANDOVER.BAT",
               "round for ever", "hang at the setup questions", "never starts",
               "OUTPOST /?", "EXIT STATUS", "TROUBLESHOOTING BY ERROR NUMBER", "TROUBLESHOOTING BY SYMPTOM",
               "OUTPOST /CHECK", '"Trap:"', '"No trap found."', "DOOR.BAT AND EVENT.BAT", "CD \\HALBERD2\\NODE1",
               "C:\\HALBERD2\\NODE1", "Ctrl-Break", "UPGRADING", "REMOVING OUTPOST", "FDINST INSTALL OUTPOST.ZIP",
               "about 24 KB", "other than a tab", "exit to DOS", "shell", "gives 76, not 27"):
    if phrase not in whole:
        fail("OUTPOST.DOC does not say [%s]" % phrase)
for sample in ("HANDOVER.BAT", "STARTBBS.BAT"):
    working = [line for line in texts[sample] if not line.upper().startswith("REM")]
    block = "\n".join("    " + line for line in working)
    if block not in whole:
        fail("OUTPOST.DOC does not show %s as shipped:\n%s" % (sample, block))
if "report it" in whole.lower() and "@OUTPOST_SITE@" in whole:
    fail("OUTPOST.DOC: the place to report was not filled in")
# Every error number the program has, with a row of its own.
numbers = [int(n) for n in re.findall(r"= (\d+),", open(numbers_path).read()) if int(n) != 0]
rows = set(int(m) for m in re.findall(r"^ (\d\d?) ", whole, re.M))
for number in numbers:
    if number not in rows:
        fail("OUTPOST.DOC has no troubleshooting row for error %d" % number)
if "WHATSNEW.TXT" in texts and not any(version in line for line in texts["WHATSNEW.TXT"]):
    fail("WHATSNEW.TXT does not name %s" % version)
if not any("MIT" in line for line in texts["LICENSE.TXT"]):
    fail("LICENSE.TXT is not the MIT licence")

# The licence names a year (not after the release's) and a holder.
release_year = time.gmtime(int(epoch)).tm_year
notices = [re.fullmatch(r"Copyright \(c\) (\d{4}) (\S.*)", line) for line in texts["LICENSE.TXT"]]
notices = [match for match in notices if match]
if not notices:
    fail("LICENSE.TXT has no line 'Copyright (c) <year> <holder>'")
for match in notices:
    if not 1980 <= int(match.group(1)) <= release_year:
        fail("LICENSE.TXT: the year %s is not one up to the release's, %d" % (match.group(1), release_year))

# One version: every dotted version a sysop reads is this one (WHATSNEW.TXT
# alone may name earlier builds, below its first heading), and the setup
# banner's OUTPOST,V<major>.<minor> agrees with it.
major_minor = ".".join(version.split(".")[:2])
for name, lines in texts.items():
    for number, line in enumerate(lines, 1):
        for other in re.findall(r"(?<![\d.])\d+\.\d+\.\d+(?![\d.])", line):
            if other != version and name != "WHATSNEW.TXT":
                fail("%s line %d names version %s, not %s" % (name, number, other, version))
        for banner in re.findall(r"OUTPOST,V(\d+\.\d+)", line):
            if banner != major_minor:
                fail("%s line %d: OUTPOST,V%s, not V%s" % (name, number, banner, major_minor))
headings = [line for line in texts["WHATSNEW.TXT"] if re.match(r"\d+\.\d+\.\d+ \(", line)]
if not headings or not headings[0].startswith(version + " ("):
    fail("WHATSNEW.TXT's first entry is %s, not %s" % (headings[:1], version))
com_text = com.decode("latin-1")
if ("OUTPOST " + version) not in com_text:
    fail("OUTPOST.COM does not carry 'OUTPOST %s'" % version)
for other in set(re.findall(r"(?<![\d.])\d+\.\d+\.\d+(?![\d.])", com_text)) - {version}:
    fail("OUTPOST.COM names version %s" % other)
if re.findall(r"OUTPOST,V(\d+\.\d+)", com_text) != [major_minor]:
    fail("OUTPOST.COM's setup banner: %s, not OUTPOST,V%s" % (re.findall(r"OUTPOST,V[\d.]+", com_text), major_minor))

# No invented address: the project has no home or mail address yet, so its
# own files name none at all, and nothing shipped (the sources included)
# points at a domain reserved for examples and tests.
address = re.compile(r"[\w.+-]+@[\w-]+(?:\.[\w-]+)+|(?:https?|ftp)://\S+|www\.\S+", re.I)
reserved = re.compile(r"(?:[\w-]+\.)*(?:example\.(?:com|org|net)|[\w-]+\.(?:example|invalid|test|localhost))\b"
                      r"|@(?:localhost)\b", re.I)
for name, lines in texts.items():
    for number, line in enumerate(lines, 1):
        for found in address.findall(line):
            fail("%s line %d: an address (%s) where the project has none" % (name, number, found))
for path, data in [(n, sources.read(n)) for n in sorted(names) if not n.endswith("/")]:
    for found in set(reserved.findall(data.decode("latin-1"))):
        fail("SOURCES.ZIP: %s names the invented address %s" % (path, found))

print("%d archive rules broken" % len(failures))
sys.exit(1 if failures else 0)
