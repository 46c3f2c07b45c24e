#!/usr/bin/env bash
# Boards on two drives in DOSBox: two host folders mounted as C: and D:. The
# calling batch runs OUTPOST and then OUTPOST.BAT from the main board's
# folder; the script must start the second board in its own folder on its own
# drive, find itself again through "outpost", and end in the main board's
# folder running its calling batch. One case a row, all at once.
source "$(dirname "$0")/../dosboxx/cases.sh"

# drive_of PATH START: the drive letter PATH names, or START's.
drive_of() {
  if [ "${1:1:1}" == ":" ]; then echo "${1:0:1}" | tr a-z A-Z; else echo "$2"; fi
}

# expected_script OUT BOARD SPEED MINUTES MAIN CALLER START-DRIVE: the 14
# lines, with the board's drive after line 6 when it is not the start's, and
# the main board's drive before its CD when it is not the board's.
expected_script() {
  local board_drive main_drive lines
  board_drive=$(drive_of "$2" "$7"); main_drive=$(drive_of "$5" "$board_drive")
  lines=("ECHO OFF" "cd $2" "if exist door.bat del door.bat" "if exist event.bat del event.bat"
    "if exist endbbs del endbbs" "CD $2")
  [ "$board_drive" != "$7" ] && lines+=("$board_drive:")
  lines+=("BBS /V /F$3 /T$4" "if exist door.bat door" "if exist event.bat event" "if exist endbbs goto end"
    "outpost" ":end")
  [ "$main_drive" != "$board_drive" ] && lines+=("$main_drive:")
  lines+=("CD $5" "$6")
  printf '%s\r\n' "${lines[@]}" > "$1"
}

# name | main board | second board (the start is the main board's folder)
cases=(
  "c_to_d|C:\\HALBERD|D:\\HALBERD2"
  "d_to_c|D:\\HALBERD|C:\\HALBERD2"
  "both_on_c|C:\\HALBERD|C:\\HALBERD2"
  "both_on_d|D:\\HALBERD|D:\\HALBERD2"
)

# folder_of CASE DOS-PATH: the host folder of a path on drive C: or D:.
folder_of() {
  local drive rest
  drive=$(echo "${2:0:1}" | tr A-Z a-z); rest=${2:3}
  echo "$1/$drive/$rest"
}

for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  dir=$(new_case "$name"); mkdir -p "$dir/d"
  main_folder=$(folder_of "$dir" "$main"); board_folder=$(folder_of "$dir" "$board")
  mkdir -p "$main_folder" "$board_folder"
  cp "$BUILD/OUTPOST.COM" "$main_folder/"
  cp "$BUILD/BBS.COM" "$board_folder/"
  printf '%s\r\n%s\r\nBACK.BAT\r\n' "$main" "$board" > "$main_folder/OUTPOST.CFG"
  drop_file 38400 45 31 > "$main_folder/door.sys"
  echo stale > "$board_folder/DOOR.BAT"
  dos_batch "$main_folder/CALLING.BAT" "OUTPOST" "OUTPOST.BAT"
  # The main board's calling batch: where control came back to.
  dos_batch "$main_folder/BACK.BAT" "@echo off" "echo back> C:\\BACK.TXT" "cd> C:\\WHERE.TXT"
  dos_batch "$dir/c/RUN.BAT" "@echo off" "${main:0:2}" "cd ${main:2}" "CALLING.BAT"
  run_dosbox_case "$dir" &
done
wait

for row in "${cases[@]}"; do
  IFS='|' read -r name main board <<< "$row"
  dir="$WORK/$name"
  main_folder=$(folder_of "$dir" "$main"); board_folder=$(folder_of "$dir" "$board")
  expected_script "$WORK/$name.bat" "$board" 38400 45 "$main" BACK.BAT "${main:0:1}"
  expect_same_file "$name: the script, in the second board's folder" "$WORK/$name.bat" "$board_folder/OUTPOST.BAT"
  [ "$board_folder" != "$main_folder" ] && expect_no_file "$name: no script in the main board's folder" "$main_folder/OUTPOST.BAT"
  expect_equal "$name: the board started twice (the loop found the script again)" \
    "$(printf 'tail=[ /V /F38400 /T45] door.bat=0 event.bat=0 endbbs=%s\n' 0 0)" "$(file_text "$board_folder/BBSLOG.TXT")"
  expect_equal "$name: both times on its drive, in its folder" "$(printf '%s\n%s' "$board" "$board")" \
    "$(file_text "$board_folder/BBSDIR.TXT")"
  expect_no_file "$name: door.bat deleted in the board's folder" "$board_folder/DOOR.BAT"
  expect_equal "$name: back in the main board's calling batch" back "$(file_text "$dir/c/BACK.TXT")"
  expect_equal "$name: in the main board's folder" "$main" "$(file_text "$dir/c/WHERE.TXT")"
done

if [ -n "${SHOW:-}" ]; then
  echo "--- OUTPOST.BAT for a main board on C: and a second board on D:"
  tr -d '\r' < "$WORK/c_to_d/d/HALBERD2/OUTPOST.BAT"
fi
finish
