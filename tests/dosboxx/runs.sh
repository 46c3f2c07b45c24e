#!/usr/bin/env bash
# OUTPOST.COM in DOSBox-X, the second DOS: the whole hand-over, boards on two
# drives, a drop-file value that would add a command, the report of a missing
# door.sys, a disk with no free cluster (which DOSBox 0.74 cannot give: it
# writes over the root directory), read-only disks, and CPUs before the 386.
# Every case is set up first, then all run at once, then checked.
source "$(dirname "$0")/lib.sh"
export MTOOLS_SKIP_CHECK=1

# board_tree C-FOLDER: C:\MAIN with OUTPOST.COM, its config and door.sys, and
# C:\BOARD with the stand-in board.
board_tree() {
  mkdir -p "$1/MAIN" "$1/BOARD"
  cp "$BUILD/OUTPOST.COM" "$1/MAIN/"
  cp "$BUILD/BBS.COM" "$1/BOARD/"
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$1/MAIN/OUTPOST.CFG"
  drop_file 38400 45 52 > "$1/MAIN/door.sys"
}

# --- the hand-over: the calling batch, the script, the board twice, back.
c=$(new_case hand_over)/c
board_tree "$c"
echo stale > "$c/BOARD/DOOR.BAT"; echo stale > "$c/BOARD/EVENT.BAT"; echo stale > "$c/BOARD/ENDBBS"
dos_batch "$c/MAIN/CALLING.BAT" "OUTPOST" "OUTPOST.BAT"
dos_batch "$c/MAIN/BACK.BAT" "@echo off" "echo back in the main board> C:\\BACK.TXT" "cd> C:\\WHERE.TXT"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "CALLING.BAT"

# --- no door.sys: the report on screen, its status, no script.
c=$(new_case no_door)/c
board_tree "$c"
rm "$c/MAIN/door.sys"
cp "$BUILD/SCRDUMP.COM" "$c/"
errorlevel_check 53 'C:\EL.TXT' el
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "${EL_LINES[@]}" "cd \\" "SCRDUMP"

# --- a 1.44 MB image with no free cluster: the first write of the script
# comes back short.
free_bytes() { mdir -i "$1" ::/ | awk '/bytes free/ {gsub(/[^0-9]/, "", $0); print}'; }
full=$(new_case full_disk)
mkfs.fat -C "$full/board.img" 1440 > /dev/null
mmd -i "$full/board.img" ::/MAIN ::/BOARD
printf 'A:\\MAIN\r\nA:\\BOARD\r\nBACK.BAT\r\n' > "$WORK/OUTPOST.CFG"
drop_file 38400 45 31 > "$WORK/DOOR.SYS"
mcopy -i "$full/board.img" "$BUILD/OUTPOST.COM" "$WORK/OUTPOST.CFG" "$WORK/DOOR.SYS" ::/MAIN/
head -c "$(free_bytes "$full/board.img")" /dev/zero > "$WORK/FILLER"
mcopy -i "$full/board.img" "$WORK/FILLER" ::/FILLER
expect_equal "the image has no free cluster" 0 "$(free_bytes "$full/board.img")"
cp "$BUILD/SCRDUMP.COM" "$full/c/"
errorlevel_check 61 'C:\EL.TXT' el
dos_batch "$full/c/RUN.BAT" "@echo off" "a:" "cd \\MAIN" "OUTPOST" "c:" "${EL_LINES[@]}" "SCRDUMP"
printf '[autoexec]\nmount c c\nimgmount a img/board.img -t floppy\n' > "$full.conf"

# --- read-only disks: an image mounted -ro, and a folder mounted -ro as D:.
ro=$(new_case read_only_image)
mkfs.fat -C "$ro/board.img" 1440 > /dev/null
mmd -i "$ro/board.img" ::/MAIN ::/BOARD
echo old > "$WORK/OUTPOST.BAT"
mcopy -i "$ro/board.img" "$BUILD/OUTPOST.COM" "$WORK/OUTPOST.CFG" "$WORK/DOOR.SYS" ::/MAIN/
mcopy -i "$ro/board.img" "$WORK/OUTPOST.BAT" ::/BOARD/
cp "$ro/board.img" "$WORK/read_only.img"
cp "$BUILD/SCRDUMP.COM" "$ro/c/"
errorlevel_check 51 'C:\EL.TXT' el
dos_batch "$ro/c/RUN.BAT" "@echo off" "a:" "cd \\MAIN" "OUTPOST" "c:" "${EL_LINES[@]}" "SCRDUMP"
printf '[autoexec]\nmount c c\nimgmount a img/board.img -t floppy -ro\n' > "$ro.conf"

