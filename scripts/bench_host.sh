#!/usr/bin/env bash
# Figures, not verdicts: outpost's launch run beside a C program that does the
# same job as cheaply as outpost's rule for names allows
# (tests/tools/launch_by_the_rule.c) and one that ignores the rule
# (tests/tools/launch_baseline.c), in turn on the same folders with 10, 10,000
# and 100,000 files in each board folder; and the system calls and directory
# reads of one run, under strace.
# Usage: bench_host.sh BUILD (OUTPOST=<program> measures another outpost).
set -u
BUILD=$(cd "${1:-build}" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
# Each program run from a copy made alike: how a file was written (by the
# linker or by cp) changes how much of it the kernel maps at each fault, and
# so the resident memory counted.
mkdir "$work/bin"
cp "${OUTPOST:-$BUILD/outpost}" "$work/bin/outpost"
cp "$BUILD/tests/launch_by_the_rule" "$BUILD/tests/launch_baseline" "$work/bin/"
outpost=$work/bin/outpost
rule=$work/bin/launch_by_the_rule
plain=$work/bin/launch_baseline

# board FILES: a drive in $work/FILES whose two board folders hold FILES files
# each (the board's own included), the launch's inputs as in bench.sh.
board() {
  local d="$work/$1"
  mkdir -p "$d/HALBERD" "$d/HALBERD2"
  printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$d/HALBERD/OUTPOST.CFG"
  for line in $(seq 1 52); do printf 'LINE%d\r\n' "$line"; done > "$d/HALBERD/DOOR.SYS"
  (cd "$d/HALBERD" && seq -f 'MSG%05g.TXT' 3 "$1" | xargs -r touch)
  (cd "$d/HALBERD2" && seq -f 'MSG%05g.TXT' 2 "$1" | xargs -r touch)
}

# Each size: the three programs in turn on the same folders, many rounds;
# the median CPU time (user + system, from wait4) and peak resident memory
# of each, and the median of outpost's CPU time over the rule-obeying
# program's, round by round. The goals are against the program that obeys
# the rule.
for files in 10 1000 10000 100000; do
  board "$files"
  # The yardstick must do the same job: the same script from the same inputs.
  for program in "$outpost" "$rule"; do
    rm -f "$work/$files/HALBERD2/OUTPOST.BAT"
    (cd "$work/$files/HALBERD" && OUTPOST_DRIVE_C="$work/$files" "$program" < /dev/null > /dev/null) &&
      cp "$work/$files/HALBERD2/OUTPOST.BAT" "$work/script.$(basename "$program")" ||
      { echo "bench_host: $program failed at $files files"; exit 1; }
  done
  cmp -s "$work/script.outpost" "$work/script.launch_by_the_rule" ||
    { echo "bench_host: the C program that obeys the rule wrote another script than outpost"; exit 1; }
  runs=$([ "$files" -le 1000 ] && echo 400 || { [ "$files" -le 10000 ] && echo 200 || echo 60; })
  { read -r ours_cpu ours_kb _; read -r rule_cpu rule_kb ratio; read -r plain_cpu _ _; } < <(cd "$work/$files/HALBERD" &&
    OUTPOST_DRIVE_C="$work/$files" "$BUILD/tests/run_side_by_side" "$runs" "$outpost" "$rule" "$plain")
  echo "launch run, $files files in each board folder ($runs rounds of the three in turn; median CPU time, user + system):" \
       "outpost $ours_cpu us, the C program that obeys the rule $rule_cpu us," \
       "ratio $(printf %.2f "$ratio") (median of the rounds' ratios; goal: at most 1.10);" \
       "the C program without the rule $plain_cpu us"
  # What any program must keep that answers names asked after a folder was
  # read, without reading it again: the names themselves.
  names_kb=$(find "$work/$files/HALBERD" "$work/$files/HALBERD2" -mindepth 1 -maxdepth 1 -printf '%f' | wc -c)
  echo "  peak resident memory: outpost $ours_kb KB, the C program that obeys the rule $rule_kb KB" \
       "$([ "$files" = 100000 ] && echo "(goal: at most twice its and 1 MB more, $((2 * rule_kb + 1024)) KB)");" \
       "the names in the two board folders: $((names_kb / 1024)) KB"
done

for files in 10 10000; do
  trace="$work/trace.$files"
  (cd "$work/$files/HALBERD" && OUTPOST_DRIVE_C="$work/$files" strace -qq -y -o "$trace" "$outpost" < /dev/null > /dev/null)
  calls=$(grep -cv '^+++' "$trace")
  bytes=$(grep '^getdents64(' "$trace" | sed 's/.*= //' | awk '{ s += $1 } END { print s + 0 }')
  # A whole read of a folder ends with a getdents64 that returns 0.
  reads=$(grep -E '^getdents64\(.*= 0$' "$trace" | sed -E "s|^getdents64\\([0-9]+<$work/$files/?([^>]*)>.*|C:\\\\\\1|" | sort | uniq -c)
  twice=$(awk '$1 > 1 { printf "%s%s (%d times)", sep, $2, $1; sep = ", " }' <<< "$reads")
  echo "one launch run, $files files in each board folder: $calls system calls" \
       "$([ "$files" = 10 ] && echo "(goal: at most 100) ")and $bytes bytes of directory reads in $(awk '{ s += $1 } END { print s + 0 }' <<< "$reads") folder reads;" \
       "folders read twice: ${twice:-none} (goal: none)"
done
