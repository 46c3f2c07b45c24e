#!/usr/bin/env bash
# Launch runs that fail on FreeDOS: the report on screen (read from video
# memory), the status IF ERRORLEVEL sees, and what stays on the disk. All on
# the boot floppy A:, main board A:\MAIN, one qemu a case, all at once.
source "$(dirname "$0")/lib.sh"
free_bytes() { mdir -i "$1" ::/ | awk '/bytes free/ {gsub(/[^0-9]/, "", $0); print}'; }

# name | door.sys lines (0: none) | second board in OUTPOST.CFG | error | location
cases=(
  "no_door|0|A:\\BOARD|53|350"
  "short_door|18|A:\\BOARD|62|380"
  "no_board|19|A:\\NOSUCH|76|400"
  "no_drive|19|Q:\\BOARD|76|400"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name lines board number location <<< "$row"
  errorlevel_check "$number" COM1 el
  dir=$(new_freedos_case "$name" "A:" "CD \\MAIN" "OUTPOST" "${EL_LINES[@]}" "${END_LINES[@]}")
  printf 'A:\\MAIN\r\n%s\r\nBACK.BAT\r\n' "$board" > "$dir/OUTPOST.CFG"
  [ "$lines" -gt 0 ] && drop_file 2400 30 "$lines" > "$dir/DOOR.SYS"
  put "$dir" 'A:\MAIN' "$BUILD/OUTPOST.COM" "$dir/OUTPOST.CFG" $([ "$lines" -gt 0 ] && echo "$dir/DOOR.SYS")
  echo old > "$dir/OUTPOST.BAT"
  put "$dir" 'A:\BOARD' "$dir/OUTPOST.BAT"
done

# Disks that fill while the script is written. full_none: no cluster left,
# so the first write comes back short. full_late: 1024 bytes left (a cluster
# of FreeDOS's floppy, two of MS-DOS's) and long values (speed, minutes, main
# folder and caller of 200, 200, 254 and 254 bytes), so the first 1024 bytes
# end inside the caller's line, the last item. FreeDOS writes what fits of
# that last write; MS-DOS writes none of a write that does not fit whole.
speed=$(printf '1%.0s' $(seq 200)); minutes=$(printf '2%.0s' $(seq 200))
main_dir="A:\\$(printf 'X%.0s' $(seq 251))"; caller=$(printf 'C%.0s' $(seq 254))
errorlevel_check 61 COM1 el
for name in full_none full_late; do
  dir=$(new_freedos_case "$name" "A:" "CD \\MAIN" "OUTPOST" "A:" "CD \\MAIN" "${EL_LINES[@]}" "${END_LINES[@]}")
  printf '%s\r\nA:\\BOARD\r\n%s\r\n' "$main_dir" "$caller" > "$dir/OUTPOST.CFG"
  drop_file "$speed" "$minutes" 19 > "$dir/DOOR.SYS"
  put "$dir" 'A:\MAIN' "$BUILD/OUTPOST.COM" "$dir/OUTPOST.CFG" "$dir/DOOR.SYS"
  mmd -i "$dir/A.IMG" ::/BOARD
  left=0; [ $name == full_late ] && left=1024
  head -c "$(($(free_bytes "$dir/A.IMG") - left))" /dev/zero > "$dir/FILLER"
  mcopy -i "$dir/A.IMG" "$dir/FILLER" ::/FILLER
  expect_equal "$name: bytes free" $left "$(free_bytes "$dir/A.IMG")"
done
script_file "$WORK/expected.bat" 'A:\BOARD' "$speed" "$minutes" "$main_dir" "$caller"
caller_at=$(head -n 13 "$WORK/expected.bat" | wc -c)
[ "$caller_at" -lt 1024 ] && [ $((caller_at + 254)) -gt 1024 ] && pass || fail "full_late: the caller's line holds byte 1024 ($caller_at)"

run_freedos_cases -- no_door short_door no_board no_drive full_none full_late

for row in "${cases[@]}" "full_none|19|A:\\BOARD|61|430" "full_late|19|A:\\BOARD|61|740"; do
  IFS='|' read -r name lines board number location <<< "$row"
  expect_equal "$name: COM1 (ERRORLEVEL)" "$(printf 'boot\n%s\nend' "$number")" "$(serial "$name")"
  expect_report "$name" "$WORK/$name/run/SCREEN.DAT" "$(report_row "$number" "$location")"
done
for name in no_door short_door no_board no_drive; do
  taken "$WORK/$name" 'A:\BOARD\OUTPOST.BAT' "$WORK/$name.bat"
  expect_equal "$name: the old script is untouched" old "$(cat "$WORK/$name.bat")"
done

for name in full_none full_late; do
  size=0; [ $name == full_late ] && { size=1024; dos_is msdos && size=$caller_at; }
  head -c $size "$WORK/expected.bat" > "$WORK/$name.expected"
  taken "$WORK/$name" 'A:\BOARD\OUTPOST.BAT' "$WORK/$name.bat"
  expect_same_file "$name: the script keeps what fitted" "$WORK/$name.expected" "$WORK/$name.bat"
  fsck.fat -n "$WORK/$name/run/A.IMG" > /dev/null && pass || fail "$name: the floppy is sound afterwards"
done
finish
