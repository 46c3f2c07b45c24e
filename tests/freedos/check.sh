#!/usr/bin/env bash
# OUTPOST /CHECK on FreeDOS, started in the main board's folder on C: as the
# hand-over batch file would: on a sound install it shows the three values of
# OUTPOST.CFG, ends with "No trap found." and status 0; with OUTPOST.COM in
# the second board's folder (OUTPOST.BAT's line "outpost" would start it) it
# names that file on a "Trap:" line and ends with status 1. The disk is the
# same, byte for byte, after either.
source "$(dirname "$0")/lib.sh"

# name | files put into C:\BOARD beside BBS.COM | status
cases=(
  "sound||0"
  "trap|OUTPOST.COM|1"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name extra status <<< "$row"
  errorlevel_check "$status" COM1 el
  dir=$(new_freedos_case "$name" "C:" "CD \\MAIN" "OUTPOST /CHECK" "${EL_LINES[@]}" "${END_LINES[@]}")
  put_tools "$dir"
  mkdir -p "$dir/c/MAIN" "$dir/c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$dir/c/MAIN/"
  cp "$BUILD/BBS.COM" "$dir/c/BOARD/"
  [ -n "$extra" ] && cp "$BUILD/$extra" "$dir/c/BOARD/"
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nSTARTBBS.BAT\r\n' > "$dir/c/MAIN/OUTPOST.CFG"
  drop_file 38400 45 19 > "$dir/c/MAIN/DOOR.SYS"
  dos_batch "$dir/c/MAIN/STARTBBS.BAT" "@ECHO OFF" "C:" "CD \\MAIN" "BBS"
  dos_batch "$dir/c/MAIN/HANDOVER.BAT" "@ECHO OFF" "OUTPOST" "IF ERRORLEVEL 1 GOTO failed" "OUTPOST.BAT" ":failed" \
    "C:" "CD \\MAIN" "STARTBBS.BAT"
  hard_disk "$dir" C
  put_tree "$dir" C
done
run_freedos_cases -- sound trap

for row in "${cases[@]}"; do
  IFS='|' read -r name extra status <<< "$row"
  expect_equal "$name: COM1 (ERRORLEVEL)" "$(printf 'boot\n%s\nend' "$status")" "$(serial "$name")"
  screen_text "$WORK/$name/run/SCREEN.DAT" | sed -n '5,29p' | sed 's/^|//; s/ *|$//' > "$WORK/$name.rows"
  for value in 'C:\MAIN' 'C:\BOARD' 'STARTBBS.BAT'; do
    grep -q -F "$value" "$WORK/$name.rows" && pass || fail "$name: the value $value on screen"
  done
  cmp -s "$WORK/$name/C.IMG" "$WORK/$name/run/C.IMG" && pass || fail "$name: the disk changed"
done
expect_equal "sound: the last line" "No trap found." "$(grep -a . "$WORK/sound.rows" | tail -1)"
expect_equal "sound: no trap line" "" "$(grep -a '^Trap:' "$WORK/sound.rows")"
trap_line=$(grep -a '^Trap:' "$WORK/trap.rows")
expect_equal "trap: one trap line" 1 "$(grep -a -c '^Trap:' "$WORK/trap.rows")"
[[ $trap_line == *OUTPOST.COM* ]] && pass || fail "trap: the trap line names OUTPOST.COM: [$trap_line]"
expect_equal "trap: no all-clear" "" "$(grep -a -F 'No trap found.' "$WORK/trap.rows")"
if [ -n "${SHOW:-}" ]; then cat "$WORK/sound.rows" "$WORK/trap.rows"; fi
finish
