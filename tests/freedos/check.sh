#!/usr/bin/env bash
# OUTPOST /CHECK on the real DOS (FreeDOS or MS-DOS), started in the main
# board's folder on C: as the hand-over batch file would, with the DOS's own
# environment (FreeDOS: PATH=.; MS-DOS: PATH= empty): each
# install below gives its status and, on the real screen, its last line or
# its trap line, and the disk is the same, byte for byte, after it. The
# main board C:\MAIN has OUTPOST.COM and a BBS.COM of its own; the second
# board C:\BOARD its BBS.COM.
source "$(dirname "$0")/lib.sh"

# name | shell lines on the case's folder $dir before the disk is made | after it ($image: C:) | status | line
cases=(
  "sound|:|:|0|No trap found."
  "trap|cp \$BUILD/OUTPOST.COM \$dir/c/BOARD/|:|1|Trap: in the board: C:\\BOARD\\OUTPOST.COM"
  # PATH=. means the folder current at the BBS line: the second board's, not the main board's.
  "pathdot|rm \$dir/c/BOARD/BBS.COM|:|1|Trap: no BBS program for C:\\BOARD"
  # CD C: alone moves nowhere in FreeCOM (DOSBox's own CD takes it too, so it is proven here and on the fake).
  "cdc|cfg C: C:\\\\BOARD STARTBBS.BAT|:|1|Trap: way back goes to C:\\BOARD"
  "callhand|dos_batch \$dir/c/MAIN/STARTBBS.BAT 'CALL HANDOVER' BBS|:|1|Trap: runs OUTPOST: C:\\MAIN\\HANDOVER.BAT"
  # The read-only attribute, which FreeDOS keeps and enforces (DOSBox keeps none on a folder mount).
  "readonly|echo old > \$dir/c/BOARD/OUTPOST.BAT|mattrib -i \$image +r ::/BOARD/OUTPOST.BAT|1|Trap: OUTPOST.BAT read-only in C:\\BOARD"
  "folder|mkdir \$dir/c/BOARD/OUTPOST.BAT|:|1|Trap: OUTPOST.BAT is a folder in C:\\BOARD"
  # A second answer of a drive alone: DOS's own change of folder refuses it on FreeDOS and MS-DOS, not in DOSBox.
  "drivealone|cfg C:\\\\MAIN C: STARTBBS.BAT|:|1|Trap: no folder C:"
)
names=()
for row in "${cases[@]}"; do
  IFS='|' read -r name before after status line <<< "$row"
  names+=("$name")
  errorlevel_check "$status" COM1 el
  dir=$(new_freedos_case "$name" "C:" "CD \\MAIN" "OUTPOST /CHECK" "${EL_LINES[@]}" "${END_LINES[@]}")
  mkdir -p "$dir/c/MAIN" "$dir/c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$BUILD/BBS.COM" "$dir/c/MAIN/"
  cp "$BUILD/BBS.COM" "$dir/c/BOARD/"
  cfg() { printf '%s\r\n%s\r\n%s\r\n' "$1" "$2" "$3" > "$dir/c/MAIN/OUTPOST.CFG"; }
  cfg 'C:\MAIN' 'C:\BOARD' STARTBBS.BAT
  drop_file 38400 45 19 > "$dir/c/MAIN/DOOR.SYS"
  dos_batch "$dir/c/MAIN/STARTBBS.BAT" "@ECHO OFF" "C:" "CD \\MAIN" "BBS"
  dos_batch "$dir/c/MAIN/HANDOVER.BAT" "@ECHO OFF" "C:" "CD \\MAIN" "OUTPOST" "IF ERRORLEVEL 1 GOTO failed" \
    "OUTPOST.BAT" ":failed" "C:" "CD \\MAIN" "STARTBBS.BAT"
  eval "$before"
  hard_disk "$dir" C
  put_tree "$dir" C
  image=$(image_of "$dir" C)
  eval "$after"
done

