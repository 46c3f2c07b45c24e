#!/usr/bin/env bash
# Figures, not verdicts: OUTPOST.COM's size, the instructions it executes in a
# typical launch run and a setup run (in the scripted DOS), its deepest stack
# use and the least memory each run needs, the DOS calls of a typical launch run, and the time of outpost's
# whole launch run beside /bin/true's.
set -u
BUILD=$(cd "${1:-build}" && pwd)
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size=$(stat -c %s "$BUILD/OUTPOST.COM")
echo "OUTPOST.COM: $size bytes (goal: 13312 or less, with /CHECK in)"
/usr/bin/python3 "$SOURCE/tests/scripted/count.py" "$BUILD"
"$BUILD/tests/launch_calls"

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/HALBERD" "$work/HALBERD2"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$work/HALBERD/OUTPOST.CFG"
for line in $(seq 1 52); do printf 'LINE%d\r\n' "$line"; done > "$work/HALBERD/DOOR.SYS"
cd "$work/HALBERD"
export OUTPOST_DRIVE_C="$work"
median() {  # COMMAND...: median wall time of 200 runs, in microseconds
  local times=() i start end
  for i in $(seq 200); do
    start=$(date +%s%N); "$@" < /dev/null > /dev/null 2>&1; end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 100p
}
echo "outpost launch run, whole process: median $(median "$BUILD/outpost") us; /bin/true: median $(median /bin/true) us (200 runs each)"
"$SOURCE/scripts/bench_host.sh" "$BUILD"
