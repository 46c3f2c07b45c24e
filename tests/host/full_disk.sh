#!/usr/bin/env bash
# A disk that fills after k bytes of the launch script, for every k: the file
# size limit (RLIMIT_FSIZE) set to k bytes makes the write that crosses it come
# back short and the next fail with EFBIG, which outpost takes for a full disk.
source "$(dirname "$0")/lib.sh"

make_board "$WORK/b"
script_file "$WORK/expected" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
length=$(stat -c %s "$WORK/expected")

# The pieces of the script in writing order; piece i fails at location 430 + 10 i.
pieces=("ECHO OFF" $'\r\n' "cd " 'C:\HALBERD2' $'\r\n' "if exist door.bat del door.bat" $'\r\n'
        "if exist event.bat del event.bat" $'\r\n' "if exist endbbs del endbbs" $'\r\n' "CD " 'C:\HALBERD2' $'\r\n'
        "BBS /V /F" 38400 " /T" 45 $'\r\n' "if exist door.bat door" $'\r\n' "if exist event.bat event" $'\r\n'
        "if exist endbbs goto end" $'\r\n' "outpost" $'\r\n' ":end" $'\r\n' 'CD C:\HALBERD' $'\r\n' GO.BAT $'\r\n')
ends=(); total=0
for piece in "${pieces[@]}"; do total=$((total + ${#piece})); ends+=("$total"); done
expect_equal "pieces add up to the script" "$length" "$total"

for k in $(seq 0 "$length"); do
  rm -f "$WORK/b/HALBERD2/OUTPOST.BAT"
  output=$(cd "$WORK/b/HALBERD" && OUTPOST_DRIVE_C="$WORK/b" prlimit --fsize="$k:$k" "$OUTPOST" < /dev/null 2>&1)
  status=$?
  head -c "$k" "$WORK/expected" > "$WORK/prefix"
  if [ "$k" -eq "$length" ]; then
    expect_equal "k=$k: the whole script fits" 0 "$status"
  else
    piece=0; while [ "${ends[$piece]}" -le "$k" ]; do piece=$((piece + 1)); done
    expect_equal "k=$k: status" 61 "$status"
    expect_equal "k=$k: report" "Error 61  at pgm-ctr: $((430 + 10 * piece))" "$output"
  fi
  expect_same_file "k=$k: the script keeps its first k bytes" "$WORK/prefix" "$WORK/b/HALBERD2/OUTPOST.BAT"
done
echo "k values tried: 0 to $length"

# The same for the configuration file of a first run.
mkdir -p "$WORK/s"
printf 'C:\\BBS\r\nC:\\BBS2\r\nGO.BAT\r\n' > "$WORK/config"
config_length=$(stat -c %s "$WORK/config")
config_ends=(6 8 15 17 23 25)
for k in $(seq 0 "$config_length"); do
  rm -f "$WORK/s/OUTPOST.CFG"; : > "$WORK/s/OUTPOST.CFG"
  output=$(cd "$WORK/s" && printf 'C:\\BBS\nC:\\BBS2\nGO.BAT\n' | OUTPOST_DRIVE_C="$WORK/s" prlimit --fsize="$k:$k" "$OUTPOST" 2>&1)
  status=$?
  head -c "$k" "$WORK/config" > "$WORK/prefix"
  if [ "$k" -eq "$config_length" ]; then
    expect_equal "config k=$k: fits" 0 "$status"
  else
    piece=0; while [ "${config_ends[$piece]}" -le "$k" ]; do piece=$((piece + 1)); done
    expect_equal "config k=$k: status" 61 "$status"
    expect_equal "config k=$k: report" "Error 61  at pgm-ctr: $((160 + 10 * piece))" "$(tail -n 1 <<< "$output")"
  fi
  expect_same_file "config k=$k: first k bytes kept" "$WORK/prefix" "$WORK/s/OUTPOST.CFG"
done
echo "config k values tried: 0 to $config_length"

finish
