#!/usr/bin/env bash
# The archive for a file area and the FreeDOS package: their listings, every text file's
# rules (code page 437, CR LF, 79 columns, the DIZ's limits, the LSM's
# fields), the manual's parts and samples; made twice, under another clock,
# zone and umask, they are the same bytes.
source "$(dirname "$0")/lib.sh"
SOURCE_COMMIT=$(git -C "$SOURCE" rev-parse HEAD)

make_dist "$WORK/a" TZ=UTC || exit 1
made_a=$(date +%s%N)

/usr/bin/python3 "$SOURCE/tests/release/check_release.py" "$WORK/a/$ARCHIVE" "$WORK/a/freedos/OUTPOST.ZIP" \
  "$BUILD/OUTPOST.COM" "$VERSION" "$RELEASE_EPOCH" "$SOURCE/fail/error_numbers.hpp" > "$WORK/rules.log"
rules=$?
sed -n '/^FAIL/,$p' "$WORK/rules.log" | grep -v 'rules broken$'
[ $rules -eq 0 ] && pass || fail "$(tail -1 "$WORK/rules.log")"

# The checker itself catches the faults it is there for: a manual line end
# in LF alone, an 80-column line, a DIZ line too long, a missing LSM field,
# a mode, a licence, an address or a version out of place.
broken() {  # WHAT EDIT [REASON [DIST-EDIT]]: the archive with one file (or dist.sh) changed must fail the rules, for REASON
  local dir="$WORK/broken" release="$WORK/broken/release"
  rm -rf "$dir"; mkdir -p "$release"
  cp "$BUILD"/release/*.* "$release/"
  (cd "$release" && eval "$2")
  cp "$BUILD/OUTPOST.COM" "$dir/OUTPOST.COM"
  cp "$SOURCE/scripts/dist.sh" "$dir/dist.sh"
  (cd "$dir" && eval "${4:-}")
  env OUT="$dir/out" BUILD="$dir" SOURCE="$SOURCE" VERSION="$VERSION" RELEASE_EPOCH="$RELEASE_EPOCH" \
    SOURCE_COMMIT="$SOURCE_COMMIT" bash "$dir/dist.sh" > /dev/null 2>&1
  if /usr/bin/python3 "$SOURCE/tests/release/check_release.py" "$dir/out/$ARCHIVE" "$dir/out/freedos/OUTPOST.ZIP" \
       "$dir/OUTPOST.COM" "$VERSION" "$RELEASE_EPOCH" "$SOURCE/fail/error_numbers.hpp" > "$WORK/broken.log"; then
    fail "the rules miss $1"
  elif ! grep -q -- "${3:-.}" "$WORK/broken.log"; then
    fail "the rules caught $1 for another reason: $(head -3 "$WORK/broken.log")"
  else pass; fi
}
broken "an LF-only line" "printf 'one line\n' >> OUTPOST.DOC"
broken "an 80-column line" "printf '%080d\r\n' 0 >> WHATSNEW.TXT"
broken "a long DIZ line" "printf '%046d\r\n' 0 >> FILE_ID.DIZ"
broken "an eleventh DIZ line" "printf 'x\r\n%.0s' 1 2 3 4 5 6 7 8 9 10 11 > FILE_ID.DIZ"
broken "a missing LSM field" "sed -i '/^Copying-policy/d' OUTPOST.LSM"
broken "a UTF-8 character" "printf 'caf\xc3\xa9\r\n' >> LICENSE.TXT"
broken "a sample unlike the manual's" "sed -i 's/GOTO failed/GOTO fail/' HANDOVER.BAT"
# Modes, licence, addresses, one version: each rule shown to catch its fault.
broken "files that unpack 0600" "" "mode 0600" "sed -i 's/0o100644 << 16/0o100600 << 16/' dist.sh"
broken "folders that unpack 0700" "" "mode 0700" "sed -i 's/0o40755 << 16/0o40700 << 16/' dist.sh"
broken "entries with DOS attributes only" "" "unpacks with mode" \
  "sed -i 's/create_system = 3/create_system = 0/; s/0o100644 << 16/0/; s/0o40755 << 16 | //' dist.sh"
broken "a licence without a year" "sed -i 's/^Copyright (c) [0-9]* /Copyright (c) /' LICENSE.TXT" "no line 'Copyright"
broken "a licence without a holder" "sed -i 's/^\(Copyright (c) [0-9]*\) .*\r$/\1\r/' LICENSE.TXT" "no line 'Copyright"
broken "a licence year after the release" "sed -i 's/^Copyright (c) [0-9]* /Copyright (c) 2999 /' LICENSE.TXT" "the year 2999"
broken "an invented address in the manual" "printf 'Write to sysop@exam''ple.org\r\n' >> OUTPOST.DOC" "an address"
broken "an invented site in the LSM" "sed -i 's|^Primary-site:.*|Primary-site:   https://exam''ple.org/outpost/\r|' OUTPOST.LSM" "an address"
broken "another version in FILE_ID.DIZ" "sed -i '1s/$VERSION/4.2.0/' FILE_ID.DIZ" "version"
broken "another version in the manual" "printf 'Upgrade to OUTPOST 9.9.9 first.\r\n' >> OUTPOST.DOC" "names version 9.9.9"
broken "another version in the LSM" "sed -i 's/^Title: .*/Title:          OUTPOST 4.2.0\\r/' OUTPOST.LSM" "names version 4.2.0"
broken "WHATSNEW headed by another version" "sed -i 's/^$VERSION (/4.2.0 (/' WHATSNEW.TXT" "first entry"
broken "a banner's version unlike the release" "printf 'To set up OUTPOST,V4.2 ...\r\n' >> OUTPOST.DOC" "OUTPOST,V4.2"
broken "OUTPOST.COM of another version" "" "OUTPOST.COM" "/usr/bin/python3 -c 'import sys; p=\"OUTPOST.COM\"; d=open(p,\"rb\").read(); open(p,\"wb\").write(d.replace(sys.argv[1].encode(), b\"4.2.0\"))' $VERSION"

# The second run, with the checks above between, at least 2 s after the
# first: a zip entry's time counts in steps of 2 s, so a time taken from the
# clock would now differ.
while [ $(($(date +%s%N) - made_a)) -lt 2000000000 ]; do sleep 0.1; done
(umask 0077; make_dist "$WORK/b" TZ=Pacific/Kiritimati) || exit 1
for zip in "$ARCHIVE" freedos/OUTPOST.ZIP; do
  cmp -s "$WORK/a/$zip" "$WORK/b/$zip" && pass || fail "$zip: two runs gave different bytes"
done

if [ -n "${SHOW:-}" ]; then unzip -lv "$WORK/a/$ARCHIVE"; unzip -l "$WORK/a/freedos/OUTPOST.ZIP"; fi
finish
