#!/usr/bin/env bash
# The Linux machine's errno table, each row provoked for real where this
# machine can: each gives the DOS answer that maps to the number shown.
source "$(dirname "$0")/lib.sh"

# case NAME EXPECTED-REPORT EXPECTED-STATUS: runs the board prepared in $WORK/e.
check_board() {
  run_outpost "$WORK/e/HALBERD" OUTPOST_DRIVE_C="$WORK/e" "${extra_env[@]}"
  expect_equal "$1: status" "$3" "$status"
  expect_equal "$1: report" "$2" "$output"
}
fresh() { rm -rf "$WORK/e"; make_board "$WORK/e"; extra_env=(); }

fresh; rm "$WORK/e/HALBERD/door.sys"
check_board "a missing file (ENOENT)" "Error 53  at pgm-ctr: 350" 53

fresh; rm -r "$WORK/e/HALBERD2"
check_board "a missing folder" "Error 76  at pgm-ctr: 400" 76

fresh; rm -r "$WORK/e/HALBERD2"; touch "$WORK/e/HALBERD2"
check_board "a file where a folder is expected" "Error 76  at pgm-ctr: 400" 76

fresh; chmod 0444 "$WORK/e/HALBERD/OUTPOST.CFG"
check_board "a mode without write bits" "Error 75  at pgm-ctr: 10" 75

fresh; mkdir "$WORK/e/HALBERD2/OUTPOST.BAT"
check_board "a name that is a folder" "Error 75  at pgm-ctr: 420" 75

fresh; ln -s /dev/full "$WORK/e/HALBERD2/OUTPOST.BAT"
check_board "a full disk (/dev/full)" "Error 61  at pgm-ctr: 430" 61

# Too many open files (EMFILE): only the three standard handles are allowed.
fresh
output=$(cd "$WORK/e/HALBERD" && OUTPOST_DRIVE_C="$WORK/e" prlimit --nofile=3:3 "$OUTPOST" < /dev/null 2>&1)
status=$?
expect_equal "too many open files: status" 67 "$status"
expect_equal "too many open files: report" "Error 67  at pgm-ctr: 10" "$output"

# A read-only file system is a write-protected disk (EROFS): 70.
fresh
if unshare -m true 2>/dev/null; then
  mkdir -p "$WORK/rofs"
  # The whole drive on a file system mounted read-only: the probe meets it first.
  output=$(unshare -m sh -c '
      mount -t tmpfs -o size=1m tmpfs "$1" && mkdir "$1/HALBERD" "$1/HALBERD2" &&
      cp "$2/HALBERD/OUTPOST.CFG" "$2/HALBERD/door.sys" "$1/HALBERD/" &&
      printf "C:\\\\HALBERD\r\nC:\\\\HALBERD2\r\nGO.BAT\r\n" > "$1/HALBERD/OUTPOST.CFG" &&
      mount -o remount,ro "$1" && cd "$1/HALBERD" && OUTPOST_DRIVE_C="$1" "$3" < /dev/null' sh "$WORK/rofs" "$WORK/e" "$OUTPOST" 2>&1)
  status=$?
  expect_equal "a read-only mount: status" 70 "$status"
  expect_equal "a read-only mount: report" "Error 70  at pgm-ctr: 10" "$output"
else
  echo "note: no mount namespace here; the EROFS row is checked by the table test alone"
fi

finish
