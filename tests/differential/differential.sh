#!/usr/bin/env bash
# The differential test: COUNT installs drawn by generate.py from SEED, each
# checked with OUTPOST /CHECK and then handed over for real on each DOS of
# DIFFERENTIAL_DOSES (the verdict runners, fed the drawn rows through
# VERDICT_TABLE), and checked with outpost --check on Linux. The outcome is
# what the real hand-over did; the verdict must be "No trap found." (status
# 0) exactly when that outcome is good. Every disagreement is printed with
# its whole install, the verdict and the outcome on each DOS, and the rows
# with their measured outcomes, ready for the verdict table. Status 1 when
# any install disagrees anywhere, or a runner could not judge one.
#
#   SEED=N COUNT=M [DIFFERENTIAL_DOSES="freedos msdos"] [DIFFERENTIAL_ONLY=PATTERN] differential.sh
# The cases' disk images in the scratch folder make test chose, where it chose one.
[ -n "${OUTPOST_TEST_SCRATCH:-}" ] && export TMPDIR=$OUTPOST_TEST_SCRATCH
source "$(dirname "$0")/../host/lib.sh"
source "$(dirname "$0")/../freedos/verdict_installs.sh"
HERE="$(cd "$(dirname "$0")" && pwd)"
SEED=${SEED:?} COUNT=${COUNT:?}
read -r -a doses <<< "${DIFFERENTIAL_DOSES:-freedos msdos}"
# FreeDOS's floppy is given as to the FreeDOS tests, or the test is skipped.
source "$(dirname "$0")/../freedos/floppy.sh"
for dos in "${doses[@]}"; do [ "$dos" != freedos ] || freedos_floppy_or_skip; done
# Cases each runner starts at once; run.py bounds the qemus of all of them together.
AT_ONCE=${DIFFERENTIAL_AT_ONCE:-6}

declare -A title_of=([freedos]=FreeDOS [msdos]=MS-DOS [linux]=Linux)

VERDICT_TABLE="$WORK/installs.txt"
/usr/bin/python3 "$HERE/generate.py" "$SEED" "$COUNT" > "$VERDICT_TABLE" || { fail "generate.py $SEED $COUNT"; finish; exit; }
# The same seed, the same rows: a second draw is byte for byte the first.
cmp -s "$VERDICT_TABLE" <(/usr/bin/python3 "$HERE/generate.py" "$SEED" "$COUNT") && pass ||
  fail "generate.py $SEED $COUNT drew other rows the second time"
# DIFFERENTIAL_ONLY=PATTERN keeps the drawn installs whose names match (grep -E), to run one again.
ONLY=${DIFFERENTIAL_ONLY:-.*}
mapfile -t names < <(verdict_rows | cut -d' ' -f1 | grep -E "^($ONLY)$")
[ "${#names[@]}" -gt 0 ] || { fail "no drawn install matches $ONLY"; finish; exit; }

# Per install and DOS: the outcome of the hand-over, the check's status and
# its trap lines (joined by " Trap: " as the runner's summary gives them).
declare -A outcome status traps
# Where the check's traps all hold on another way of the IFs it cannot decide
# than the hand-over took (the runner accepts status 1 for a good one there).
declare -A conditional
# each_trap_conditional TEXT: the runner's trap text (its trap lines and the
# "  if CONDITION holds" lines under them, joined by blanks) has traps, and an
# IF's way under each: split back into its lines, the runners' own rule.
each_trap_conditional() {
  [ "$(verdict_status "$(sed 's/ Trap: /\nTrap: /g; s/   if /\n  if /g' <<< " $1")" good)" == 1 ]
}
# The DOSes side by side: run.py keeps the qemus of all of them within its bound.
for dos in "${doses[@]}"; do
  { VERDICT_TABLE="$VERDICT_TABLE" VERDICT_DOS="$dos" VERDICT_AT_ONCE="$AT_ONCE" VERDICT_ONLY="$ONLY" \
      bash "$HERE/../freedos/verdict.sh" > "$WORK/$dos.log" 2>&1
    echo $? > "$WORK/$dos.status"; } &
done
wait
for dos in "${doses[@]}"; do
  # A runner that skips (77) is a failure here: this test is never skipped.
  [ "$(<"$WORK/$dos.status")" == 77 ] && fail "the $dos runner skipped: $(tail -1 "$WORK/$dos.log")"
  # The runner's summary: NAME OUTCOME STATUS TRAPS..., one row per install it judged.
  while read -r name actual check rest; do
    [ -n "${name:-}" ] || continue
    [ "$rest" == "No trap found." ] && rest=
    outcome[$dos,$name]=$actual status[$dos,$name]=$check traps[$dos,$name]=$rest
    [ "$actual" == good ] && [ "$check" == 1 ] && each_trap_conditional "$rest" && conditional[$dos,$name]=1
  done < <(awk 'NR == FNR { want[$1] = 1; next } ($1 in want) && NF >= 3' <(printf '%s\n' "${names[@]}") "$WORK/$dos.log")
  # A check that wrote on a disk, or gave its all-clear with another status, is wrong whatever the outcome.
  while IFS='|' read -r name what; do
    [ -n "${status[$dos,$name]:-}" ] && status[$dos,$name]=$what
  done < <(grep -E '^FAIL: [^:]+: (the check changed drive|"No trap found." exactly with status 0)' "$WORK/$dos.log" |
             sed -E 's/^FAIL: ([^:]+): (.*)$/\1|\2/; s/: expected.*//')
done