rod=$(new_case read_only_folder)
mkdir -p "$rod/d"
board_tree "$rod/d"
printf 'D:\\MAIN\r\nD:\\BOARD\r\nBACK.BAT\r\n' > "$rod/d/MAIN/OUTPOST.CFG"
echo old > "$rod/d/BOARD/OUTPOST.BAT"
cp -a "$rod/d" "$WORK/read_only_folder.before"
cp "$BUILD/SCRDUMP.COM" "$rod/c/"
errorlevel_check 75 'C:\EL.TXT' el
dos_batch "$rod/c/RUN.BAT" "@echo off" "d:" "cd \\MAIN" "OUTPOST" "c:" "${EL_LINES[@]}" "SCRDUMP"
printf '[autoexec]\nmount c c\nmount d d -ro\n' > "$rod.conf"

# --- CPUs: before the 386 one line and status 80, nothing touched (a first
# run would create OUTPOST.CFG); on a 386 a normal launch run.
cpus=(8086 80186 286)
for cpu in "${cpus[@]}"; do
  c=$(new_case "cpu_$cpu")/c
  mkdir -p "$c/MAIN"
  cp "$BUILD/OUTPOST.COM" "$c/MAIN/"
  errorlevel_check 80 'C:\EL.TXT' el
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "${EL_LINES[@]}"
  printf '[cpu]\ncputype=%s\ncore=normal\n' "$cpu" > "$WORK/cpu_$cpu.conf"
done
c=$(new_case cpu_386)/c
board_tree "$c"
errorlevel_check 0 'C:\EL.TXT' el
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "${EL_LINES[@]}"
printf '[cpu]\ncputype=386\n' > "$WORK/cpu_386.conf"

# --- boards on two drives, both ways round (tests/dosbox/two_drives.sh in
# DOSBox 0.74 has the same rows).
two_drive_case "$(new_case c_to_d)" 'C:\HALBERD' 'D:\HALBERD2'
two_drive_case "$(new_case d_to_c)" 'D:\HALBERD' 'C:\HALBERD2'

# --- a drop-file value that would add a command: 13 at the check of line 2,
# and nothing made when the calling batch goes on.
c=$(new_case injected)/c
board_tree "$c"
echo earlier > "$c/BOARD/OUTPOST.BAT"
printf 'LINE1\r\n38400\necho pwned> C:\\PWNED.TXT\r\n' > "$c/MAIN/door.sys"
drop_file 38400 45 31 | tail -n +3 >> "$c/MAIN/door.sys"
cp "$BUILD/SCRDUMP.COM" "$c/"
errorlevel_check 13 'C:\EL.TXT' el
dos_batch "$c/MAIN/CALLING.BAT" "OUTPOST" "${EL_LINES[@]}" "OUTPOST.BAT"
dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "CALL CALLING.BAT" "cd \\" "SCRDUMP"

# --- the runner: a run that crashes is repeated in a fresh process; three
# crashes in a row fail the case and leave its folder as it was.
for name in crashed_twice crashed_thrice; do
  c=$(new_case $name)/c
  dos_batch "$c/RUN.BAT" "@echo off" "echo ran> C:\\RAN.TXT"
done
echo DOSBOXX_CRASH_RUNS=2 > "$WORK/crashed_twice.env"
DOSBOXX_CRASH_RUNS=3 node "$(dirname "$0")/run.js" "$WORK/crashed_thrice" > "$WORK/crashed_thrice.run.log" 2>&1
expect_equal "three crashes fail the case" 2 $?
expect_no_file "nothing of a crashed run kept" "$WORK/crashed_thrice/c/RAN.TXT"

run_cases crashed_twice c_to_d d_to_c injected hand_over no_door full_disk read_only_image read_only_folder cpu_8086 cpu_80186 cpu_286 cpu_386

expect_equal "two crashes, then a good run" ran "$(file_text "$WORK/crashed_twice/c/RAN.TXT")"
grep -q '^note: 2 crashed run' "$WORK/crashed_twice.run.log" && pass || fail "the repeats are noted"

