#!/usr/bin/env bash
# The archive for a file area and the FreeDOS package: their listings, every text file's
# rules (code page 437, CR LF, 79 columns, the DIZ's limits, the LSM's
# fields), the manual's parts and samples; made twice, under another clock,
# zone and umask, they are the same bytes.
source "$(dirname "$0")/lib.sh"
SOURCE_COMMIT=$(git -C "$SOURCE" rev-parse HEAD)

make_dist "$WORK/a" TZ=UTC || exit 1
sleep 1.1  # a timestamp taken from the clock would now differ
(umask 0077; make_dist "$WORK/b" TZ=Pacific/Kiritimati) || exit 1
for zip in "$ARCHIVE" freedos/OUTPOST.ZIP; do
  cmp -s "$WORK/a/$zip" "$WORK/b/$zip" && pass || fail "$zip: two runs gave different bytes"
done

/usr/bin/python3 "$SOURCE/tests/release/check_release.py" "$WORK/a/$ARCHIVE" "$WORK/a/freedos/OUTPOST.ZIP" \
  "$BUILD/OUTPOST.COM" "$VERSION" "$RELEASE_EPOCH" "$SOURCE/fail/error_numbers.hpp" > "$WORK/rules.log"
rules=$?
sed -n '/^FAIL/,$p' "$WORK/rules.log" | grep -v 'rules broken$'
[ $rules -eq 0 ] && pass || fail "$(tail -1 "$WORK/rules.log")"

# The checker itself catches the faults it is there for: a manual line end
# in LF alone, an 80-column line, a DIZ line too long, a missing LSM field.
broken() {  # WHAT EDIT: the archive with one file changed must fail the rules
  local dir="$WORK/broken" release="$WORK/broken/release"
  rm -rf "$dir"; mkdir -p "$release"
  cp "$BUILD"/release/*.* "$release/"
  (cd "$release" && eval "$2")
  ln -s "$BUILD/OUTPOST.COM" "$dir/OUTPOST.COM"
  env OUT="$dir/out" BUILD="$dir" SOURCE="$SOURCE" VERSION="$VERSION" RELEASE_EPOCH="$RELEASE_EPOCH" \
    SOURCE_COMMIT="$SOURCE_COMMIT" bash "$SOURCE/scripts/dist.sh" > /dev/null 2>&1
  if /usr/bin/python3 "$SOURCE/tests/release/check_release.py" "$dir/out/$ARCHIVE" "$dir/out/freedos/OUTPOST.ZIP" \
       "$BUILD/OUTPOST.COM" "$VERSION" "$RELEASE_EPOCH" "$SOURCE/fail/error_numbers.hpp" > "$WORK/broken.log"; then
    fail "the rules miss $1"
  else pass; fi
}
broken "an LF-only line" "printf 'one line\n' >> OUTPOST.DOC"
broken "an 80-column line" "printf '%080d\r\n' 0 >> WHATSNEW.TXT"
broken "a long DIZ line" "printf '%046d\r\n' 0 >> FILE_ID.DIZ"
broken "an eleventh DIZ line" "printf 'x\r\n%.0s' 1 2 3 4 5 6 7 8 9 10 11 > FILE_ID.DIZ"
broken "a missing LSM field" "sed -i '/^Copying-policy/d' OUTPOST.LSM"
broken "a UTF-8 character" "printf 'caf\xc3\xa9\r\n' >> LICENSE.TXT"
broken "a sample unlike the manual's" "sed -i 's/GOTO failed/GOTO fail/' HANDOVER.BAT"

if [ -n "${SHOW:-}" ]; then unzip -lv "$WORK/a/$ARCHIVE"; unzip -l "$WORK/a/freedos/OUTPOST.ZIP"; fi
finish
