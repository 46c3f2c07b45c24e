#!/usr/bin/env bash
# The whole hand-over on FreeDOS: boards on hard disks C: and D: (one
# partitioned FAT16 image each), the tree of the DOSBox two-drive cases put on
# the disks. The calling batch runs OUTPOST and OUTPOST.BAT from the main
# board's folder; the script starts the stand-in BBS.COM in the second board's
# folder on its drive, loops back through "outpost" until the board leaves
# endbbs, and ends in the main board's folder running its start batch file.
source "$(dirname "$0")/lib.sh"

# name | main board | second board (the start is the main board's folder)
cases=(
  "both_on_c|C:\\HALBERD|C:\\HALBERD2"
  "c_to_d|C:\\HALBERD|D:\\HALBERD2"
  "d_to_c|D:\\HALBERD|C:\\HALBERD2"
  "both_on_d|D:\\HALBERD|D:\\HALBERD2"
)

names=()
for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  dir=$(new_freedos_case "$name" "C:" "CALL RUN.BAT" "${END_LINES[@]}")
  two_drive_case "$dir" "$main" "$board"
  for drive in C D; do
    hard_disk "$dir" "$drive"
    put_tree "$dir" "$drive"
  done
  names+=("$name")
done
run_freedos_cases -- "${names[@]}"

for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  dir="$WORK/$name"
  # The drives as the run left them, where expect_two_drive_case looks.
  for drive in c d; do
    rm -rf "${dir:?}/$drive"; mkdir "$dir/$drive"
    RUN=1 mcopy -s -n -i "$(RUN=1 image_of "$dir" "$drive")" ::/ "$dir/$drive/"
  done
  expect_two_drive_case "$name" "$main" "$board"
  expect_equal "$name: COM1" "$(printf 'boot\nend')" "$(serial "$name")"
done

if [ -n "${SHOW:-}" ]; then
  echo "--- OUTPOST.BAT for a main board on D: and a second board on C:"
  tr -d '\r' < "$WORK/d_to_c/c/HALBERD2/OUTPOST.BAT"
fi
finish
