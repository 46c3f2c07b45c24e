#!/usr/bin/env bash
# outpost --check on the installs of the verdict table, in real folders:
# drive C: (and D:) a folder each, OUTPOST_PATH the PATH the install ran with
# on the DOSes, started in the folder the hand-over starts from. Its verdict
# lines must be exactly the table's for Linux (prints and prints.linux), its
# status 0 and "No trap found." exactly where the hand-over was good on every
# DOS (Linux runs no DOS: the check holds to what holds on each), status 1
# for the others; and it leaves the tree as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../freedos/verdict_installs.sh"

while read -r name _; do
  dir="$WORK/$name"
  linux_check "$dir" "$name" || { fail "$name: the install"; continue; }
  output=$CHECK_OUTPUT status=$CHECK_STATUS
  expect_equal "$name: the tree as it was" yes "$CHECK_KEPT"
  [[ $status == 0 || $status == 1 ]] && pass || fail "$name: the check's status [$status]: $output"
  printf '%s\n' "$output" > "$dir/OUTPUT"
  lines=$(verdict_lines "$dir/OUTPUT")
  expect_equal "$name: the verdict lines" "$(verdict_prints "$name" linux)" "$lines"
  outcome=$(verdict_outcome "$name" linux)
  want=$(verdict_status "$lines" "$outcome")
  expect_equal "$name: the status against the hand-over on every DOS ($outcome)" "$want" "$status"
done < <(verdict_rows | grep -E "^(${VERDICT_ONLY:-.*}) ")
finish
