#!/usr/bin/env bash
# A board installed from the archive as the manual says, in DOSBox: unpacked
# into C:\OUTPOST, OUTPOST.COM and the two samples copied into the main
# board's directory, the first start answered at the keyboard (Enter, Enter,
# STARTBBS.BAT), then a caller sent over by HANDOVER.BAT: the second board
# (our stand-in BBS.COM) runs until it leaves ENDBBS and STARTBBS.BAT starts
# the main board again. Then a hand-over that fails (no DOOR.SYS): the
# sample goes straight back to the main board.
source "$(dirname "$0")/../dosbox/keys.sh"
source "$(dirname "$0")/lib.sh"
start_display || exit 1

make_dist "$WORK/dist" || exit 1
c="$WORK/c"
mkdir -p "$c/OUTPOST" "$c/HALBERD" "$c/HALBERD2" "$c/FILES"
cp "$WORK/dist/$ARCHIVE" "$c/FILES/"
(cd "$c/OUTPOST" && unzip -q "../FILES/$ARCHIVE")  # the manual's step 1, done by the host's unzip
cp "$BUILD/BBS.COM" "$c/HALBERD/"   # the main board's program, a stand-in
cp "$BUILD/BBS.COM" "$c/HALBERD2/"  # step 3: the second board's program
drop_file 19200 40 31 > "$c/HALBERD/DOOR.SYS"

# Step 2 and step 5 as the manual writes them, then the main board's hand-over.
manual=$(tr -d '\r' < "$c/OUTPOST/OUTPOST.DOC")
copies=$(echo "$manual" | sed -n 's/^         \(COPY [A-Z.]* C:\\HALBERD\)$/\1/p')
expect_equal "the manual's copy lines" 3 "$(echo "$copies" | grep -c .)"
mapfile -t copy_lines <<< "$copies"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\OUTPOST" "${copy_lines[@]}" "cd \\HALBERD" "echo ready> C:\\READY.TXT" \
  "OUTPOST" "$(errorlevel_lines 0 'C:\SETUP.TXT')" "HANDOVER.BAT"
first_start() {
  pressed Return && screen_shows "$BOARD_PROMPT" && pressed Return && screen_shows "$BATCH_PROMPT" &&
    answered "$BATCH_PROMPT" STARTBBS.BAT
}
dosbox_typing "$c" RUN.BAT "$c/READY.TXT" first_start

expect_equal "the first start: status 0" exact "$(tr -d '\r ' < "$c/SETUP.TXT" 2>/dev/null)"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nSTARTBBS.BAT\r\n' > "$WORK/expected.cfg"
expect_same_file "OUTPOST.CFG from the defaults and STARTBBS.BAT" "$WORK/expected.cfg" "$c/HALBERD/OUTPOST.CFG"
for file in OUTPOST.COM HANDOVER.BAT STARTBBS.BAT; do
  cmp -s "$c/OUTPOST/$file" "$c/HALBERD/$file" && pass || fail "$file copied into C:\\HALBERD"
done
script_file "$WORK/expected.bat" 'C:\HALBERD2' 19200 40 'C:\HALBERD' STARTBBS.BAT
expect_same_file "OUTPOST.BAT in the second board's directory" "$WORK/expected.bat" "$c/HALBERD2/OUTPOST.BAT"
printf 'tail=[ /V /F19200 /T40] door.bat=0 event.bat=0 endbbs=0\r\n%.0s' 1 2 > "$WORK/expected.log"
expect_same_file "the second board ran twice, with the caller's values" "$WORK/expected.log" "$c/HALBERD2/BBSLOG.TXT"
expect_equal "STARTBBS.BAT started the main board once" 1 "$(grep -c 'tail=\[\]' "$c/HALBERD/BBSLOG.TXT" 2>/dev/null)"

# No DOOR.SYS: error 53, and HANDOVER.BAT starts the main board again at once.
rm "$c/HALBERD/DOOR.SYS" "$c/HALBERD2/BBSLOG.TXT" "$c/HALBERD2/ENDBBS"
dos_batch "$c/FAIL.BAT" "@echo off" "cd \\HALBERD" "HANDOVER.BAT"
run_dosbox "$c" FAIL.BAT
expect_equal "after a failed hand-over the main board started again" 2 "$(grep -c 'tail=\[\]' "$c/HALBERD/BBSLOG.TXT" 2>/dev/null)"
expect_no_file "the second board did not start" "$c/HALBERD2/BBSLOG.TXT"
finish
