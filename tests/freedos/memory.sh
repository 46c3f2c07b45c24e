#!/usr/bin/env bash
# OUTPOST.COM in the memory the FreeDOS kernel gives it: HOLDMEM.COM leaves N
# paragraphs as the largest free block and runs OUTPOST.COM in it. A
# paragraph short of the least memory the image states (its link map), the
# launch is refused with its line and status 7, and nothing is written; with
# 64 paragraphs more (room for DOS's copy of the environment, which comes out
# of them too), the launch runs and writes its script.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../expected/memory_cases.sh"
cases=("${MEMORY_CASES[@]}")
for row in "${cases[@]}"; do
  IFS='|' read -r name paragraphs status <<< "$row"
  errorlevel_check "$status" COM1 el
  dir=$(new_freedos_case "$name" "A:" "CD \\MAIN" "A:\\HOLDMEM $paragraphs" "${EL_LINES[@]}" "${END_LINES[@]}")
  mcopy -o -i "$dir/A.IMG" "$BUILD/HOLDMEM.COM" ::/
  printf 'A:\\MAIN\r\nA:\\BOARD\r\nBACK.BAT\r\n' > "$dir/OUTPOST.CFG"
  drop_file 2400 30 19 > "$dir/DOOR.SYS"
  put "$dir" 'A:\MAIN' "$BUILD/OUTPOST.COM" "$dir/OUTPOST.CFG" "$dir/DOOR.SYS"
  echo old > "$dir/OUTPOST.BAT"
  put "$dir" 'A:\BOARD' "$dir/OUTPOST.BAT"
done
run_freedos_cases -- short enough

for row in "${cases[@]}"; do
  IFS='|' read -r name paragraphs status <<< "$row"
  expect_equal "$name ($paragraphs paragraphs): COM1 (ERRORLEVEL)" "$(printf 'boot\n%s\nend' "$status")" "$(serial "$name")"
  taken "$WORK/$name" 'A:\BOARD\OUTPOST.BAT' "$WORK/$name.bat"
  taken "$WORK/$name" 'A:\MAIN\OUTPOST.CFG' "$WORK/$name.cfg"
  expect_same_file "$name: OUTPOST.CFG is untouched" "$WORK/$name/OUTPOST.CFG" "$WORK/$name.cfg"
  refused=no
  screen_text "$WORK/$name/run/SCREEN.DAT" 2> /dev/null | grep -q "OUTPOST needs more free memory\." && refused=yes
  if [ "$status" == 7 ]; then
    expect_equal "$name: the refusal on screen" yes "$refused"
    expect_equal "$name: the old script is untouched" old "$(cat "$WORK/$name.bat")"
  else
    expect_equal "$name: no refusal on screen" no "$refused"
    script_file "$WORK/$name.expected" 'A:\BOARD' 2400 30 'A:\MAIN' BACK.BAT
    expect_same_file "$name: the script" "$WORK/$name.expected" "$WORK/$name.bat"
  fi
done
finish
