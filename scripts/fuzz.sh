#!/usr/bin/env bash
# Explores with each fuzzer for a bounded time and grows the corpus kept in
# the tree (tests/fuzz/corpus), which the test command replays: BUILD SECONDS.
# The fuzzers run side by side, from their seeds and the corpus; of what they
# find, only inputs that reach new code are merged in (libFuzzer's -merge=1),
# so the corpus stays small. FUZZ_MINIMISE=1 also shrinks the corpus to the
# fewest inputs that cover it all. Commit what it changes.
# A finding stops that fuzzer with its report and the input it saved; each
# one found so far is a plain regression test in tests/unit.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
seconds=${2:-300}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fuzz_build="$BUILD/fuzz"
CXX=clang++ cmake -S "$source_dir" -B "$fuzz_build" -DOUTPOST_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$fuzz_build" -j "$(nproc)" > "$fuzz_build/build.log" 2>&1 || { cat "$fuzz_build/build.log"; exit 1; }

explore() {  # NAME SEEDS MAX-LEN
  local fuzzer="$fuzz_build/tests/fuzz/fuzz_$1" seeds="$source_dir/tests/fuzz/seeds/$2"
  local corpus="$source_dir/tests/fuzz/corpus/$1" log="$fuzz_build/$1.log"
  local found merged; found=$(mktemp -d); merged=$(mktemp -d)
  mkdir -p "$corpus"
  # New inputs go to the first folder; the others are read as they stand.
  if ! "$fuzzer" -max_total_time="$seconds" -max_len="$3" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$fuzz_build/$1-" -print_final_stats=1 "$found" "$corpus" "$seeds" > "$log" 2>&1; then
    tail -40 "$log"; rm -rf "$found" "$merged"; echo "$1: FAILED (input saved as $fuzz_build/$1-*)"; return 1
  fi
  # Merged over the seeds, so that the corpus holds only what they do not cover,
  # and over the corpus as it stands, so that a run only adds to it; with
  # FUZZ_MINIMISE=1 the corpus is chosen afresh, as few inputs as cover it all.
  cp "$seeds"/* "$merged/"
  local sources=("$found")
  if [ "${FUZZ_MINIMISE:-0}" = 1 ]; then sources+=("$corpus"); else cp "$corpus"/* "$merged/" 2>/dev/null || true; fi
  "$fuzzer" -merge=1 -max_len="$3" -timeout=10 "$merged" "${sources[@]}" > "$log.merge" 2>&1 ||
    { tail -20 "$log.merge"; rm -rf "$found" "$merged"; echo "$1: merge FAILED"; return 1; }
  for seed in "$seeds"/*; do rm -f "$merged/$(basename "$seed")"; done
  local before; before=$(find "$corpus" -type f | wc -l)
  rm -f "$corpus"/*
  cp "$merged"/* "$corpus/" 2>/dev/null || true
  echo "$1: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions" \
       "in ${seconds}s, no finding; corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
  rm -rf "$found" "$merged"
}

status=0
explore read_field field 2048 & field=$!
explore read_line line 2048 & line=$!
explore launch_run launch 8192 & launch=$!
for job in $field $line $launch; do wait "$job" || status=1; done
exit $status
