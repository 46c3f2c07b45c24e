#!/usr/bin/env bash
# OUTPOST.COM in the memory DOSBox gives it: HOLDMEM.COM leaves N paragraphs
# as the largest free block and runs OUTPOST.COM in it. A paragraph short of
# the least memory the image states (its link map), the launch is refused
# with its line and status 7 and nothing is written; with 64 paragraphs more
# (room for DOS's copy of the environment, which comes out of them too), it
# runs and writes its script.
source "$(dirname "$0")/../dosboxx/cases.sh"
source "$(dirname "$0")/../expected/memory_cases.sh"
cases=("${MEMORY_CASES[@]}")
for row in "${cases[@]}"; do
  IFS='|' read -r name paragraphs status <<< "$row"
  c=$(new_case "$name")/c
  mkdir -p "$c/MAIN" "$c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$c/MAIN/"
  cp "$BUILD/SCRDUMP.COM" "$BUILD/HOLDMEM.COM" "$c/"
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
  drop_file 2400 30 19 > "$c/MAIN/door.sys"
  printf 'ECHO an earlier caller\r\n' > "$c/BOARD/OUTPOST.BAT"
  errorlevel_check "$status" 'C:\EL.TXT' el
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "C:\\HOLDMEM $paragraphs" "${EL_LINES[@]}" "cd \\" "SCRDUMP"
  run_dosbox_case "$WORK/$name" &
done
wait

for row in "${cases[@]}"; do
  IFS='|' read -r name paragraphs status <<< "$row"
  c="$WORK/$name/c"
  expect_equal "$name ($paragraphs paragraphs): status" "$status" "$(file_text "$c/EL.TXT")"
  expect_file_bytes "$name: OUTPOST.CFG is untouched" "$c/MAIN/OUTPOST.CFG" 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n'
  refused=no
  screen_text "$c/SCREEN.DAT" 2> /dev/null | grep -q "OUTPOST needs more free memory\." && refused=yes
  if [ "$status" == 7 ]; then
    expect_equal "$name: the refusal on screen" yes "$refused"
    expect_file_bytes "$name: the earlier script kept" "$c/BOARD/OUTPOST.BAT" 'ECHO an earlier caller\r\n'
  else
    expect_equal "$name: no refusal on screen" no "$refused"
    script_file "$WORK/$name.expected" 'C:\BOARD' 2400 30 'C:\MAIN' BACK.BAT
    expect_same_file "$name: the script" "$WORK/$name.expected" "$c/BOARD/OUTPOST.BAT"
  fi
done
finish
