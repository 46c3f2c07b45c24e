#!/usr/bin/env bash
# The error report of OUTPOST.COM on a real DOS screen (cells read back from
# video memory by SCRDUMP.COM), and the exit status that IF ERRORLEVEL sees.
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
mkdir -p "$c/MAIN" "$c/BOARD"
cp "$BUILD/OUTPOST.COM" "$BUILD/SCRDUMP.COM" "$BUILD/BRKPROBE.COM" "$c/MAIN/"
printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
echo old > "$c/BOARD/OUTPOST.BAT"
# BREAK ON before: OUTPOST turns DOS's break checking off while it runs and
# must leave it as it found it.
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "BRKPROBE on" "OUTPOST" \
  "$(errorlevel_lines 53 'C:\EL53.TXT')" "IF ERRORLEVEL 1 ECHO failed> C:\\FAILED.TXT" "SCRDUMP" "BRKPROBE"
run_dosbox "$c" RUN.BAT

expect_equal "IF ERRORLEVEL sees 53" exact "$(tr -d '\r ' < "$c/EL53.TXT" 2>/dev/null)"
expect_equal "IF ERRORLEVEL 1 catches it" failed "$(tr -d '\r ' < "$c/FAILED.TXT" 2>/dev/null)"
expect_equal "the old script is untouched" old "$(cat "$c/BOARD/OUTPOST.BAT")"
expect_equal "break checking as it was after an error end" on "$(cat "$c/MAIN/BREAK.TXT" 2>/dev/null)"
screen_text "$c/MAIN/SCREEN.DAT" > "$WORK/screen.txt"
report_row=$(grep -n '^|Error 53  at pgm-ctr: 350 ' "$WORK/screen.txt" | cut -d: -f1)
if [ -z "$report_row" ]; then fail "the report is on screen"; cat "$WORK/screen.txt"; else
  pass
  expect_equal "the report stands alone on its line" "|Error 53  at pgm-ctr: 350 $(printf '%54s' '')|" \
    "$(sed -n "${report_row}p" "$WORK/screen.txt")"
  # Rows of the dump start at line 5 of the text; the cursor follows the report.
  expect_equal "the cursor right after the report" "cursor $((report_row - 5)) 26" "$(grep '^cursor' "$WORK/screen.txt")"
  expect_equal "the report in attribute 07h" "$(printf '%26s' '' | tr ' ' .)" \
    "$(grep '^attr|' "$WORK/screen.txt" | sed -n "$((report_row - 4))p" | cut -c6-31)"
  expect_equal "the cursor shape handed back" "shape 0607" "$(grep '^shape' "$WORK/screen.txt")"
fi

# A normal launch run ends with status 0.
drop_file 2400 30 19 > "$c/MAIN/DOOR.SYS"
rm -f "$c"/*.TXT
rm -f "$c/MAIN/BREAK.TXT"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "BRKPROBE on" "OUTPOST" "IF ERRORLEVEL 1 ECHO failed> C:\\FAILED.TXT" \
  "IF NOT ERRORLEVEL 1 ECHO fine> C:\\FINE.TXT" "cd \\MAIN" "BRKPROBE"
run_dosbox "$c" RUN.BAT
expect_equal "a normal end is status 0" fine "$(tr -d '\r ' < "$c/FINE.TXT" 2>/dev/null)"
expect_equal "break checking as it was after a normal end" on "$(cat "$c/MAIN/BREAK.TXT" 2>/dev/null)"
# DOSBox makes the file of a redirection even when the IF is false: it stays empty.
expect_equal "no failure seen" "" "$(cat "$c/FAILED.TXT" 2>/dev/null)"

# A board folder on a drive that does not exist: 76 at the directory change.
printf 'C:\\MAIN\r\nD:\\X\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "$(errorlevel_lines 76 'C:\EL76.TXT')" "SCRDUMP"
run_dosbox "$c" RUN.BAT
expect_equal "no drive D: is 76" exact "$(tr -d '\r ' < "$c/EL76.TXT" 2>/dev/null)"
screen_text "$c/MAIN/SCREEN.DAT" | grep -q '^|Error 76  at pgm-ctr: 400 ' && pass || fail "report of 76 at 400"

finish