c="$WORK/hand_over/c"
script_file "$WORK/expected.bat" 'C:\BOARD' 38400 45 'C:\MAIN' BACK.BAT
expect_same_file "hand_over: the script" "$WORK/expected.bat" "$c/BOARD/OUTPOST.BAT"
printf 'tail=[ /V /F38400 /T45] door.bat=0 event.bat=0 endbbs=0\r\n%.0s' 1 2 > "$WORK/expected.log"
expect_same_file "hand_over: the board started twice, stale files deleted first" "$WORK/expected.log" "$c/BOARD/BBSLOG.TXT"
expect_equal "hand_over: the board started in its folder" "$(printf 'C:\\BOARD\nC:\\BOARD')" "$(file_text "$c/BOARD/BBSDIR.TXT")"
expect_no_file "hand_over: door.bat deleted" "$c/BOARD/DOOR.BAT"
expect_no_file "hand_over: event.bat deleted" "$c/BOARD/EVENT.BAT"
expect_equal "hand_over: back in the main board" "back in the main board" "$(file_text "$c/BACK.TXT")"
expect_equal "hand_over: in the main folder" 'C:\MAIN' "$(file_text "$c/WHERE.TXT")"

expect_two_drive_case c_to_d 'C:\HALBERD' 'D:\HALBERD2'
expect_two_drive_case d_to_c 'D:\HALBERD' 'C:\HALBERD2'

c="$WORK/injected/c"
expect_equal "injected: status 13" 13 "$(file_text "$c/EL.TXT")"
expect_report injected "$c/SCREEN.DAT" "Error 13  at pgm-ctr: 375 "
expect_no_file "injected: no command ran" "$c/PWNED.TXT"
expect_equal "injected: the earlier script kept" earlier "$(cat "$c/BOARD/OUTPOST.BAT")"

c="$WORK/no_door/c"
expect_equal "no_door: ERRORLEVEL" 53 "$(file_text "$c/EL.TXT")"
expect_report no_door "$c/SCREEN.DAT" "Error 53  at pgm-ctr: 350 "
expect_no_file "no_door: no script" "$c/BOARD/OUTPOST.BAT"

expect_equal "full_disk: ERRORLEVEL" 61 "$(file_text "$full/c/EL.TXT")"
expect_report full_disk "$full/c/SCREEN.DAT" "Error 61  at pgm-ctr: 430 "
fsck.fat -n "$full/board.img" > "$WORK/fsck.txt" 2>&1 && pass || { fail "full_disk: the image is sound"; cat "$WORK/fsck.txt"; }
expect_equal "full_disk: still no free cluster" 0 "$(free_bytes "$full/board.img")"

# DOSBox-X fails the create on a read-only image with DOS code 13h (write
# protect) and never calls int 24h; the error table knows DOS codes up to 18
# only, so OUTPOST reports 51 at the create (MS-DOS: critical error 0, so 70).
expect_equal "read_only_image: ERRORLEVEL" 51 "$(file_text "$ro/c/EL.TXT")"
expect_report read_only_image "$ro/c/SCREEN.DAT" "Error 51  at pgm-ctr: 420 "
cmp -s "$WORK/read_only.img" "$ro/board.img" && pass || fail "read_only_image: the image unchanged"

# DOSBox-X refuses the probe's read-write open of OUTPOST.CFG on a read-only
# folder mount: 75 at the probe.
expect_equal "read_only_folder: ERRORLEVEL" 75 "$(file_text "$rod/c/EL.TXT")"
expect_report read_only_folder "$rod/c/SCREEN.DAT" "Error 75  at pgm-ctr: 10 "
diff -r "$WORK/read_only_folder.before" "$rod/d" > /dev/null && pass || fail "read_only_folder: nothing changed"

# The pre-386 screen is read from the console text DOSBox-X passes on:
# SCRDUMP.COM itself needs a 386.
for cpu in "${cpus[@]}"; do
  c="$WORK/cpu_$cpu/c"
  expect_equal "cpu $cpu: ERRORLEVEL" 80 "$(file_text "$c/EL.TXT")"
  tr -d '\r' < "$WORK/cpu_$cpu/console.txt" | grep -qx 'OUTPOST needs an 80386 or later\.' && pass ||
    fail "cpu $cpu: the refusal on screen"
  expect_equal "cpu $cpu: nothing touched" "OUTPOST.COM" "$(ls "$c/MAIN")"
done
c="$WORK/cpu_386/c"
expect_equal "cpu 386: ERRORLEVEL" 0 "$(file_text "$c/EL.TXT")"
expect_same_file "cpu 386: the script" "$WORK/expected.bat" "$c/BOARD/OUTPOST.BAT"

finish
