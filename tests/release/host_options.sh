#!/usr/bin/env bash
# outpost's options: --help (also the DOS habits /? and /h) and --version on
# standard output with status 0, a bad option or any other operand on
# standard error with status 2; none of them opens a file, reads standard
# input or sets up a drive (a drive mapped onto a missing folder would be
# error 76), and the folder is left as it was.
source "$(dirname "$0")/lib.sh"

board="$WORK/board"
make_board "$board"
snapshot() { (cd "$board" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

# ARGUMENTS | STATUS | FIRST LINE OF STDOUT | FIRST LINE OF STDERR
cases=(
  "--help|0|Usage: outpost [OPTION]|"
  "--version|0|outpost $VERSION|"
  "--vers|0|outpost $VERSION|"
  "--v|0|outpost $VERSION|"
  "--h|0|Usage: outpost [OPTION]|"
  "ignored --help|0|Usage: outpost [OPTION]|"
  "--x|2||outpost: unrecognized option '--x'"
  "-h|2||outpost: invalid option -- 'h'"
  "--help=yes|2||outpost: option '--help' doesn't allow an argument"
  "--x --help|2||outpost: unrecognized option '--x'"
  "--version --x|0|outpost $VERSION|"
  "/?|0|Usage: outpost [OPTION]|"
  "/h|0|Usage: outpost [OPTION]|"
  "/H|0|Usage: outpost [OPTION]|"
  "--check /?|0|Usage: outpost [OPTION]|"
  "setup|2||outpost: unexpected operand 'setup'"
  "/X|2||outpost: unexpected operand '/X'"
  "-|2||outpost: unexpected operand '-'"
  "-- --help|2||outpost: unexpected operand '--help'"
  "--check extra|2||outpost: unexpected operand 'extra'"
)
for row in "${cases[@]}"; do
  IFS='|' read -r arguments want_status want_out want_err <<< "$row"
  # shellcheck disable=SC2086
  (cd "$board" && OUTPOST_DRIVE_C="$WORK/missing" timeout 10 strace -qq -e trace=open,openat,creat,mkdir,chdir,unlink,rename,read \
     -o "$WORK/calls" "$OUTPOST_PRODUCT" $arguments > "$WORK/out" 2> "$WORK/err" < /dev/null)
  status=$?
  expect_equal "outpost $arguments: status" "$want_status" "$status"
  expect_equal "outpost $arguments: standard output" "$want_out" "$(head -1 "$WORK/out")"
  expect_equal "outpost $arguments: standard error" "$want_err" "$(head -1 "$WORK/err")"
  if [ "$want_status" = 2 ]; then
    expect_equal "outpost $arguments: the hint" "Try 'outpost --help' for more information." "$(sed -n 2p "$WORK/err")"
  fi
  expect_equal "outpost $arguments: file calls and reads" "" "$(grep -v -e '^+++ exited' "$WORK/calls" | head -3)"
  expect_equal "outpost $arguments: the folder as it was" "$before" "$(snapshot)"
done
expect_equal "--version's second line" "Copyright (c) 2026 the OUTPOST developers. MIT License." \
  "$("$OUTPOST" --version | sed -n 2p)"
"$OUTPOST" --help | grep -q "OUTPOST_DRIVE_<L>" && pass || fail "--help names the drive mapping"
"$OUTPOST" --help > /dev/full 2> "$WORK/err"
expect_equal "--help into a full device: status" 1 "$?"
expect_equal "--help into a full device: message" "outpost: write error" "$(cat "$WORK/err")"

# An operand is refused before anything else: no script written.
rm -f "$board/HALBERD2/OUTPOST.BAT"
(cd "$board/HALBERD" && OUTPOST_DRIVE_C="$board" timeout 10 "$OUTPOST" extra < /dev/null > /dev/null 2>&1)
expect_equal "an operand: status" 2 "$?"
expect_no_file "an operand: no script" "$board/HALBERD2/OUTPOST.BAT"
finish
