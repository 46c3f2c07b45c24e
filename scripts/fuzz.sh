#!/usr/bin/env bash
# Runs each fuzzer for a bounded time from the seed corpus: BUILD SECONDS.
# A finding stops the run with the fuzzer's report and the input it saved;
# each one found so far is a plain regression test in tests/unit.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fuzz_build="$BUILD/fuzz"
CXX=clang++ cmake -S "$source_dir" -B "$fuzz_build" -DOUTPOST_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$fuzz_build" -j "$(nproc)" > "$fuzz_build/build.log" 2>&1 || { cat "$fuzz_build/build.log"; exit 1; }

run() {  # TARGET SEEDS MAX-LEN
  local corpus; corpus=$(mktemp -d)
  cp "$source_dir/tests/fuzz/seeds/$2/"* "$corpus/"
  if ! "$fuzz_build/tests/fuzz/$1" -max_total_time="$seconds" -max_len="$3" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$fuzz_build/$1-" -print_final_stats=1 "$corpus" > "$fuzz_build/$1.log" 2>&1; then
    tail -40 "$fuzz_build/$1.log"; rm -rf "$corpus"; echo "$1: FAILED"; return 1
  fi
  echo "$1: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz_build/$1.log" | grep -o '[0-9]*$') executions in ${seconds}s, no finding"
  rm -rf "$corpus"
}
run fuzz_read_field field 2048
run fuzz_read_line line 2048
run fuzz_launch_run launch 8192
