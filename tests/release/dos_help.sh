#!/usr/bin/env bash
# OUTPOST /? in DOSBox, also /h and /H: the usage screen, row for row, with
# the version and every exit status; status 0, no file created or changed
# and the directory as it was; in a folder without OUTPOST.CFG (else setup
# would wait for keys), in a board folder (else OUTPOST.BAT would be written)
# and beside an empty config. Any other tail is ignored: a launch as always.
source "$(dirname "$0")/../dosbox/lib.sh"
: "${VERSION:?}"

c="$WORK/c"
mkdir -p "$c/NEW" "$c/MAIN" "$c/EMPTY" "$c/BOARD" "$c/BOARDT" "$c/TAIL" "$c/D1" "$c/D2" "$c/D3"
cp "$BUILD/OUTPOST.COM" "$c/NEW/"; cp "$BUILD/OUTPOST.COM" "$c/MAIN/"; cp "$BUILD/OUTPOST.COM" "$c/EMPTY/"
cp "$BUILD/OUTPOST.COM" "$c/TAIL/"; cp "$BUILD/SCRDUMP.COM" "$c/"
printf 'C:\\MAIN\r\nC:\\BOARD\r\nSTARTBBS.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
printf 'C:\\TAIL\r\nC:\\BOARDT\r\nSTARTBBS.BAT\r\n' > "$c/TAIL/OUTPOST.CFG"
drop_file 2400 30 19 > "$c/MAIN/DOOR.SYS"; cp "$c/MAIN/DOOR.SYS" "$c/TAIL/"
: > "$c/EMPTY/OUTPOST.CFG"
touch -d '2001-02-03 04:05:06' "$c"/NEW/* "$c"/MAIN/* "$c"/EMPTY/* "$c/NEW" "$c/MAIN" "$c/EMPTY" "$c/BOARD"
snapshot() { (cd "$c" && find NEW MAIN EMPTY BOARD -printf '%p %s %T@\n' | sort; md5sum NEW/* MAIN/* EMPTY/* 2>/dev/null); }
before=$(snapshot)

# FOLDER SWITCH DUMP-FOLDER: cls first, so the screen holds only OUTPOST's text.
lines=("@echo off")
n=0
for row in "NEW /?" "MAIN /h" "EMPTY /H"; do
  read -r folder switch <<< "$row"; n=$((n + 1))
  lines+=("cls" "cd \\$folder" "OUTPOST $switch" "$(errorlevel_lines 0 "C:\\EL$n.TXT")"
          "cd> C:\\WHERE$n.TXT" "cd \\D$n" "C:\\SCRDUMP" "cd \\")
done
lines+=("cd \\TAIL" "OUTPOST /V" "$(errorlevel_lines 0 'C:\ELTAIL.TXT')" "cd> C:\\WHERETL.TXT")
dos_batch "$c/RUN.BAT" "${lines[@]}"
run_dosbox "$c" RUN.BAT

# The whole screen after cls: the usage, with the careful HANDOVER.BAT and
# every exit status, and nothing below it.
usage=$(printf '%s\n' "OUTPOST $VERSION hands a caller to a" "second board and back. HANDOVER.BAT:" \
  "  @ECHO OFF" "  C:" "  CD \\HALBERD" "  OUTPOST" "  IF ERRORLEVEL 1 GOTO failed" "  OUTPOST.BAT" "  :failed" \
  "  C:" "  CD \\HALBERD" "  STARTBBS.BAT" "OUTPOST /CHECK checks the installation." "Set up again: delete OUTPOST.CFG." \
  "Status 0, 1 traps found, 7 low memory," "80 CPU too old, else the error shown."; printf '\n%.0s' $(seq 9); echo '(end)')
n=0
for row in "NEW /?" "MAIN /h" "EMPTY /H"; do
  read -r folder switch <<< "$row"; n=$((n + 1))
  what="OUTPOST $switch in $folder"
  expect_equal "$what: status 0" exact "$(tr -d '\r ' < "$c/EL$n.TXT" 2>/dev/null)"
  expect_equal "$what: the directory as it was" "C:\\$folder" "$(tr -d '\r' < "$c/WHERE$n.TXT" 2>/dev/null)"
  screen_text "$c/D$n/SCREEN.DAT" > "$WORK/screen$n"
  screen=$(sed -n '5,29p' "$WORK/screen$n" | sed 's/^|//; s/ *|$//'; echo '(end)')
  expect_equal "$what: the screen, row by row" "$usage" "$screen"
done
expect_equal "no file created or changed, in any folder" "$before" "$(snapshot)"
expect_equal "another tail: status 0" exact "$(tr -d '\r ' < "$c/ELTAIL.TXT" 2>/dev/null)"
script_file "$WORK/expected" 'C:\BOARDT' 2400 30 'C:\TAIL' STARTBBS.BAT
expect_same_file "another tail: the launch as always" "$WORK/expected" "$c/BOARDT/OUTPOST.BAT"
expect_equal "another tail: the board's directory current" 'C:\BOARDT' "$(tr -d '\r' < "$c/WHERETL.TXT" 2>/dev/null)"
finish