# outpost --check on Linux, in real folders, as tests/host/check_verdict.sh runs it.
for name in "${names[@]}"; do
  linux_check "$WORK/linux/$name" "$name" > /dev/null 2>&1 || continue
  output=$CHECK_OUTPUT
  status[linux,$name]=$CHECK_STATUS
  [ "$(verdict_status "$(verdict_lines <(printf '%s\n' "$output"))" good)" == 1 ] && conditional[linux,$name]=1
  traps[linux,$name]=$(grep '^Trap:' <<< "$output" | tr '\n' ' ')
  [ "$CHECK_KEPT" == yes ] || status[linux,$name]="changed-the-tree"
  # No DOS runs the check on Linux: its all-clear must hold on every DOS, so
  # it is held against "good" where the hand-over was good on each DOS run.
  outcome[linux,$name]=good
  for dos in "${doses[@]}"; do
    case ${outcome[$dos,$name]:-} in
      good) ;;
      "") outcome[linux,$name]= ;;
      *) [ -n "${outcome[linux,$name]}" ] && outcome[linux,$name]=not-good ;;
    esac
  done
done

# judge WHERE NAME: agree, miss, false-alarm, error (a status other than 0
# and 1) or unjudged (no outcome or no verdict).
judge() {
  local got=${status[$1,$2]:-} was=${outcome[$1,$2]:-}
  if [ -z "$got" ] || [ -z "$was" ]; then echo unjudged
  elif [ "$got" != 0 ] && [ "$got" != 1 ]; then echo error
  elif [ "$got" == 0 ] && [ "$was" == good ]; then echo agree
  elif [ "$got" == 1 ] && [ "$was" != good ]; then echo agree
  elif [ "$got" == 1 ] && [ -n "${conditional[$1,$2]:-}" ]; then echo agree
  elif [ "$got" == 0 ]; then echo miss
  else echo false-alarm
  fi
}

# verdict WHERE NAME: the check's verdict lines, one a line.
verdict() {
  local got=${status[$1,$2]:-none} text=${traps[$1,$2]:-}
  [ -n "$text" ] && sed 's/ Trap: /\nTrap: /g; s/ *$//' <<< "$text"
  case $got in
    0) echo "No trap found." ;;
    1) echo "Traps found." ;;
    *) echo "(status $got)" ;;
  esac
}

wheres=("${doses[@]}" linux)
declare -A count
disagreeing=()
for name in "${names[@]}"; do
  bad=
  for where in "${wheres[@]}"; do
    kind=$(judge "$where" "$name")
    count[$where,$kind]=$((${count[$where,$kind]:-0} + 1))
    [ "$kind" != agree ] && bad=1
  done
  [ -n "$bad" ] && disagreeing+=("$name")
done

# Every install in one line: the outcome on each DOS and each verdict's status.
printf '%-64s' "install"; for where in "${wheres[@]}"; do printf ' %-22s' "${title_of[$where]}"; done; echo
for name in "${names[@]}"; do
  printf '%-64s' "$name"
  for where in "${wheres[@]}"; do
    printf ' %-22s' "${outcome[$where,$name]:-none}/${status[$where,$name]:-none}"
  done
  echo
done
echo

for name in "${disagreeing[@]}"; do
  echo "=== $name"
  for where in "${wheres[@]}"; do
    printf '  %-8s %-12s outcome %-16s verdict: %s\n' "${title_of[$where]}" "$(judge "$where" "$name")" \
      "${outcome[$where,$name]:-none}" "$(verdict "$where" "$name" | paste -sd'|' | sed 's/|/ | /g')"
  done
  for where in "${doses[@]}"; do
    [ "$(judge "$where" "$name")" == unjudged ] && grep -F "$name:" "$WORK/$where.log" | head -5 | sed "s/^/  ${title_of[$where]}: /"
  done
  echo "  the install:"
  install_steps "$name" | sed 's/^/    /'
done

if [ "${#disagreeing[@]}" -gt 0 ]; then
  echo
  echo "The disagreeing installs with their measured outcomes, as rows of the verdict table:"
  for name in "${disagreeing[@]}"; do
    ms=${outcome[msdos,$name]:-}
    [ "$ms" == "${outcome[freedos,$name]:-}" ] && ms=
    echo
    echo "install $name ${outcome[freedos,$name]:-unmeasured}${ms:+ $ms}"
    install_steps "$name" | sed 's/^/  /'
  done
fi

echo
echo "Seed $SEED, ${#names[@]} of its $COUNT installs:"
printf '  %-8s %8s %6s %7s %12s %7s %9s\n' "" installs agree misses "false alarms" errors unjudged
for where in "${wheres[@]}"; do
  printf '  %-8s %8s %6s %7s %12s %7s %9s\n' "${title_of[$where]}" "${#names[@]}" "${count[$where,agree]:-0}" \
    "${count[$where,miss]:-0}" "${count[$where,false-alarm]:-0}" "${count[$where,error]:-0}" "${count[$where,unjudged]:-0}"
done
if [[ " ${doses[*]} " == *" msdos "* && " ${doses[*]} " == *" freedos "* ]]; then
  differ=0
  for name in "${names[@]}"; do
    [ "${outcome[freedos,$name]:-}" != "${outcome[msdos,$name]:-}" ] && differ=$((differ + 1))
  done
  echo "  installs whose hand-over ends differently on FreeDOS and MS-DOS: $differ"
fi
echo "  (Linux held against a hand-over good on every DOS)"

for where in "${wheres[@]}"; do
  expect_equal "$where: installs that agree" "${#names[@]}" "${count[$where,agree]:-0}"
done
finish
