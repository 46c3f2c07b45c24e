#!/usr/bin/env bash
# cmake --install into a temporary prefix: the files where they belong,
# outpost stripped, the man page rendering without a warning, the README's
# Linux example working from the installed program. Then the Debian package:
# its control data and contents, installed by dpkg into a temporary root,
# where outpost --version runs.
source "$(dirname "$0")/lib.sh"

prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" > "$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install"; }
expected_files="bin/outpost
share/doc/outpost/OUTPOST.DOC
share/doc/outpost/WHATSNEW.TXT
share/doc/outpost/changelog.Debian.gz
share/doc/outpost/copyright
share/lintian/overrides/outpost
share/man/man1/outpost.1.gz
share/outpost/HANDOVER.BAT
share/outpost/OUTPOST.COM
share/outpost/STARTBBS.BAT"
expect_equal "the installed files" "$expected_files" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expect_equal "outpost is stripped, also of .comment" "" \
  "$(readelf -S "$prefix/bin/outpost" | grep -o '\.symtab\|\.debug_info\|\.comment\|\.note ' | head -1)"
[ -x "$prefix/bin/outpost" ] && pass || fail "outpost is executable"
cmp -s "$BUILD/OUTPOST.COM" "$prefix/share/outpost/OUTPOST.COM" && pass || fail "OUTPOST.COM as built"
cmp -s "$BUILD/release/OUTPOST.DOC" "$prefix/share/doc/outpost/OUTPOST.DOC" && pass || fail "the manual as in the archive"

man_page="$prefix/share/man/man1/outpost.1.gz"
MANWIDTH=80 man --warnings -l "$man_page" > "$WORK/man.txt" 2> "$WORK/man.err"
expect_equal "man -l: status" 0 "$?"
expect_equal "man -l: warnings" "" "$(cat "$WORK/man.err")"
expect_equal "groff -ww: warnings" "" "$(zcat "$man_page" | groff -man -ww -z 2>&1)"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES "SEE ALSO"; do
  grep -qx "$heading" "$WORK/man.txt" && pass || fail "the man page has no $heading"
done
grep -q "OUTPOST_DRIVE_L=folder" "$WORK/man.txt" && pass || fail "the man page names OUTPOST_DRIVE_<L>"
head -1 "$WORK/man.txt" | grep -q '^OUTPOST(1)' && pass || fail "section 1"
grep -q "outpost $VERSION" "$WORK/man.txt" && pass || fail "the man page carries the version"

# The README's Linux example, with the installed program found on PATH.
srv="$WORK/srv/bbs/c"
mkdir -p "$srv/HALBERD" "$srv/HALBERD2"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nSTARTBBS.BAT\r\n' > "$srv/HALBERD/OUTPOST.CFG"
drop_file 2400 30 19 > "$srv/HALBERD/DOOR.SYS"
example=$(sed -n '/^OUTPOST_DRIVE_C=\/srv\/bbs\/c /p' "$SOURCE/README.md" | head -1)
[ -n "$example" ] && pass || fail "the README has its Linux example"
PATH="$prefix/bin:/usr/bin:/bin" sh -c "${example//\/srv\/bbs/$WORK/srv/bbs}" < /dev/null > "$WORK/example.out" 2>&1
expect_equal "the README's example: status" 0 "$?"
script_file "$WORK/expected.bat" 'C:\HALBERD2' 2400 30 'C:\HALBERD' STARTBBS.BAT
expect_same_file "the README's example: the script" "$WORK/expected.bat" "$srv/HALBERD2/OUTPOST.BAT"

# The Debian package.
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" > "$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$WORK/pkg/outpost_${VERSION}-1_${arch}.deb"
[ -f "$deb" ] && pass || fail "the package is called $(basename "$deb") ($(ls "$WORK/pkg"))"
field() { dpkg-deb -f "$deb" "$1"; }
expect_equal "Package" outpost "$(field Package)"
expect_equal "Version: the release's, Debian revision 1" "$VERSION-1" "$(field Version)"
expect_equal "Architecture" "$arch" "$(field Architecture)"
expect_equal "Depends (a static program needs none)" "" "$(field Depends)$(field Pre-Depends)"
[ -n "$(field Maintainer)" ] && pass || fail "a maintainer"
field Description | head -1 | grep -q 'second board' && pass || fail "a description"
dpkg-deb -I "$deb" | grep -q '^ Description:' && pass || fail "dpkg-deb -I shows the control data"
expect_equal "the package's files" "$(echo "$expected_files" | sed 's|^|./usr/|')" \
  "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)"
root="$WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --log=/dev/null --force-script-chrootless -i "$deb" > "$WORK/dpkg.log" 2>&1
expect_equal "dpkg -i into a temporary root" 0 "$?"
expect_equal "installed: outpost --version" "outpost $VERSION" "$("$root/usr/bin/outpost" --version | head -1)"
expect_equal "dpkg knows it" "install ok installed" "$(dpkg --root="$root" -s outpost 2>/dev/null | sed -n 's/^Status: //p')"
finish
