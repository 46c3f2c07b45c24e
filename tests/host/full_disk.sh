#!/usr/bin/env bash
# A disk that fills after k bytes of the launch script, for every k: the file
# size limit (RLIMIT_FSIZE) set to k bytes makes the write that crosses it come
# back short and the next fail with EFBIG, which outpost takes for a full disk.
source "$(dirname "$0")/lib.sh"

make_board "$WORK/b"
script_file "$WORK/expected" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT

# Where each piece of the script ends in the file, and the location at which
# it fails, as the expected script gives them.
ends=(); total=0
for piece in "${BAT_PIECES[@]}"; do total=$((total + ${#piece})); ends+=("$total"); done
locations=("${BAT_LOCATIONS[@]}")

# full_at_every_byte NAME EXPECTED-FILE WRITTEN-FILE ENDS-ARRAY LOCATIONS-ARRAY RUN-FUNCTION:
# runs RUN-FUNCTION K for each k; the piece of the file that holds byte k fails at its location.
full_at_every_byte() {
  local name=$1 expected=$2 written=$3 k piece size
  local -n piece_ends=$4 piece_locations=$5
  size=$(stat -c %s "$expected")
  expect_equal "$name: the pieces add up to the file" "$size" "${piece_ends[-1]}"
  for k in $(seq 0 "$size"); do
    "$6" "$k"
    head -c "$k" "$expected" > "$WORK/prefix"
    if [ "$k" -eq "$size" ]; then
      expect_equal "$name k=$k: the whole file fits" 0 "$status"
    else
      piece=0; while [ "${piece_ends[$piece]}" -le "$k" ]; do piece=$((piece + 1)); done
      expect_equal "$name k=$k: status" 61 "$status"
      expect_equal "$name k=$k: report" "Error 61  at pgm-ctr: ${piece_locations[$piece]}" "$(tail -n 1 <<< "$output")"
    fi
    expect_same_file "$name k=$k: the file keeps its first k bytes" "$WORK/prefix" "$written"
  done
  echo "$name: k values tried: 0 to $size"
}

launch_with_limit() {
  rm -f "$WORK/b/HALBERD2/OUTPOST.BAT"
  output=$(cd "$WORK/b/HALBERD" && OUTPOST_DRIVE_C="$WORK/b" prlimit --fsize="$1:$1" "$OUTPOST" < /dev/null 2>&1)
  status=$?
}
full_at_every_byte script "$WORK/expected" "$WORK/b/HALBERD2/OUTPOST.BAT" ends locations launch_with_limit

# The same for the configuration file of a first run.
mkdir -p "$WORK/s"
printf 'C:\\BBS\r\nC:\\BBS2\r\nGO.BAT\r\n' > "$WORK/config"
config_ends=(6 8 15 17 23 25)
config_locations=(160 170 180 190 200 210)  # each answer and its line end
setup_with_limit() {
  : > "$WORK/s/OUTPOST.CFG"
  output=$(cd "$WORK/s" && printf 'C:\\BBS\nC:\\BBS2\nGO.BAT\n' | OUTPOST_DRIVE_C="$WORK/s" prlimit --fsize="$1:$1" "$OUTPOST" 2>&1)
  status=$?
}
full_at_every_byte config "$WORK/config" "$WORK/s/OUTPOST.CFG" config_ends config_locations setup_with_limit

finish
