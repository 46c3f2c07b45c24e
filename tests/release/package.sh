#!/usr/bin/env bash
# The Debian package as lintian sees it: no error, the static program's
# override in place and used, none of the lesser tags the release wants gone
# (a .comment section, a second licence file, an override not used); its copyright, changelog and man page as Debian expects them, its
# version the release's, and no address the project does not have. Then the
# package with one of those faults put back, each caught.
source "$(dirname "$0")/lib.sh"

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" > "$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack"; }
deb="$WORK/pkg/outpost_${VERSION}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { fail "no package $(basename "$deb"): $(ls "$WORK/pkg")"; finish; }

# lintian DEB OUT: its tags, overridden ones shown as O:; 0 when it reports
# no error and none of the unwanted tags.
unwanted='binary-has-unneeded-section|extra-license-file|mismatched-override|unused-override'
# Further arguments go to lintian.
lintian_clean() {
  local deb=$1 out=$2; shift 2
  lintian -EvIL +pedantic --show-overrides "$@" "$deb" 2> "$out.err" | grep -v '^N:' > "$out"
  ! grep -Eq "^E: |^[WIP]: outpost: ($unwanted)" "$out"
}
# A lintian run takes seconds, mostly on one processor: the package's and
# each faulty copy's run beside the rest of the test, and are judged at its end.
lintian_clean "$deb" "$WORK/lintian.txt" &
whole_package=$!

root="$WORK/root"
dpkg-deb -R "$deb" "$root"
doc="$root/usr/share/doc/outpost"
overrides="$root/usr/share/lintian/overrides/outpost"
# The comment just above the override says why.
awk '/^#/ {why = why $0} !/^#/ {if ($0 ~ /^outpost: statically-linked-binary/) print why; why = ""}' "$overrides" |
  grep -q 'statically.*shared objects' && pass || fail "the override does not say why: $(cat "$overrides")"

# The copyright file: DEP-5, with LICENSE's year, holder and text (lintian
# checks this form only in a source package, so the test does it here).
notice=$(sed -n 's/^Copyright (c) //p' "$SOURCE/LICENSE")
dep5() {  # FILE: the problems, none when it is the DEP-5 form of LICENSE
  [ "$(head -1 "$1")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    echo "no DEP-5 Format line"
  [ "$(grep -E '^(Files|Copyright|License):' "$1" | paste -sd '|')" = "Files: *|Copyright: $notice|License: Expat" ] ||
    echo "not the files, year, holder and licence of LICENSE"
  [ "$(tail -n +5 "$SOURCE/LICENSE" | tr -d ' \n')" = \
    "$(sed -n '/^License: Expat$/,$p' "$1" | tail -n +2 | sed 's/^ \.$//' | tr -d ' \n')" ] || echo "not LICENSE's text"
}
expect_equal "copyright: DEP-5, LICENSE's notice and text" "" "$(dep5 "$doc/copyright")"
[ -n "$(dep5 "$SOURCE/LICENSE")" ] && pass || fail "the DEP-5 check takes LICENSE itself"
sed "s/^Copyright: .*/Copyright: $notice, someone else/" "$doc/copyright" > "$WORK/copyright"
[ -n "$(dep5 "$WORK/copyright")" ] && pass || fail "the DEP-5 check misses another holder"

# Changelog and man page compressed the Debian way: gzip -9, no name or time.
for file in "$doc/changelog.Debian.gz" "$root/usr/share/man/man1/outpost.1.gz"; do
  gzip -t "$file" 2> /dev/null && pass || fail "$file is not gzip"
  expect_equal "$(basename "$file"): no name or time stored" "00000000" "$(od -An -tx1 -j4 -N4 "$file" | tr -d ' ')"
  expect_equal "$(basename "$file"): the most compression" "02" "$(od -An -tx1 -j8 -N1 "$file" | tr -d ' ')"
done
expect_no_file "no man page uncompressed" "$root/usr/share/man/man1/outpost.1"

# One version: the package's, the changelog's, the man page's, the program's.
expect_equal "Version" "$VERSION-1" "$(dpkg-deb -f "$deb" Version)"
expect_equal "the changelog's entry" "outpost ($VERSION-1) unstable; urgency=medium" \
  "$(zcat "$doc/changelog.Debian.gz" | head -1)"
expect_equal "the man page's version" "outpost $VERSION" \
  "$(zcat "$root/usr/share/man/man1/outpost.1.gz" | sed -n '1s/^\.TH OUTPOST 1 "[^"]*" "\([^"]*\)".*/\1/p')"
