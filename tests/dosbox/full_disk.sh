#!/usr/bin/env bash
# Disks that refuse the script in DOSBox. A FAT disk fills a cluster at a
# time. DOSBox 0.74 departs from MS-DOS on a disk with no free cluster at all:
# it writes the new file's first cluster over the root directory and reports
# success (fsck.fat shows the damage), so the full disk at byte 0 is proven on
# the test machine and on Linux (/dev/full). Here the image keeps one free
# 512-byte cluster and the script is longer: the disk fills part-way, at the
# write of the last line, which must come back short and be reported as 61.
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
mkdir -p "$c"
cp "$BUILD/SCRDUMP.COM" "$c/"
export MTOOLS_SKIP_CHECK=1
free_bytes() { mdir -i "$1" ::/ | awk '/bytes free/ {gsub(/[^0-9]/, "", $0); print}'; }

image="$WORK/board.img"
mkfs.fat -C "$image" 160 -s 1 > /dev/null
mmd -i "$image" ::/MAIN ::/BOARD
main_dir="A:\\$(printf 'X%.0s' $(seq 251))"  # 254 bytes, so the line fits in a field
printf '%s\r\nA:\\BOARD\r\nBACK.BAT AND MORE WORDS\r\n' "$main_dir" > "$WORK/OUTPOST.CFG"
drop_file 38400 45 31 > "$WORK/DOOR.SYS"
mcopy -i "$image" "$BUILD/OUTPOST.COM" "$WORK/OUTPOST.CFG" "$WORK/DOOR.SYS" ::/MAIN/
head -c "$(($(free_bytes "$image") - 512))" /dev/zero > "$WORK/FILLER"
mcopy -i "$image" "$WORK/FILLER" ::/FILLER
expect_equal "one cluster left" 512 "$(free_bytes "$image")"
dos_batch "$c/RUN.BAT" "@echo off" "a:" "cd \\MAIN" "OUTPOST" "c:" "$(errorlevel_lines 61 'C:\EL61.TXT')" "SCRDUMP"
run_dosbox "$c" RUN.BAT "imgmount a \"$image\" -t floppy"

script_file "$WORK/expected" 'A:\BOARD' 38400 45 "$main_dir" "BACK.BAT AND MORE WORDS"
expect_equal "a full disk is 61" exact "$(tr -d '\r ' < "$c/EL61.TXT" 2>/dev/null)"
screen_text "$c/SCREEN.DAT" > "$WORK/screen.txt"
grep -q '^|Error 61  at pgm-ctr: 740 ' "$WORK/screen.txt" && pass ||
  { fail "report of 61 at the last line's item"; grep -a '^|' "$WORK/screen.txt" | tail -6; }
mcopy -o -i "$image" ::/BOARD/OUTPOST.BAT "$WORK/written.bat"
head -c 512 "$WORK/expected" > "$WORK/prefix"
expect_same_file "the script keeps what fitted" "$WORK/prefix" "$WORK/written.bat"
fsck.fat -n "$image" > /dev/null && pass || fail "the image is sound afterwards"

# A script DOSBox cannot open for writing: DOSBox, not running as root, finds a
# host file without write permission. It answers the create with code 2 (MS-DOS:
# 5), so OUTPOST reports 53 at the create; the 75 of MS-DOS is proven on the
# test machine. The read-only config of the probe gives DOSBox's 5: 75.
if id nobody > /dev/null 2>&1 && command -v setpriv > /dev/null; then
  rm -rf "$c"; mkdir -p "$c/MAIN" "$c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$BUILD/SCRDUMP.COM" "$c/MAIN/"
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
  drop_file 38400 45 31 > "$c/MAIN/DOOR.SYS"
  echo old > "$c/BOARD/OUTPOST.BAT"
  # OUTPOST leaves the board folder current: back to the main folder for the dump.
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "$(errorlevel_lines 53 'C:\EL53.TXT')" "cd \\MAIN" "SCRDUMP"
  chmod -R a+rwX "$WORK"; chmod 0444 "$c/BOARD/OUTPOST.BAT"
  DOSBOX_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups" run_dosbox "$c" RUN.BAT
  expect_equal "an unwritable script: 53" exact "$(tr -d '\r ' < "$c/EL53.TXT" 2>/dev/null)"
  screen_text "$c/MAIN/SCREEN.DAT" > "$WORK/screen.txt"
  grep -q '^|Error 53  at pgm-ctr: 420 ' "$WORK/screen.txt" && pass || { fail "report at the create"; grep -a '^|' "$WORK/screen.txt" | tail -6; }
  expect_equal "the old script kept" old "$(cat "$c/BOARD/OUTPOST.BAT")"

  chmod 0644 "$c/BOARD/OUTPOST.BAT"; chmod 0444 "$c/MAIN/OUTPOST.CFG"; rm -f "$c"/*.TXT
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "OUTPOST" "$(errorlevel_lines 75 'C:\EL75.TXT')" "SCRDUMP"
  chmod a+rw "$c/RUN.BAT"
  DOSBOX_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups" run_dosbox "$c" RUN.BAT
  expect_equal "an unwritable config: 75 at the probe" exact "$(tr -d '\r ' < "$c/EL75.TXT" 2>/dev/null)"
  screen_text "$c/MAIN/SCREEN.DAT" | grep -q '^|Error 75  at pgm-ctr: 10 ' && pass || fail "report at the probe"
else
  # Never a pass without the check: these two cases need an unprivileged DOSBox.
  fail "the unwritable script and config need the user nobody and setpriv (util-linux), and this machine lacks one"
fi

finish