# The interpreter's rules the check follows, seen in FreeCOM itself: each
# batch file says on COM1 that it ran. A relative PATH entry is taken from the
# folder current when the line runs; a trailing backslash and an empty entry
# are passed over; a name with a folder of its own is not looked for along
# the PATH; CD C: changes nothing, CD\T is CD \T; CALL finds a batch file
# along the PATH and comes back; a batch file run by name from a CALLed one
# takes its place, so control goes back to the CALLer. And DOS's own change
# of folder (3Bh) takes a drive alone: a launch with the second answer C:
# succeeds and stays in the main board's folder. MS-DOS's COMMAND.COM follows
# the same rules, but its kernel refuses the drive alone with 3: the launch
# fails (76 at 400).
dir=$(new_freedos_case rules "C:" "CD \\" \
  "PATH BIN" "CD \\B" "CALL X" "ECHO after X> COM1" \
  "PATH C:\\T\\" "CALL Y" \
  "PATH ;C:\\T" "CALL W" \
  "PATH C:\\T" "CD \\" "CALL SUB\\Z" "ECHO after SUB\\Z> COM1" \
  "CD \\B" "CD C:" "CD > COM1" \
  "CALL Y" "ECHO after CALL Y> COM1" \
  "CD\\T" "CD > COM1" \
  "CD \\M" "OUTPOST" "IF ERRORLEVEL 1 ECHO launch failed> COM1" "CD > COM1" \
  "CALL C:\\T\\V" "ECHO after V> COM1" \
  "${END_LINES[@]}")
mkdir -p "$dir/c/B/BIN" "$dir/c/T/SUB" "$dir/c/M"
dos_batch "$dir/c/B/BIN/X.BAT" "ECHO X from C:\\B\\BIN> COM1"
dos_batch "$dir/c/T/Y.BAT" "ECHO Y from C:\\T> COM1"
dos_batch "$dir/c/T/W.BAT" "ECHO W from C:\\T> COM1"
dos_batch "$dir/c/T/SUB/Z.BAT" "ECHO Z from C:\\T\\SUB> COM1"
dos_batch "$dir/c/T/V.BAT" "ECHO V> COM1" "U" "ECHO V after U> COM1"
dos_batch "$dir/c/T/U.BAT" "ECHO U> COM1"
cp "$BUILD/OUTPOST.COM" "$dir/c/M/"
printf 'C:\\M\r\nC:\r\nSTARTBBS.BAT\r\n' > "$dir/c/M/OUTPOST.CFG"
drop_file 38400 45 19 > "$dir/c/M/DOOR.SYS"
hard_disk "$dir" C
put_tree "$dir" C

# Four qemus at a time.
run_freedos_cases -- "${names[@]:0:4}"
run_freedos_cases -- "${names[@]:4}" rules
launch=(); dos_is msdos && launch=("launch failed")
expected=("boot" "X from C:\\B\\BIN" "after X" "Y from C:\\T" "W from C:\\T" "after SUB\\Z" "C:\\B" "Y from C:\\T"
          "after CALL Y" "C:\\T" "${launch[@]}" "C:\\M" "V" "U" "after V" "end")
expect_equal "$DOS_NAME's rules, as the check follows them" "$(printf '%s\n' "${expected[@]}")" "$(serial rules)"

for row in "${cases[@]}"; do
  IFS='|' read -r name before after status line <<< "$row"
  expect_equal "$name: COM1 (ERRORLEVEL)" "$(printf 'boot\n%s\nend' "$status")" "$(serial "$name")"
  screen_text "$WORK/$name/run/SCREEN.DAT" | sed -n '5,29p' | sed 's/^|//; s/ *|$//' > "$WORK/$name.rows"
  grep -q -x -F 'Start batch:  STARTBBS.BAT' "$WORK/$name.rows" && pass || fail "$name: the third value on screen"
  cmp -s "$WORK/$name/C.IMG" "$WORK/$name/run/C.IMG" && pass || fail "$name: the disk changed"
  if [ "$status" == 0 ]; then
    expect_equal "$name: the last line" "$line" "$(grep -a . "$WORK/$name.rows" | tail -1)"
    expect_equal "$name: no trap line" "" "$(grep -a '^Trap:' "$WORK/$name.rows")"
  else
    grep -a -q -x -F -- "$line" "$WORK/$name.rows" && pass || fail "$name: no line [$line] in: $(grep -a '^Trap:' "$WORK/$name.rows")"
    expect_equal "$name: no all-clear" "" "$(grep -a -F 'No trap found.' "$WORK/$name.rows")"
  fi
  if [ -n "${SHOW:-}" ]; then cat "$WORK/$name.rows"; fi
done
finish
