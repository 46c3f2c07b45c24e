#!/usr/bin/env bash
# The first run of OUTPOST.COM in DOSBox, answered at the keyboard with edits
# and dropped keys between them: the 13 rows read back from video memory, all
# cells in attribute 07h, the cursor at the start of row 14, the exact
# OUTPOST.CFG; at 80 columns, in the 40-column mode, and from line 24. The next
# start in the same folder is a launch run. Then a disk that fills while the
# configuration is written.
source "$(dirname "$0")/keys.sh"
start_display || exit 1

MAIN_PROMPT=$FIRST_PROMPT

# Three answers typed with corrections: C:\MAIN, C:\BOARD and BACK.BAT. Each
# group of keys is typed once the screen shows what the one before did (the
# keys that change nothing on screen are followed by one that does), so that
# no more keys are under way at once than DOSBox and the BIOS hold, however
# slowly DOSBox runs beside other work.
sysop_types() {
  typed 'C:\MAINX'; screen_shows "${MAIN_PROMPT}C:\MAINX" || return 1
  pressed BackSpace; screen_shows "${MAIN_PROMPT}C:\MAIN" || return 1
  pressed Tab F1 Up Down Right; pressed Home End Insert Delete ctrl+c
  pressed Return; screen_shows "$BOARD_PROMPT" || return 1
  typed 'wrong'; screen_shows "${BOARD_PROMPT}wrong" || return 1
  pressed Escape; screen_shows "$BOARD_PROMPT" || return 1
  typed 'C:\BOARDS'; screen_shows "${BOARD_PROMPT}C:\BOARDS" || return 1
  pressed Left; screen_shows "${BOARD_PROMPT}C:\BOARD" || return 1
  typed 'X'; screen_shows "${BOARD_PROMPT}C:\BOARDX" || return 1
  # BOARDX became BOARD again by the two Left arrows: one grey, one on the keypad.
  pressed KP_Left; screen_shows "${BOARD_PROMPT}C:\BOARD" || return 1
  pressed Return; screen_shows "$BATCH_PROMPT" || return 1
  typed 'BACK.BAT'; screen_shows "${BATCH_PROMPT}BACK.BAT" || return 1
  pressed F5 Page_Up alt+x; pressed Return
}

