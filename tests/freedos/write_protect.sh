#!/usr/bin/env bash
# A write-protected floppy on FreeDOS: the kernel meets a real write-protect
# error and calls the program's own int 24h handler (the kernel's would ask
# "Abort, Retry, Ignore, Fail?" and wait: the case would never end). OUTPOST
# reports it as 70 where the first write is asked for: the script's create in
# a launch, the probe of OUTPOST.CFG in a setup run. The disk stays as it was.
source "$(dirname "$0")/lib.sh"

# name | files in A:\MAIN | error | location
cases=(
  "launch|OUTPOST.CFG DOOR.SYS|70|420"
  "setup||70|10"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name files number location <<< "$row"
  errorlevel_check "$number" COM1 el
  # No disk reset at the end: DOS would try the refused writes again.
  dir=$(new_freedos_case "$name" "A:" "CD \\MAIN" "OUTPOST" "${EL_LINES[@]}" "ECHO end> COM1" "PAUSE > NUL")
  printf 'A:\\MAIN\r\nA:\\BOARD\r\nBACK.BAT\r\n' > "$dir/OUTPOST.CFG"
  drop_file 2400 30 19 > "$dir/DOOR.SYS"
  put "$dir" 'A:\MAIN' "$BUILD/OUTPOST.COM" $(for file in $files; do echo "$dir/$file"; done)
  echo old > "$dir/OUTPOST.BAT"
  put "$dir" 'A:\BOARD' "$dir/OUTPOST.BAT"
done
run_freedos_cases --readonly -- launch setup

for row in "${cases[@]}"; do
  IFS='|' read -r name files number location <<< "$row"
  expect_equal "$name: COM1 (ERRORLEVEL)" "$(printf 'boot\n%s\nend' "$number")" "$(serial "$name")"
  expect_report "$name" "$WORK/$name/run/SCREEN.DAT" "$(report_row "$number" "$location")"
  screen_text "$WORK/$name/run/SCREEN.DAT" > "$WORK/$name.screen"
  expect_equal "$name: no question from the kernel's handler" "" "$(grep -a -i 'abort\|retry' "$WORK/$name.screen")"
  cmp -s "$WORK/$name/A.IMG" "$WORK/$name/run/A.IMG" && pass || fail "$name: the floppy changed"
done
finish
