#!/usr/bin/env bash
# How outpost knows the drive folders' names: every name found whatever its
# length (a folder of one letter beside names of one and two characters and
# dot names), each folder read once in a run, in folders one and two deep and
# after the run's own creates, whose names are then found where the run made
# them. The reads are counted under strace: each whole read of a folder ends
# with a getdents64 that returns 0.
source "$(dirname "$0")/lib.sh"
command -v strace > /dev/null || { echo "FAIL: strace is needed"; exit 1; }

# deep FOLDER: the standard board moved to $b/FOLDER, the config naming both
# boards there.
deep() {
  mkdir -p "$b/$1" && mv "$b/HALBERD" "$b/HALBERD2" "$b/$1/"
  printf 'C:\\%s\\HALBERD\r\nC:\\%s\\HALBERD2\r\nGO.BAT\r\n' "$1" "$1" > "$b/$1/HALBERD/OUTPOST.CFG"
}
# short_names FOLDER: names of one and two characters and dot names beside
# the ones the run asks for.
short_names() { (cd "$b/$1" && mkdir A .B && touch Z .Y ... Z. 9); }
# boards MAIN BOARD: the config of the standard board names these two.
boards() { printf 'C:\\%s\r\nC:\\%s\r\nGO.BAT\r\n' "$1" "$2" > "$b/$1/OUTPOST.CFG"; }
# expect_script FOLDER BOARD MAIN: the launch script in $b/FOLDER.
expect_script() {
  script_file "$WORK/want" "$2" 38400 45 "$3" GO.BAT
  expect_same_file "$name: script" "$WORK/want" "$b/$1/OUTPOST.BAT"
}
# expect_setup_config FOLDER: the config the setup answers below make.
expect_setup_config() {
  printf 'C:\\B\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$WORK/want"
  expect_same_file "$name: config" "$WORK/want" "$b/$1/OUTPOST.CFG"
}
setup_answers='C:\\B\n\nGO.BAT\n'

# NAME | SHELL LINES ON THE STANDARD BOARD IN $b | MAIN FOLDER | ANSWERS ON
# STANDARD INPUT (none: a launch) | FOLDER READS | CHECK OF THE FILES MADE
cases=(
  "a board folder of one letter|mkdir \$b/B; short_names .; short_names B; boards HALBERD B|HALBERD|\
|C:\\ 1, C:\\B 1, C:\\HALBERD 1|expect_script B 'C:\\B' 'C:\\HALBERD'"
  "a main folder of one letter|mv \$b/HALBERD \$b/M; short_names .; short_names M; boards M HALBERD2|M|\
|C:\\ 1, C:\\HALBERD2 1, C:\\M 1|expect_script HALBERD2 'C:\\HALBERD2' 'C:\\M'"
  "a launch two folders deep|deep BBS|BBS/HALBERD|\
|C:\\ 1, C:\\BBS 1, C:\\BBS\\HALBERD 1, C:\\BBS\\HALBERD2 1|expect_script BBS/HALBERD2 'C:\\BBS\\HALBERD2' 'C:\\BBS\\HALBERD'"
  "a setup run two folders deep|deep BBS; rm \$b/BBS/HALBERD/OUTPOST.CFG|BBS/HALBERD|\$setup_answers\
|C:\\ 1, C:\\BBS 1, C:\\BBS\\HALBERD 1|expect_setup_config BBS/HALBERD"
  "a setup run in a folder of one letter beside short names|mkdir \$b/M; short_names .; short_names M|M|\$setup_answers\
|C:\\ 1, C:\\M 1|expect_setup_config M"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name change main answers want check <<< "$row"
  b="$WORK/board"; rm -rf "$b"; make_board "$b"; eval "$change" || fail "$name: setup"
  eval "answers=\"$answers\""
  (cd "$b/$main" && printf "$answers" | OUTPOST_DRIVE_C="$b" timeout 20 \
    strace -qq -y -e trace=getdents64 -o "$WORK/reads.trace" "$OUTPOST_PRODUCT" > /dev/null 2>&1)
  expect_equal "$name: status" 0 "$?"
  reads=$(grep -E '^getdents64\(.*= 0$' "$WORK/reads.trace" | sed -E "s|^getdents64\\([0-9]+<$b/?([^>]*)>.*|C:\\\\\\1|" |
          tr / '\\' | LC_ALL=C sort | uniq -c | awk '{ printf "%s%s %d", sep, $2, $1; sep = ", " }')
  expect_equal "$name: folder reads" "$want" "$reads"
  eval "$check"
done

finish