expect_equal "outpost --version" "outpost $VERSION" "$("$root/usr/bin/outpost" --version | head -1)"

# No invented address: the package's own files name none but the DEP-5
# format's; the program, which carries the toolchain's own, names none on a
# domain kept for examples and tests.
(cd "$root" && find . -type f | sort | while read -r file; do
   case $file in *.gz) zcat "$file" ;; *) cat "$file" ;; esac | tr -c '[:print:]\n' '\n' > "$WORK/text"
   if [ "$(od -An -c -N4 "$file" | tr -d ' ')" = '177ELF' ]; then
     grep -Eio '[[:alnum:]._-]*(example\.(com|org|net)|\.(example|invalid|test|localhost))\b|@(localhost)\b' "$WORK/text"
   else
     grep -Eo '[[:alnum:]._+-]+@[[:alnum:]-]+(\.[[:alnum:]-]+)+|(https?|ftp)://[^ ]+|www\.[^ ]+' "$WORK/text"
   fi | sed "s|^|$file: |"
 done) | grep -vx './usr/share/doc/outpost/copyright: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
   > "$WORK/addresses"
expect_equal "no address but the DEP-5 format's" "" "$(cat "$WORK/addresses")"

# Each fault, put back into a copy of the package, makes lintian complain.
# The copy differs from the package checked in full above by that one edit:
# lintian runs there only the check that gives TAG (as lintian-explain-tags
# names it), which is a third of lintian's time on the whole package.
faulty() {  # WHAT TAG CHECK EDIT: the package with EDIT made in its tree must give lintian's TAG
  local tree="$WORK/faulty-$2" out="$WORK/faulty-$2.txt"
  cp -a "$root" "$tree"
  (cd "$tree" && eval "$4" && find usr -type f | sort | xargs md5sum > DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$tree" "$tree.deb" > /dev/null 2>&1 || { fail "$1: dpkg-deb -b"; return; }
  lintian_clean "$tree.deb" "$out" --check-part "$3" &
  faults+=("$!|$1|$2|$out")
}
faults=()
faulty "no copyright file" no-copyright-file debian/copyright "rm usr/share/doc/outpost/copyright"
faulty "no changelog" no-changelog debian/changelog "rm usr/share/doc/outpost/changelog.Debian.gz"
faulty "an uncompressed man page" uncompressed-manual-page documentation/manual "gunzip usr/share/man/man1/outpost.1.gz"
faulty "no override for the static program" statically-linked-binary binaries/static \
  "sed -i '/statically-linked-binary/d' usr/share/lintian/overrides/outpost"
faulty "a .comment section" binary-has-unneeded-section binaries \
  "echo GCC > '$WORK/comment' && objcopy --add-section .comment='$WORK/comment' usr/bin/outpost"
faulty "a second licence file" extra-license-file files/licenses "cp '$SOURCE/LICENSE' usr/share/doc/outpost/LICENSE"

if wait "$whole_package"; then pass; else fail "lintian: $(grep -E '^[EWIP]:' "$WORK/lintian.txt")"; fi
grep -q '^O: outpost: statically-linked-binary \[usr/bin/outpost\]$' "$WORK/lintian.txt" && pass ||
  fail "the static program's override is not in place: $(cat "$WORK/lintian.txt")"
[ -n "${SHOW:-}" ] && cat "$WORK/lintian.txt"
for fault in "${faults[@]}"; do
  IFS='|' read -r lintian what tag out <<< "$fault"
  if wait "$lintian"; then fail "lintian misses $what"
  elif grep -q "^[EWIP]: outpost: $tag" "$out"; then pass
  else fail "lintian caught $what by another tag: $(grep -E '^[EWIP]:' "$out")"; fi
done
finish
