#!/usr/bin/env bash
# The whole hand-over in DOSBox: the operator's calling batch file runs
# OUTPOST.COM, then OUTPOST.BAT; the script starts the second board (our stub
# BBS.COM) with the caller's speed and minutes, loops through "outpost" until
# the board leaves endbbs, and goes back to the main board's calling batch.
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
mkdir -p "$c/MAIN" "$c/BOARD"
cp "$BUILD/OUTPOST.COM" "$c/MAIN/"
cp "$BUILD/BBS.COM" "$c/BOARD/"
printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
drop_file 38400 45 52 > "$c/MAIN/door.sys"
# Stale files an earlier caller's session left in the board folder.
echo stale > "$c/BOARD/DOOR.BAT"; echo stale > "$c/BOARD/EVENT.BAT"; echo stale > "$c/BOARD/ENDBBS"
dos_batch "$c/MAIN/CALLING.BAT" "OUTPOST" "OUTPOST.BAT"
dos_batch "$c/MAIN/BACK.BAT" "@echo off" "echo back in the main board> C:\\BACK.TXT" "cd> C:\\WHERE.TXT"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "CALLING.BAT"

run_dosbox "$c" RUN.BAT

script_file "$WORK/expected" 'C:\BOARD' 38400 45 'C:\MAIN' BACK.BAT
expect_same_file "the script OUTPOST.COM wrote" "$WORK/expected" "$c/BOARD/OUTPOST.BAT"
printf 'tail=[ /V /F38400 /T45] door.bat=0 event.bat=0 endbbs=0\r\n%.0s' 1 2 > "$WORK/expected.log"
expect_same_file "the board started twice, stale files deleted first" "$WORK/expected.log" "$c/BOARD/BBSLOG.TXT"
expect_no_file "door.bat deleted" "$c/BOARD/DOOR.BAT"
expect_no_file "event.bat deleted" "$c/BOARD/EVENT.BAT"
expect_equal "control came back to the main board" "back in the main board" "$(tr -d '\r' < "$c/BACK.TXT" 2>/dev/null)"
expect_equal "in the main folder" 'C:\MAIN' "$(tr -d '\r' < "$c/WHERE.TXT" 2>/dev/null)"

if [ -n "${SHOW:-}" ]; then
  echo "--- OUTPOST.BAT as written:"; tr -d '\r' < "$c/BOARD/OUTPOST.BAT"
  echo "--- how the second board was started (BBSLOG.TXT):"; tr -d '\r' < "$c/BOARD/BBSLOG.TXT"
  echo "--- back in the main board:"; tr -d '\r' < "$c/BACK.TXT"; echo "current directory: $(tr -d '\r' < "$c/WHERE.TXT")"
fi
finish
