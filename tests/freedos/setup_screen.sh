#!/usr/bin/env bash
# The first run of OUTPOST.COM on FreeDOS, answered through qemu's keyboard
# (keys paced by the BIOS keyboard buffer) with edits and ignored keys between
# them. The whole screen is read back from video memory when it ends (every
# cell and attribute, the cursor and its shape) and compared with the screen
# written out below; at 80 columns, in the 40-column mode 1, and in the
# monochrome mode 7 (text at B000h), which qemu's video BIOS sets.
source "$(dirname "$0")/lib.sh"

# Three answers typed with corrections: C:\MAIN, C:\BOARD and BACK.BAT.
# kp_4 is the keypad's Left (NumLock is off).
cat > "$WORK/keys" <<'KEYS'
type C:\MAINX
key backspace tab f1 up down right home end insert delete ctrl-c ret
type wrong
key esc
type C:\BOARDS
key left
type X
key kp_4 ret
type BACK.BAT
key f5 pgup alt-x ret
KEYS

screen_80=(
  "To set up OUTPOST,V4.1 I only need three pieces of information:"
  ""
  "Path to your HALBERD directory (default=C:\\HALBERD): C:\\MAIN"
  "Path to your OUTPOST directory (Default=C:\\HALBERD2): C:\\BOARD"
  "The name of the batchfile that calls up BBS.EXE in the Main boardBACK.BAT"
  ""
  "You are now ready to use OUTPOST."
  ""
  "Your calling BAT file should have two lines:"
  "OUTPOST"
  "OUTPOST.BAT"
  ""
  "That's all there is to it!"
)
# At 40 columns a text longer than a row starts on a fresh row; a prompt and
# its answer wrap where they reach the edge.
screen_40=(
  ""
  "To set up OUTPOST,V4.1 I only need three"
  " pieces of information:"
  ""
  "Path to your HALBERD directory (default="
  "C:\\HALBERD): C:\\MAIN"
  "Path to your OUTPOST directory (Default="
  "C:\\HALBERD2): C:\\BOARD"
  "The name of the batchfile that calls up "
  "BBS.EXE in the Main boardBACK.BAT"
  ""
  "You are now ready to use OUTPOST."
  ""
  ""
  "Your calling BAT file should have two li"
  "nes:"
  "OUTPOST"
  "OUTPOST.BAT"
  ""
  "That's all there is to it!"
)

# expected_screen OUT COLUMNS SHAPE ROW...: screen_text's view of a screen
# holding ROWs in attribute 07h, the rest blank, the cursor below the last.
expected_screen() {
  local out=$1 columns=$2 shape=$3; shift 3
  local rows=("$@") row
  { echo "columns $columns"; echo "cursor ${#rows[@]} 0"; echo "shape $shape"; echo "attributes-not-07 0"
    for row in $(seq 0 24); do printf "|%-${columns}s|\n" "${rows[$row]:-}"; done
    for row in $(seq 0 24); do printf "attr|%s|\n" "$(printf "%${columns}s" '' | tr ' ' .)"; done; } > "$out"
}

# name | display set up before OUTPOST | BIOS mode | columns
cases=(
  "columns80||3|80"
  "columns40|VIDEO 40|1|40"
  "mode7|FDTOOL 7|7|80"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name display mode columns <<< "$row"
  dir=$(new_freedos_case "$name" "A:" "CD \\MAIN" ${display:+"$display"} "ECHO ready> COM1" "OUTPOST" "${END_LINES[@]}")
  put "$dir" 'A:\MAIN' "$BUILD/OUTPOST.COM" "$BUILD/VIDEO.COM" "$BUILD/FDTOOL.COM"
done
run_freedos_cases --keys "$WORK/keys" -- columns80 columns40 mode7

printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$WORK/expected.cfg"
for row in "${cases[@]}"; do
  IFS='|' read -r name display mode columns <<< "$row"
  expect_equal "$name: the BIOS's video mode" "$mode" "$(cat "$WORK/$name/run/SCREEN.DAT.mode" 2>/dev/null)"
  taken "$WORK/$name" 'A:\MAIN\OUTPOST.CFG' "$WORK/$name.cfg"
  expect_same_file "$name: OUTPOST.CFG" "$WORK/expected.cfg" "$WORK/$name.cfg"
  # The cursor shape handed back is the one OUTPOST found: 0607, which qemu's
  # video BIOS sets with every text mode. Written here, not sampled from the
  # running machine, which may already be inside OUTPOST with the cursor hidden.
  rows="screen_$columns[@]"
  expected_screen "$WORK/$name.expected" "$columns" 0607 "${!rows}"
  screen_text "$WORK/$name/run/SCREEN.DAT" > "$WORK/$name.screen"
  if cmp -s "$WORK/$name.expected" "$WORK/$name.screen"; then pass; else
    fail "$name: the screen differs"; diff "$WORK/$name.expected" "$WORK/$name.screen" | head -20
  fi
done
finish
