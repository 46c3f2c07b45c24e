#!/usr/bin/env bash
# The main job on a demo board, start to end, in DOSBox: a first run answered
# at the keyboard (keys typed by xdotool into DOSBox under Xvfb), OUTPOST /CHECK
# on the new install, then a caller's launch through the hand-over batch file:
# OUTPOST writes OUTPOST.BAT, which starts the second board
# (a stand-in BBS.COM that records how it was started), loops until the board
# leaves endbbs, and hands the caller back to the main board.
set -u
BUILD=$(cd "${1:-build}" && pwd)
export BUILD
source "$(dirname "$0")/../tests/dosbox/keys.sh"
start_display || exit 1

c="$WORK/c"
mkdir -p "$c/MAIN" "$c/BOARD"
cp "$BUILD/OUTPOST.COM" "$BUILD/SCRDUMP.COM" "$c/MAIN/"
# The same stand-in serves as each board's program: the second board's in
# BOARD, and in MAIN the main board's, which BACK.BAT starts again.
cp "$BUILD/BBS.COM" "$c/BOARD/"
cp "$BUILD/BBS.COM" "$c/MAIN/"
drop_file 38400 45 52 > "$c/MAIN/DOOR.SYS"
dos_batch "$c/MAIN/HANDOVER.BAT" "@ECHO OFF" "C:" "CD \\MAIN" "OUTPOST" "IF ERRORLEVEL 1 GOTO failed" "OUTPOST.BAT" \
  ":failed" "C:" "CD \\MAIN" "BACK.BAT"
dos_batch "$c/MAIN/BACK.BAT" "@echo off" "echo The caller is back in the main board.> C:\\BACK.TXT" "cd>> C:\\BACK.TXT" "BBS"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "echo ready> C:\\READY.TXT" "OUTPOST" "SCRDUMP" "ren SCREEN.DAT SETUP.DAT" \
  "cls" "OUTPOST /CHECK" "SCRDUMP" "HANDOVER.BAT"

answers() {
  typed 'C:\MAIN'; pressed Return
  typed 'C:\BOARD'; pressed Return
  typed 'BACK.BAT'; pressed Return
}
echo "OUTPOST demo: a first run in DOSBox, answered at the keyboard, OUTPOST /CHECK, then a caller's launch."
dosbox_typing "$c" RUN.BAT "$c/READY.TXT" answers

show() { echo; echo "== $1"; }
show "The setup dialogue, as read back from the DOS screen"
"$BUILD/tests/screen_text" "$c/MAIN/SETUP.DAT" | sed -n '5,18p' | sed 's/^|//; s/ *|$//'
show "OUTPOST /CHECK on the new install, with a caller's DOOR.SYS in place"
"$BUILD/tests/screen_text" "$c/MAIN/SCREEN.DAT" | sed -n '5,29p' | sed 's/^|//; s/ *|$//' | grep -a .
show "OUTPOST.CFG written by the first run"
tr -d '\r' < "$c/MAIN/OUTPOST.CFG"
show "OUTPOST.BAT written by the caller's launch run through HANDOVER.BAT (in C:\\BOARD)"
tr -d '\r' < "$c/BOARD/OUTPOST.BAT"
show "How the second board was started (each start recorded by BBS.COM)"
tr -d '\r' < "$c/BOARD/BBSLOG.TXT"
show "Control came back to the main board, which started again"
tr -d '\r' < "$c/BACK.TXT"
tr -d '\r' < "$c/MAIN/BBSLOG.TXT"
[ -f "$c/BACK.TXT" ] && grep -q 'C:\\MAIN' "$c/BACK.TXT" && [ -f "$c/MAIN/BBSLOG.TXT" ]
