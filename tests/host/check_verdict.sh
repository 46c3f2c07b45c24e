#!/usr/bin/env bash
# outpost --check on the installs of the FreeDOS verdict test, in real
# folders: drive C: (and D:) a folder each, OUTPOST_PATH the PATH the install
# ran with on FreeDOS, started in the folder the hand-over starts from. It
# must give the verdict the real hand-over on FreeDOS earned: status 0 and
# "No trap found." exactly for the installs whose hand-over was good, status 1
# for the others; and it leaves the tree as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../freedos/verdict_installs.sh"

expected_failures=0
while read -r name outcome mark; do
  dir="$WORK/$name"
  build_install "$dir" "$name" || { fail "$name: the install"; continue; }
  while read -r file; do chmod 0444 "$(host_path "$dir" "$file")"; done < "$dir/READONLY"
  drives=(OUTPOST_DRIVE_C="$dir/c")
  [ -d "$dir/d" ] && drives+=(OUTPOST_DRIVE_D="$dir/d")
  before=$(tree_state "$dir")
  output=$(cd "$(host_path "$dir" "$(cat "$dir/START")")" &&
    env "${drives[@]}" OUTPOST_PATH="$(cat "$dir/PATH")" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
  status=$?
  expect_equal "$name: the tree as it was" "$before" "$(tree_state "$dir")"
  [[ $status == 0 || $status == 1 ]] && pass || fail "$name: the check's status [$status]: $output"
  all_clear=$(grep -c -x -F 'No trap found.' <<< "$output")
  expect_equal "$name: \"No trap found.\" exactly with status 0" "$([ "$status" == 0 ] && echo 1 || echo 0)" "$all_clear"
  want=$([ "$outcome" == good ] && echo 0 || echo 1)
  traps=$(grep '^Trap:' <<< "$output" | tr '\n' ' ')
  if [ "$mark" == known-wrong-today ] || [ "$mark" == known-wrong-today-on-linux ]; then
    if [ "$status" != "$want" ]; then
      expected_failures=$((expected_failures + 1))
      echo "expected failure: $name: outpost --check gives $status (${traps:-No trap found.}), on FreeDOS the hand-over was $outcome"
    else
      fail "$name: outpost --check now gives the verdict of the hand-over: remove the mark $mark"
    fi
  else
    expect_equal "$name: the status against the hand-over on FreeDOS ($outcome; ${traps:-no trap line})" "$want" "$status"
  fi
done < <(verdict_rows)
echo "$expected_failures expected failures (rows marked known-wrong-today)"
finish
