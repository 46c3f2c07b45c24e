#!/usr/bin/env bash
# Names, folders and drives on Linux as DOS takes them: the rows of
# tests/dosbox/name_rows.sh beside DOSBox and FreeDOS; the blanks at the end
# of a name count for nothing and each name and extension is cut to 8.3 in
# every mode; names of one character are names, a drive that is not set up is
# no drive, and the PATH is taken up to DOS's 255 bytes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../dosbox/name_rows.sh"

# The names of the rows through the Linux machine's own calls
# (host_name_probe), on a real folder as drive C:.
mkdir -p "$WORK/rows/HALBERD" "$WORK/rows/HALBERD2" "$WORK/rows/HALBERDMAIN"
echo door > "$WORK/rows/HALBERD/DOOR.SYS"
name_list "$WORK/rows/NAMES.TXT"
(cd "$WORK/rows" && OUTPOST_DRIVE_C="$WORK/rows" timeout 20 "$BUILD/tests/host_name_probe")
expect_equal "the name probe: status" 0 "$?"
expect_name_results Linux 3 "$WORK/rows/NAMERES.TXT"

# check_outpost FOLDER [ENV...]: outpost --check there; sets $status and $output.
check_outpost() {
  local folder=$1; shift
  output=$(cd "$folder" && env "$@" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
  status=$?
}

# A sound install (each board its own BBS program) whose OUTPOST.CFG gives
# each value with two blanks after it.
blank_board() {
  rm -rf "$1"
  make_board "$1"
  printf 'C:\\HALBERD  \r\nC:\\HALBERD2  \r\nSTARTBBS.BAT  \r\n' > "$1/HALBERD/OUTPOST.CFG"
  printf '@ECHO OFF\r\nC:\r\nCD \\HALBERD\r\nBBS\r\n' > "$1/HALBERD/STARTBBS.BAT"
  echo board > "$1/HALBERD2/BBS.EXE"
  echo "main board" > "$1/HALBERD/BBS.EXE"
}

# Launch: the board's folder found, the script there with the values as given
# (DOS's CD and command search drop the same blanks when the script runs).
blank_board "$WORK/blanks"
run_outpost "$WORK/blanks/HALBERD" OUTPOST_DRIVE_C="$WORK/blanks"
expect_equal "trailing blanks, launch: status" 0 "$status"
expect_equal "trailing blanks, launch: nothing on screen" "" "$output"
script_file "$WORK/expected" 'C:\HALBERD2  ' 38400 45 'C:\HALBERD  ' 'STARTBBS.BAT  '
expect_same_file "trailing blanks, launch: the script" "$WORK/expected" "$WORK/blanks/HALBERD2/OUTPOST.BAT"

# Check: both folders and the start batch found.
blank_board "$WORK/blanks"
check_outpost "$WORK/blanks/HALBERD" OUTPOST_DRIVE_C="$WORK/blanks"
expect_equal "trailing blanks, check: status" 0 "$status"
if grep -qxF "No trap found." <<< "$output"; then pass; else fail "trailing blanks, check: [$output]"; fi

# Setup: the answers typed with blanks after them are stored as typed, and the
# launch that follows finds its folders.
rm -rf "$WORK/setup"; mkdir -p "$WORK/setup/HALBERD" "$WORK/setup/HALBERD2"
typed_outpost 'C:\\HALBERD  \nC:\\HALBERD2  \nGO.BAT  \n' "$WORK/setup/HALBERD" OUTPOST_DRIVE_C="$WORK/setup"
expect_equal "trailing blanks, setup: status" 0 "$status"
expect_file_bytes "trailing blanks, setup: OUTPOST.CFG" "$WORK/setup/HALBERD/OUTPOST.CFG" \
  'C:\\HALBERD  \r\nC:\\HALBERD2  \r\nGO.BAT  \r\n'
drop_file 2400 10 19 > "$WORK/setup/HALBERD/DOOR.SYS"
run_outpost "$WORK/setup/HALBERD" OUTPOST_DRIVE_C="$WORK/setup"
expect_equal "trailing blanks, the launch after setup: status" 0 "$status"
script_file "$WORK/expected" 'C:\HALBERD2  ' 2400 10 'C:\HALBERD  ' 'GO.BAT  '
expect_same_file "trailing blanks, the launch after setup: the script" "$WORK/expected" \
  "$WORK/setup/HALBERD2/OUTPOST.BAT"

# Long names, as MD leaves their folders (C:\HALBERDMAIN made C:\HALBERDM): the
# launch finds both boards' folders, writes the script into the second one
# with the values as typed (DOS cuts the names the same way when it runs it).
long_board() {
  rm -rf "$1"
  mkdir -p "$1/HALBERDM" "$1/SECONDBO"
  printf 'C:\\HALBERDMAIN\r\nC:\\SECONDBOARD\r\nSTARTBBS.BAT\r\n' > "$1/HALBERDM/OUTPOST.CFG"
  drop_file 38400 45 31 > "$1/HALBERDM/DOOR.SYS"
}
long_board "$WORK/long"
run_outpost "$WORK/long/HALBERDM" OUTPOST_DRIVE_C="$WORK/long"
expect_equal "long names, launch: status" 0 "$status"
expect_equal "long names, launch: nothing on screen" "" "$output"
script_file "$WORK/expected" 'C:\SECONDBOARD' 38400 45 'C:\HALBERDMAIN' STARTBBS.BAT
expect_same_file "long names, launch: the script" "$WORK/expected" "$WORK/long/SECONDBO/OUTPOST.BAT"
# A name cut to one that is not there, and a name with a second dot: no folder.
for board in 'C:\SECONDBXARD' 'C:\SECONDBO.A.B'; do
  long_board "$WORK/long"
  printf 'C:\\HALBERDMAIN\r\n%s\r\nSTARTBBS.BAT\r\n' "$board" > "$WORK/long/HALBERDM/OUTPOST.CFG"
  run_outpost "$WORK/long/HALBERDM" OUTPOST_DRIVE_C="$WORK/long"
  expect_equal "long names, launch to $board: report" "Error 76  at pgm-ctr: 400" "$output"
done

# Setup: long answers stored as typed; the launch after finds their folders.
rm -rf "$WORK/setup"; mkdir -p "$WORK/setup/HALBERDM" "$WORK/setup/SECONDBO"
typed_outpost 'C:\\HALBERDMAIN\nC:\\SECONDBOARD.FOLDER\nGO.BAT\n' "$WORK/setup/HALBERDM" OUTPOST_DRIVE_C="$WORK/setup"
expect_equal "long names, setup: status" 0 "$status"
expect_file_bytes "long names, setup: OUTPOST.CFG" "$WORK/setup/HALBERDM/OUTPOST.CFG" \
  'C:\\HALBERDMAIN\r\nC:\\SECONDBOARD.FOLDER\r\nGO.BAT\r\n'
mv "$WORK/setup/SECONDBO" "$WORK/setup/SECONDBO.FOL"
drop_file 2400 10 19 > "$WORK/setup/HALBERDM/DOOR.SYS"
run_outpost "$WORK/setup/HALBERDM" OUTPOST_DRIVE_C="$WORK/setup"
expect_equal "long names, the launch after setup: status" 0 "$status"
script_file "$WORK/expected" 'C:\SECONDBOARD.FOLDER' 2400 10 'C:\HALBERDMAIN' GO.BAT
expect_same_file "long names, the launch after setup: the script" "$WORK/expected" \
  "$WORK/setup/SECONDBO.FOL/OUTPOST.BAT"

# Check: the second board's long name finds its folder, and a program whose
# name the start batch gives long is found as DOS cuts it (as DOSBox and
# FreeDOS run BBSPROGR.COM for BBSPROGRAM: program_lines of the rows).
blank_board "$WORK/longcheck"
printf 'C:\\HALBERD\r\nC:\\HALBERD2BOARD\r\nSTARTBBS.BAT\r\n' > "$WORK/longcheck/HALBERD/OUTPOST.CFG"
printf '@ECHO OFF\r\nC:\r\nCD \\HALBERD\r\nBBSPROGRAM\r\n' > "$WORK/longcheck/HALBERD/STARTBBS.BAT"
mv "$WORK/longcheck/HALBERD/BBS.EXE" "$WORK/longcheck/HALBERD/BBSPROGR.EXE"
check_outpost "$WORK/longcheck/HALBERD" OUTPOST_DRIVE_C="$WORK/longcheck"
expect_equal "long names, check: status" 0 "$status"
if grep -qxF "No trap found." <<< "$output"; then pass; else fail "long names, check: [$output]"; fi

# A folder whose name on the host is itself longer than 8.3 has no DOS name:
# C:\HALBERDMAIN is cut to C:\HALBERDM, which is not there, in the launch and
# in the check (DOSBox names that folder HALBER~1, which outpost does not).
long_board "$WORK/hostlong"
mv "$WORK/hostlong/SECONDBO" "$WORK/hostlong/SECONDBOARD"
run_outpost "$WORK/hostlong/HALBERDM" OUTPOST_DRIVE_C="$WORK/hostlong"
expect_equal "a host folder named longer than 8.3, launch: report" "Error 76  at pgm-ctr: 400" "$output"
expect_no_file "a host folder named longer than 8.3: no script" "$WORK/hostlong/SECONDBOARD/OUTPOST.BAT"
echo board > "$WORK/hostlong/SECONDBOARD/BBS.EXE"
check_outpost "$WORK/hostlong/HALBERDM" OUTPOST_DRIVE_C="$WORK/hostlong"
if grep -qxF 'Trap: no folder C:\SECONDBOARD' <<< "$output"; then pass; else
  fail "a host folder named longer than 8.3, check: [$output]"; fi

# A blank inside a name is part of it (FreeDOS finds no C:\HAL BERD2 for
# C:\HALBERD2): the board's folder is missing.
make_board "$WORK/inside"
printf 'C:\\HALBERD\r\nC:\\HAL BERD2\r\nGO.BAT\r\n' > "$WORK/inside/HALBERD/OUTPOST.CFG"
run_outpost "$WORK/inside/HALBERD" OUTPOST_DRIVE_C="$WORK/inside"
expect_equal "a blank inside a name: status" 76 "$status"
expect_equal "a blank inside a name: report" "Error 76  at pgm-ctr: 400" "$output"

# Folders of one character (never taken for "."), the script in the second.
mkdir -p "$WORK/one/A" "$WORK/one/B"
printf 'C:\\A\r\nC:\\B\r\nGO.BAT\r\n' > "$WORK/one/A/OUTPOST.CFG"
drop_file 38400 45 31 > "$WORK/one/A/DOOR.SYS"
run_outpost "$WORK/one/A" OUTPOST_DRIVE_C="$WORK/one"
expect_equal "one-character folders: status" 0 "$status"
script_file "$WORK/expected" 'C:\B' 38400 45 'C:\A' GO.BAT
expect_same_file "one-character folders: the script" "$WORK/expected" "$WORK/one/B/OUTPOST.BAT"

# Only D: set up: C: is no drive, not the host's /. The board's folder named on
# C: as the host's path to a folder that is there: path not found, nothing made.
make_board "$WORK/donly"
mkdir -p "$WORK/donly/ON_ROOT"
board_on_root="C:$(realpath "$WORK/donly/ON_ROOT" | tr / '\\')"
printf 'D:\\HALBERD\r\n%s\r\nGO.BAT\r\n' "$board_on_root" > "$WORK/donly/HALBERD/OUTPOST.CFG"
run_outpost "$WORK/donly/HALBERD" OUTPOST_DRIVE_D="$WORK/donly"
expect_equal "only D: set up: status" 76 "$status"
expect_equal "only D: set up: report" "Error 76  at pgm-ctr: 400" "$output"
expect_no_file "only D: set up: no script" "$WORK/donly/ON_ROOT/OUTPOST.BAT"

# A drive's root that no OUTPOST_DRIVE_<L> maps is no folder either, as the
# board's folder of a launch: path not found, at the board folder's step.
make_board "$WORK/unmapped"
printf 'C:\\HALBERD\r\nE:\\\r\nGO.BAT\r\n' > "$WORK/unmapped/HALBERD/OUTPOST.CFG"
run_outpost "$WORK/unmapped/HALBERD" OUTPOST_DRIVE_C="$WORK/unmapped"
expect_equal "the root of a drive not set up: status" 76 "$status"
expect_equal "the root of a drive not set up: report" "Error 76  at pgm-ctr: 400" "$output"

# The check looks into a folder on a drive that is not set up, or above a
# drive's root, as DOS does: path not found, so no such folder.
for board in 'Q:\HALBERD2' 'Q:\' 'C:\..\HALBERD2'; do
  blank_board "$WORK/nowhere"
  printf 'C:\HALBERD\r\n%s\r\nSTARTBBS.BAT\r\n' "$board" > "$WORK/nowhere/HALBERD/OUTPOST.CFG"
  check_outpost "$WORK/nowhere/HALBERD" OUTPOST_DRIVE_C="$WORK/nowhere"
  expect_equal "check of $board: status" 1 "$status"
  if grep -qxF "Trap: no folder $board" <<< "$output"; then pass; else fail "check of $board: [$output]"; fi
done

# The start folder's drive is the one whose root holds it, even where another
# drive's root has the longer path.
mkdir -p "$WORK/drives/c/HALBERD" "$WORK/drives/c/HALBERD2" "$WORK/drives/longer_d/HALBERD2"
printf 'C:\\HALBERD\r\n\\HALBERD2\r\nGO.BAT\r\n' > "$WORK/drives/c/HALBERD/OUTPOST.CFG"
drop_file 38400 45 31 > "$WORK/drives/c/HALBERD/DOOR.SYS"
run_outpost "$WORK/drives/c/HALBERD" OUTPOST_DRIVE_C="$WORK/drives/c" OUTPOST_DRIVE_D="$WORK/drives/longer_d"
expect_equal "the start folder's drive: status" 0 "$status"
script_file "$WORK/expected" '\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
expect_same_file "the start folder's drive: the script on C:" "$WORK/expected" "$WORK/drives/c/HALBERD2/OUTPOST.BAT"
expect_no_file "the start folder's drive: none on D:" "$WORK/drives/longer_d/HALBERD2/OUTPOST.BAT"

# The PATH as DOS keeps it, 255 bytes: the BBS program in the folder whose name
# ends at the 255th byte is found.
blank_board "$WORK/path"
rm "$WORK/path/HALBERD2/BBS.EXE"
filler=$(printf 'C:\\%0244d;' 0)  # 248 bytes: a folder that is not there
path="${filler}C:\\BBSX"             # and C:\BBSX: 255 bytes
expect_equal "the PATH's length" 255 "${#path}"
mkdir "$WORK/path/BBSX"; echo board > "$WORK/path/BBSX/BBS.COM"
check_outpost "$WORK/path/HALBERD" OUTPOST_DRIVE_C="$WORK/path" OUTPOST_PATH="$path"
expect_equal "a PATH of 255 bytes: status" 0 "$status"
if grep -qxF "No trap found." <<< "$output"; then pass; else fail "a PATH of 255 bytes: [$output]"; fi

# Every folder of the PATH searched holds no descriptor after it is read: 30
# of them before the one with the board's program, with 16 descriptors.
blank_board "$WORK/many"
rm "$WORK/many/HALBERD2/BBS.EXE"
path=""
for n in $(seq 1 30); do mkdir "$WORK/many/P$n"; path+="C:\\P$n;"; done
mkdir "$WORK/many/BBSX"; echo board > "$WORK/many/BBSX/BBS.COM"
output=$(cd "$WORK/many/HALBERD" && ulimit -n 16 &&
         OUTPOST_DRIVE_C="$WORK/many" OUTPOST_PATH="${path}C:\\BBSX" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
expect_equal "30 folders on the PATH, 16 descriptors: status" 0 "$?"
if grep -qxF "No trap found." <<< "$output"; then pass; else fail "30 folders on the PATH: [$output]"; fi

finish
