#!/usr/bin/env bash
# Figures, not verdicts: OUTPOST.COM's size, the instructions it executes in a
# typical launch run and a setup run (in the scripted DOS), its deepest stack
# use and the least memory each run needs, the DOS calls of a typical launch
# run, and the CPU time of outpost's whole launch run beside /bin/true's.
set -u
BUILD=$(cd "${1:-build}" && pwd)
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size=$(stat -c %s "$BUILD/OUTPOST.COM")
echo "OUTPOST.COM: $size bytes (cap: 16384, which the build enforces; with /CHECK in)"
/usr/bin/python3 "$SOURCE/tests/scripted/count.py" "$BUILD"
"$BUILD/tests/launch_calls"

work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/HALBERD" "$work/HALBERD2"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$work/HALBERD/OUTPOST.CFG"
for line in $(seq 1 52); do printf 'LINE%d\r\n' "$line"; done > "$work/HALBERD/DOOR.SYS"
cd "$work/HALBERD"
export OUTPOST_DRIVE_C="$work"
{ read -r ours_cpu ours_kb _; read -r true_cpu true_kb _; } < <("$BUILD/tests/run_side_by_side" 200 "$BUILD/outpost" /bin/true)
echo "outpost launch run, whole process: median CPU time (user + system) $ours_cpu us, peak resident $ours_kb KB;" \
     "/bin/true: $true_cpu us, $true_kb KB (200 runs each, in turn)"
"$SOURCE/scripts/bench_host.sh" "$BUILD"
