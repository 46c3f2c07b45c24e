#!/usr/bin/env bash
# OUTPOST /CHECK's verdict against the real hand-over, on FreeDOS: for each
# install of verdict_installs.txt, one boot runs OUTPOST /CHECK in the folder
# the hand-over starts from (its status read with IF ERRORLEVEL, its screen
# from text memory), saves the disks, and then hands a caller over from the
# same install through its HANDOVER.BAT, with stand-in boards (RECBOARD.COM)
# that report on COM1 where and with which command tail they started. The
# check's verdict lines must be exactly the table's for FreeDOS, it must say
# "No trap found." (status 0) exactly when the hand-over was good, must leave
# the disks byte for byte as they were, and the hand-over must do what the
# table's outcome column says.
# VERDICT_DOS=msdos (or OUTPOST_DOS) runs them on MS-DOS 4.00, against the
# table's MS-DOS outcomes.
[ -n "${VERDICT_DOS:-}" ] && export OUTPOST_DOS=$VERDICT_DOS
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/verdict_installs.sh"

# A hand-over that shows no end is judged by the sign of it its screen shows
# (run.py: the shell's same complaint three times, or OUTPOST's setup); one
# that shows neither this long after it began fails. The sound ones end within
# a few seconds, even with many qemus side by side.
NO_END_SECONDS=15
# qemus at once: each runs one CPU flat out.
AT_ONCE=${VERDICT_AT_ONCE:-8}

# VERDICT_ONLY=PATTERN runs only the installs whose names match (grep -E).
mapfile -t rows < <(verdict_rows "$DOS" | grep -E "^(${VERDICT_ONLY:-.*}) ")
[ "${#rows[@]}" -gt 0 ] || { fail "no installs in $VERDICT_TABLE"; finish; exit; }

# The case's boot floppy: the check, its status to COM1, DOS's buffers out and
# "checked" (the disks are saved there), a key awaited, then the hand-over as
# the main board starts it. CALL brings control back here only when the
# hand-over's batch files end with no board running.
case_lines() {
  local start=$1 path=$2
  CASE_LINES=("SET PATH=$path" "${start:0:2}" "CD ${start:2}" "OUTPOST /CHECK"
    "IF ERRORLEVEL 2 GOTO other" "IF ERRORLEVEL 1 GOTO traps" "ECHO check 0> COM1" "GOTO checked"
    ":traps" "ECHO check 1> COM1" "GOTO checked" ":other" "ECHO check other> COM1" ":checked"
    "A:\\FDTOOL F" "ECHO checked> COM1" "A:\\FDTOOL K" "CALL HANDOVER.BAT" "ECHO prompt> COM1" "CD> COM1"
    "${END_LINES[@]}")
}

names=()
for i in "${!rows[@]}"; do
  read -r name outcome <<< "${rows[i]}"
  case=$(printf 'v%02d' "$i")
  build_install "$WORK/$case.install" "$name" || { fail "$name: the install"; continue; }
  install="$WORK/$case.install"
  case_lines "$(<"$install/START")" "$(<"$install/PATH")"
  dir=$(new_freedos_case "$case" "${CASE_LINES[@]}")
  drives_of "$install"
  for drive in "${DRIVE_LETTERS[@]}"; do
    hard_disk "$dir" "$drive"
    put_tree "$dir" "$drive" "$install"
  done
  while read -r file; do
    file_path=${file:2}
    mattrib -i "$(image_of "$dir" "${file:0:1}")" +r "::${file_path//\\//}" || fail "$name: read-only $file"
  done < "$install/READONLY"
  floppy_b=""
  [ -e "$install/EMPTY-FLOPPY-B" ] && floppy_b=" --empty-floppy-b"
  echo "--snapshot-at checked --no-end-after $NO_END_SECONDS --timeout 90 --dos $DOS$floppy_b" > "$WORK/$case.options"
  names+=("$case")
done

run_in_one_runner "$AT_ONCE" -- "${names[@]}"

# same_folder A B: the two DOS folders are one (DOS names ignore case).
same_folder() { [ "${1^^}" == "${2^^}" ]; }