dialogue_case() {  # NAME VIDEO-ARGUMENT COLUMNS
  local c="$WORK/$1"
  mkdir -p "$c/MAIN" "$c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$BUILD/SCRDUMP.COM" "$BUILD/VIDEO.COM" "$c/MAIN/"
  cp "$BUILD/BBS.COM" "$c/BOARD/"
  drop_file 2400 45 31 > "$c/MAIN/DOOR.SYS"
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "VIDEO $2" "echo ready> C:\\READY.TXT" "OUTPOST" "SCRDUMP" \
    "OUTPOST" "$(errorlevel_lines 0 'C:\LAUNCH.TXT')"
  DOSBOX_COLUMNS=$3 dosbox_typing "$c" RUN.BAT "$c/READY.TXT" sysop_types

  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$WORK/expected.cfg"
  expect_same_file "$1: OUTPOST.CFG" "$WORK/expected.cfg" "$c/MAIN/OUTPOST.CFG"
  screen_text "$c/MAIN/SCREEN.DAT" > "$WORK/$1.screen"
  expect_equal "$1: columns" "columns $3" "$(sed -n 1p "$WORK/$1.screen")"
  expect_equal "$1: attributes" "attributes-not-07 0" "$(sed -n 4p "$WORK/$1.screen")"
  # The rows as the screen model lays the text out in W columns.
  local rows=() line
  lay_out() {  # TEXT: the text as printText puts it on fresh rows of W columns
    local text=$1
    [ ${#text} -gt "$3" ] && rows+=("")
    while [ ${#text} -gt "$3" ]; do rows+=("${text:0:$3}"); text=${text:$3}; done
    rows+=("$text")
  }
  typed_row() {  # PROMPT ANSWER: a prompt with its answer, wrapped at W
    local text="$1$2"
    while [ ${#text} -gt "$3" ]; do rows+=("${text:0:$3}"); text=${text:$3}; done
    rows+=("$text")
  }
  lay_out "To set up OUTPOST,V4.1 I only need three pieces of information:" x "$3"; rows+=("")
  typed_row 'Path to your HALBERD directory (default=C:\HALBERD): ' 'C:\MAIN' "$3"
  typed_row 'Path to your OUTPOST directory (Default=C:\HALBERD2): ' 'C:\BOARD' "$3"
  typed_row 'The name of the batchfile that calls up BBS.EXE in the Main board' 'BACK.BAT' "$3"
  rows+=("")
  for line in "You are now ready to use OUTPOST." "" "Your calling BAT file should have two lines:" \
              "OUTPOST" "OUTPOST.BAT" "" "That's all there is to it!"; do
    if [ -z "$line" ]; then rows+=(""); else lay_out "$line" x "$3"; fi
  done
  local row=0
  for line in "${rows[@]}"; do
    row=$((row + 1))
    expect_equal "$1: row $row" "|$(printf "%-$3s" "$line")|" "$(sed -n "$((row + 4))p" "$WORK/$1.screen")"
  done
  while [ $row -lt 25 ]; do
    row=$((row + 1))
    expect_equal "$1: row $row cleared" "|$(printf "%-$3s" '')|" "$(sed -n "$((row + 4))p" "$WORK/$1.screen")"
  done
  expect_equal "$1: cursor below the text" "cursor ${#rows[@]} 0" "$(sed -n 2p "$WORK/$1.screen")"
  expect_equal "$1: the next start is a launch run" exact "$(tr -d '\r ' < "$c/LAUNCH.TXT" 2>/dev/null)"
  [ -f "$c/BOARD/OUTPOST.BAT" ] && pass || fail "$1: the launch run wrote its script"
}

[ -z "${ONLY_FULL:-}" ] && dialogue_case columns80 "" 80
[ -z "${ONLY_FULL:-}" ] && dialogue_case columns40 40 40
[ -z "${ONLY_FULL:-}" ] && dialogue_case line24 24 80

# A disk that fills while OUTPOST.CFG is written: one 512-byte cluster left,
# two 255-character answers: the second line end comes short. The report
# follows the instructions on screen.
c="$WORK/full"; mkdir -p "$c"
cp "$BUILD/SCRDUMP.COM" "$c/"
export MTOOLS_SKIP_CHECK=1
image="$WORK/setup.img"
mkfs.fat -C "$image" 160 -s 1 > /dev/null
mmd -i "$image" ::/MAIN
mcopy -i "$image" "$BUILD/OUTPOST.COM" ::/MAIN/
free=$(mdir -i "$image" ::/ | awk '/bytes free/ {gsub(/[^0-9]/, "", $0); print}')
head -c "$((free - 512))" /dev/zero > "$WORK/FILLER"  # the probe's empty file takes no cluster
mcopy -i "$image" "$WORK/FILLER" ::/FILLER
dos_batch "$c/RUN.BAT" "@echo off" "a:" "cd \\MAIN" "echo ready> C:\\READY.TXT" "OUTPOST" "c:" "$(errorlevel_lines 61 'C:\EL61.TXT')" "SCRDUMP"
answer_a=$(printf 'A%.0s' $(seq 255)); answer_b=$(printf 'B%.0s' $(seq 255))
# Each answer typed 15 keys at a time (what the BIOS holds), each group once
# the screen shows the one before.
typed_in_groups() {  # PROMPT ANSWER
  local at
  for ((at = 0; at < ${#2}; at += 15)); do
    typed "${2:at:15}"; screen_shows "$1${2:0:at + 15}" || return 1
  done
}
long_answers() {
  typed_in_groups "$MAIN_PROMPT" "$answer_a" && pressed Return &&
    typed_in_groups "$BOARD_PROMPT" "$answer_b" && pressed Return &&
    typed_in_groups "$BATCH_PROMPT" "CCCCCCCCCCCC" && pressed Return
}
dosbox_typing "$c" RUN.BAT "$c/READY.TXT" long_answers "imgmount a \"$image\" -t floppy"
expect_equal "setup on a full disk: 61" exact "$(tr -d '\r ' < "$c/EL61.TXT" 2>/dev/null)"
screen_text "$c/SCREEN.DAT" > "$WORK/full.screen"
grep -q "^|That's all there is to it!" "$WORK/full.screen" && pass || fail "the instructions were shown"
report=$(grep -a -A2 "^|That's all there is to it!" "$WORK/full.screen" | sed -n 3p)
expect_equal "the report follows them" "|Error 61  at pgm-ctr: 190 $(printf '%54s' '')|" "$report"
mcopy -o -i "$image" ::/MAIN/OUTPOST.CFG "$WORK/written.cfg"
{ printf '%s\r\n' "$answer_a" "$answer_b" "CCCCCCCCCCCC"; } | head -c 512 > "$WORK/prefix"
expect_same_file "the config keeps the lines written" "$WORK/prefix" "$WORK/written.cfg"

finish
