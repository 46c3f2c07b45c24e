#!/usr/bin/env bash
# Boards on two drives in DOSBox: two host folders mounted as C: and D:. The
# calling batch runs OUTPOST and then OUTPOST.BAT from the main board's
# folder; the script must start the second board in its own folder on its own
# drive, find itself again through "outpost", and end in the main board's
# folder running its calling batch. One case a row, all at once.
source "$(dirname "$0")/../dosboxx/cases.sh"

# name | main board | second board (the start is the main board's folder)
cases=(
  "c_to_d|C:\\HALBERD|D:\\HALBERD2"
  "d_to_c|D:\\HALBERD|C:\\HALBERD2"
  "both_on_c|C:\\HALBERD|C:\\HALBERD2"
  "both_on_d|D:\\HALBERD|D:\\HALBERD2"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  two_drive_case "$(new_case "$name")" "$main" "$board"
  run_dosbox_case "$WORK/$name" &
done
wait

for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  expect_dosbox_ran "$WORK/$name"
  expect_two_drive_case "$name" "$main" "$board"
done

if [ -n "${SHOW:-}" ]; then
  echo "--- OUTPOST.BAT for a main board on C: and a second board on D:"
  tr -d '\r' < "$WORK/c_to_d/d/HALBERD2/OUTPOST.BAT"
fi
finish
