#!/usr/bin/env bash
# The DOS release: ARCHIVE (OUTP<major><minor><patch>.ZIP) for a board's file area,
# and the FreeDOS package freedos/OUTPOST.ZIP (APPINFO, BIN, DOC, SOURCE). Run
# by the build's `dist` target, which passes BUILD, SOURCE, VERSION, ARCHIVE and RELEASE_EPOCH. The
# same inputs always give the same bytes: every entry carries the release
# date, entries stand in a fixed order, nothing depends on the local clock,
# zone or umask (git archive writes local times, hence TZ=UTC). OUT (default
# BUILD/dist) is where the archives go; SOURCE_COMMIT (default HEAD) is the
# commit whose files SOURCE/ holds.
set -euo pipefail
: "${BUILD:?}" "${SOURCE:?}" "${VERSION:?}" "${ARCHIVE:?}" "${RELEASE_EPOCH:?}"
OUT=${OUT:-$BUILD/dist}
release=$BUILD/release
for file in "$BUILD/OUTPOST.COM" "$release/OUTPOST.DOC" "$release/FILE_ID.DIZ" "$release/OUTPOST.LSM"; do
  [ -f "$file" ] || { echo "dist: $file is missing; build first" >&2; exit 1; }
done
grep -q "^Version: *$VERSION" "$release/OUTPOST.LSM" || { echo "dist: $release is not of version $VERSION; configure again" >&2; exit 1; }

commit=$(git -C "$SOURCE" rev-parse --verify "${SOURCE_COMMIT:-HEAD}^{commit}") ||
  { echo "dist: the sources of the FreeDOS package come from git; $SOURCE is no git tree" >&2; exit 1; }
mkdir -p "$OUT/freedos"
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
TZ=UTC git -C "$SOURCE" archive --format=zip -9 --prefix="outpost-$VERSION/" "$commit" > "$sources"

/usr/bin/python3 - "$OUT" "$BUILD" "$release" "$sources" "$VERSION" "$ARCHIVE" "$RELEASE_EPOCH" <<'PYTHON'
import os, sys, time, zipfile
out, build, release, sources, version, archive_name, epoch = sys.argv[1:]
stamp = time.gmtime(int(epoch))[:6]

def write(path, comment, entries):
    with zipfile.ZipFile(path + ".new", "w") as archive:
        for name, source in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            # Made on Unix, so unzip there gives files 0644 and folders 0755;
            # the low byte keeps the DOS attributes (10h: a directory).
            info.create_system = 3
            if source is None:
                info.external_attr = 0o40755 << 16 | 0x10
                archive.writestr(info, b"")
                continue
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(source, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
        archive.comment = comment.encode("ascii")
    os.replace(path + ".new", path)

com = build + "/OUTPOST.COM"
docs = ["OUTPOST.DOC", "HANDOVER.BAT", "STARTBBS.BAT", "WHATSNEW.TXT", "LICENSE.TXT"]
write(out + "/" + archive_name, "OUTPOST " + version + " for DOS (386+)",
      [("FILE_ID.DIZ", release + "/FILE_ID.DIZ"), ("OUTPOST.COM", com)]
      + [(name, release + "/" + name) for name in docs])
write(out + "/freedos/OUTPOST.ZIP", "OUTPOST " + version + " FreeDOS package",
      [("APPINFO/", None), ("APPINFO/OUTPOST.LSM", release + "/OUTPOST.LSM"),
       ("BIN/", None), ("BIN/OUTPOST.COM", com),
       ("DOC/", None), ("DOC/OUTPOST/", None)]
      + [("DOC/OUTPOST/" + name, release + "/" + name) for name in ["FILE_ID.DIZ"] + docs]
      + [("SOURCE/", None), ("SOURCE/OUTPOST/", None), ("SOURCE/OUTPOST/SOURCES.ZIP", sources)])
PYTHON
echo "dist: $OUT/$ARCHIVE and $OUT/freedos/OUTPOST.ZIP (OUTPOST $VERSION)"
