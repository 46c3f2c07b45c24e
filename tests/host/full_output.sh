#!/usr/bin/env bash
# Every mode of outpost with its standard output on a device that takes
# nothing (/dev/full): what it shows is lost, so it ends with a failure
# status and says so on standard error; a run that shows nothing (a launch)
# has lost nothing and ends as it would.
source "$(dirname "$0")/lib.sh"
[ -w /dev/full ] || { echo "FAIL: /dev/full is needed"; exit 1; }

make_board "$WORK/b"
printf '@ECHO OFF\r\nBBS\r\n' > "$WORK/b/HALBERD/GO.BAT"
echo board > "$WORK/b/HALBERD2/BBS.EXE"

# run_into_full NAME STATUS STDERR INPUT [ARGUMENT...]: outpost in the main
# board's folder, standard output /dev/full.
run_into_full() {
  local name=$1 want_status=$2 want_err=$3 input=$4; shift 4
  (cd "$WORK/b/HALBERD" && printf '%b' "$input" |
   OUTPOST_DRIVE_C="$WORK/b" timeout 20 "$OUTPOST" "$@" > /dev/full 2> "$WORK/err")
  expect_equal "$name: status" "$want_status" "$?"
  expect_equal "$name: standard error" "$want_err" "$(cat "$WORK/err")"
}

run_into_full "--check, no trap" 1 "outpost: write error" "" --check
rm "$WORK/b/HALBERD2/BBS.EXE"
run_into_full "--check, a trap" 1 "outpost: write error" "" --check  # its own status is 1 already
run_into_full "--help" 1 "outpost: write error" "" --help
run_into_full "--version" 1 "outpost: write error" "" --version
run_into_full "/?" 1 "outpost: write error" "" "/?"

# A launch shows nothing: the script is written and nothing is lost.
run_into_full "launch" 0 "" ""
script_file "$WORK/expected" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
expect_same_file "launch: the script" "$WORK/expected" "$WORK/b/HALBERD2/OUTPOST.BAT"

# The error report is the run's own status, and the loss is told.
mv "$WORK/b/HALBERD/door.sys" "$WORK/door.sys"
run_into_full "an error report" 53 "outpost: write error" ""
mv "$WORK/door.sys" "$WORK/b/HALBERD/door.sys"

# Setup, its screen as plain text: the answers are stored, the screen is lost.
rm "$WORK/b/HALBERD/OUTPOST.CFG"
run_into_full "setup" 1 "outpost: write error" 'C:\\BBS\nC:\\BBS2\nGO.BAT\n'
expect_file_bytes "setup: OUTPOST.CFG" "$WORK/b/HALBERD/OUTPOST.CFG" 'C:\\BBS\r\nC:\\BBS2\r\nGO.BAT\r\n'

finish
