#!/usr/bin/env bash
# Figures, not verdicts: outpost's launch run beside a C program that does the
# same job the simple way (tests/tools/launch_baseline.c), run alternately on
# the same folders with 10 and 10,000 files in each board folder, and the
# system calls and directory reads of one run, under strace.
# Usage: bench_host.sh BUILD (OUTPOST=<program> measures another outpost).
set -u
BUILD=$(cd "${1:-build}" && pwd)
outpost=${OUTPOST:-$BUILD/outpost}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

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

for files in 10 10000; do
  board "$files"
  runs=$([ "$files" -le 1000 ] && echo 400 || echo 60)
  goal=$([ "$files" -le 1000 ] && echo 1.3 || echo 2.0)
  read -r ours theirs < <(cd "$work/$files/HALBERD" &&
    OUTPOST_DRIVE_C="$work/$files" "$BUILD/tests/run_side_by_side" "$runs" "$outpost" "$BUILD/tests/launch_baseline")
  echo "launch run, $files files in each board folder: outpost median $ours us, C baseline $theirs us," \
       "ratio $(awk "BEGIN { printf \"%.2f\", $ours / $theirs }") (goal: at most $goal; $runs runs each)"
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