# outcome_of SERIAL SECOND START ROUND: what the hand-over did, from its COM1
# lines "start <n> <label> <folder> [<tail>]", "prompt" and "end". ROUND says
# why a hand-over that never ended stopped, as run.py saw it on the screen:
# "loop" when the shell went round (one complaint of its three times or
# more), "setup" when OUTPOST's setup waits for its answers, "prompt" when
# the shell waits at its prompt (MS-DOS ends the CALLer too at a GOTO to a
# missing label, so the case's own "prompt" line never comes).
LOOP_LIMIT=6  # RECBOARD.COM's: its sixth start ends the case
outcome_of() {
  local serial=$1 second=$2 start=$3 round=$4 count=0 line leading=0
  local -a labels=() folders=() tails=()
  while IFS= read -r line; do
    [[ $line =~ ^start\ ([0-9]+)\ ([A-Z]+)\ ([^ ]+)\ \[\ *(.*)\]$ ]] || continue
    count=$((count + 1))
    labels+=("${BASH_REMATCH[2]}"); folders+=("${BASH_REMATCH[3]}"); tails+=("${BASH_REMATCH[4]}")
  done < "$serial"
  local caller="/V /F$CALLER_SPEED /T$CALLER_MINUTES"
  second_ok() { [ "${labels[$1]}" == SECOND ] && same_folder "${folders[$1]}" "$second" && [ "${tails[$1]}" == "$caller" ]; }
  main_ok() { [ "${labels[$1]}" == MAIN ] && same_folder "${folders[$1]}" "$start" && [ "${tails[$1]}" != "$caller" ]; }
  while [ "$leading" -lt "$count" ] && second_ok "$leading"; do leading=$((leading + 1)); done
  if [ "$count" -ge "$LOOP_LIMIT" ] || [ "$round" == loop ]; then echo loop
  elif [ "$round" == setup ]; then echo stuck-at-setup
  elif [ "$count" -gt 0 ] && main_ok 0; then echo not-handed-over
  elif [ "$count" -gt 0 ] && [ "$leading" -eq 0 ]; then echo wrong-board
  elif [ "$leading" -eq "$count" ]; then
    { grep -qx prompt "$serial" || [ "$round" == prompt ]; } && echo stranded || echo no-end
  elif main_ok "$leading" && [ "$count" -eq $((leading + 1)) ]; then echo good
  else echo wrong-way-back
  fi
}

# Each disk as the check left it against the install's, byte for byte: all
# of them in one run of same_images.py.
pairs=() pair_names=()
declare -A kept
for i in "${!rows[@]}"; do
  case=$(printf 'v%02d' "$i")
  case_ran "$case" || continue
  drives_of "$WORK/$case.install"
  for drive in "${DRIVE_LETTERS[@]}"; do
    pairs+=("$WORK/$case/$drive.IMG" "$WORK/$case/run/checked.$drive.IMG") pair_names+=("$case.$drive")
  done
done
if [ "${#pairs[@]}" -gt 0 ]; then
  mapfile -t answers < <(/usr/bin/python3 "$FREEDOS_HERE/same_images.py" "${pairs[@]}")
  for i in "${!pair_names[@]}"; do kept[${pair_names[i]}]=${answers[i]:-}; done
fi

printf '%-56s %-16s %s\n' "install" "on $DOS_NAME" "the check" > "$WORK/summary"
for i in "${!rows[@]}"; do
  read -r name outcome <<< "${rows[i]}"
  case=$(printf 'v%02d' "$i") install="$WORK/$(printf 'v%02d' "$i").install"
  run="$WORK/$case/run"
  case_ran "$case" || {
    fail "$name: the $DOS_NAME run: $(tail -3 "$WORK/$case.run.log")"; continue; }
  file_text "$run/serial.txt" > "$WORK/$case.serial"
  # The check's status, from its "check N" line on COM1 (each such line's, if more).
  status=""
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line == "check "* ]] && status+=${status:+$'\n'}${line#check }
  done < "$WORK/$case.serial"
  screen_text "$run/checked.SCREEN.DAT" | sed 's/^|//; s/ *|$//' > "$WORK/$case.screen"
  all_clear=$(grep -c -x -F 'No trap found.' "$WORK/$case.screen")

  # The check itself: a status of its own, the all-clear exactly with 0,
  # and the disks untouched.
  [[ $status == 0 || $status == 1 ]] && pass || fail "$name: the check's status [$status]; COM1: $(serial "$case")"
  expect_equal "$name: \"No trap found.\" exactly with status 0" "$([ "$status" == 0 ] && echo 1 || echo 0)" "$all_clear"
  drives_of "$install"
  for drive in "${DRIVE_LETTERS[@]}"; do
    [ "${kept[$case.$drive]:-}" == same ] && pass || fail "$name: the check changed drive $drive:"
  done

  # The hand-over: what the table says it does.
  # A hand-over that never ended: the sign of it the runner saw on its screen.
  round=""
  [ -e "$run/NOEND" ] && round=$(<"$run/NOEND")
  actual=$(outcome_of "$WORK/$case.serial" "$(<"$install/SECOND")" "$(<"$install/START")" "$round")
  if [ "$actual" == "$outcome" ]; then pass; else
    fail "$name: the hand-over: expected [$outcome], got [$actual]; COM1:"; sed 's/^/    /' "$WORK/$case.serial"
  fi

  # The verdict against it, and its lines as the table gives them.
  lines=$(verdict_lines "$WORK/$case.screen")
  want=$(verdict_status "$lines" "$outcome")
  # The summary's trap text: each trap line and each "  if" line under one, a blank after each.
  traps=""
  while IFS= read -r line || [ -n "$line" ]; do
    [[ $line == "Trap:"* || $line == "  if "* ]] && traps+="$line "
  done < "$WORK/$case.screen"
  expect_equal "$name: the verdict lines" "$(verdict_prints "$name" "$DOS")" "$lines"
  expect_equal "$name: the check's status against the hand-over ($actual; ${traps:-no trap line})" "$want" "$status"
  printf '%-56s %-16s %s %s\n' "$name" "$actual" "$status" "${traps:-No trap found.}" >> "$WORK/summary"
  while IFS= read -r line || [ -n "$line" ]; do [[ $line == note:* ]] && echo "$name: $line"; done < "$WORK/$case.run.log"
done
cat "$WORK/summary"
finish
