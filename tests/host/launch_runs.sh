#!/usr/bin/env bash
# outpost's launch and setup runs in real folders: exact script bytes, drives,
# the error report and its exit status, drop files as boards write them, and
# hostile configuration and drop-file content.
source "$(dirname "$0")/lib.sh"

# The standard board: the script lands in the board folder.
make_board "$WORK/c1"
run_outpost "$WORK/c1/HALBERD" OUTPOST_DRIVE_C="$WORK/c1"
expect_equal "launch status" 0 "$status"
expect_equal "nothing on screen" "" "$output"
script_file "$WORK/expected" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
expect_same_file "the launch script" "$WORK/expected" "$WORK/c1/HALBERD2/OUTPOST.BAT"

# With no drive set, C: is / and the start folder is its current directory.
make_board "$WORK/root"
host_main=$(cd "$WORK/root/HALBERD" && pwd -P)
printf '%s\r\n' "C:${host_main//\//\\}" "..\\HALBERD2" "GO.BAT" > "$WORK/root/HALBERD/OUTPOST.CFG"
run_outpost "$WORK/root/HALBERD"
expect_equal "C: is / by default" 0 "$status"
script_file "$WORK/expected" '..\HALBERD2' 38400 45 "C:${host_main//\//\\}" GO.BAT
expect_same_file "a relative board folder" "$WORK/expected" "$WORK/root/HALBERD2/OUTPOST.BAT"

# A board folder on another drive: that drive becomes current and the script
# goes into the board folder there.
mkdir -p "$WORK/two/c/HALBERD" "$WORK/two/d/BOARD"
printf 'C:\\HALBERD\r\nd:\\board\r\nGO.BAT\r\n' > "$WORK/two/c/HALBERD/OUTPOST.CFG"
drop_file 2400 10 19 > "$WORK/two/c/HALBERD/DOOR.SYS"
run_outpost "$WORK/two/c/HALBERD" OUTPOST_DRIVE_C="$WORK/two/c" OUTPOST_DRIVE_D="$WORK/two/d"
expect_equal "other drive status" 0 "$status"
script_file "$WORK/expected" 'd:\board' 2400 10 'C:\HALBERD' GO.BAT D: C:
expect_same_file "script in the board folder on D:" "$WORK/expected" "$WORK/two/d/BOARD/OUTPOST.BAT"
expect_no_file "no script in the start folder" "$WORK/two/c/HALBERD/OUTPOST.BAT"

# A:, the first drive letter, as the board's drive and as the main board's.
mkdir -p "$WORK/a/c/HALBERD" "$WORK/a/a/BOARD"
printf 'C:\\HALBERD\r\na:\\board\r\nGO.BAT\r\n' > "$WORK/a/c/HALBERD/OUTPOST.CFG"
drop_file 2400 10 19 > "$WORK/a/c/HALBERD/DOOR.SYS"
run_outpost "$WORK/a/c/HALBERD" OUTPOST_DRIVE_C="$WORK/a/c" OUTPOST_DRIVE_A="$WORK/a/a"
expect_equal "board on A: status" 0 "$status"
script_file "$WORK/expected" 'a:\board' 2400 10 'C:\HALBERD' GO.BAT A: C:
expect_same_file "script in the board folder on A:" "$WORK/expected" "$WORK/a/a/BOARD/OUTPOST.BAT"
expect_no_file "board on A:: no script in the start folder" "$WORK/a/c/HALBERD/OUTPOST.BAT"
printf 'A:\\HALBERD\r\nC:\\BOARD\r\nGO.BAT\r\n' > "$WORK/a/a/OUTPOST.CFG"
mkdir -p "$WORK/a/c/BOARD"; mv "$WORK/a/c/HALBERD/DOOR.SYS" "$WORK/a/a/"
run_outpost "$WORK/a/a" OUTPOST_DRIVE_C="$WORK/a/c" OUTPOST_DRIVE_A="$WORK/a/a"
expect_equal "main board on A: status" 0 "$status"
script_file "$WORK/expected" 'C:\BOARD' 2400 10 'A:\HALBERD' GO.BAT C: A:
expect_same_file "main board on A:: the way back to A:" "$WORK/expected" "$WORK/a/c/BOARD/OUTPOST.BAT"

# Read-only configuration (mode 0444, refused even to root): 75 at the probe.
make_board "$WORK/ro"
chmod 0444 "$WORK/ro/HALBERD/OUTPOST.CFG"
cp "$WORK/ro/HALBERD/OUTPOST.CFG" "$WORK/ro.before"
run_outpost "$WORK/ro/HALBERD" OUTPOST_DRIVE_C="$WORK/ro"
expect_equal "read-only config status" 75 "$status"
expect_equal "read-only config report" "Error 75  at pgm-ctr: 10" "$output"
expect_same_file "config unchanged" "$WORK/ro.before" "$WORK/ro/HALBERD/OUTPOST.CFG"

# Missing door.sys: the report, status 53, no script.
make_board "$WORK/nodrop"
rm "$WORK/nodrop/HALBERD/door.sys"
run_outpost "$WORK/nodrop/HALBERD" OUTPOST_DRIVE_C="$WORK/nodrop"
expect_equal "missing door.sys status" 53 "$status"
expect_equal "missing door.sys report" "Error 53  at pgm-ctr: 350" "$output"
expect_no_file "no script" "$WORK/nodrop/HALBERD2/OUTPOST.BAT"

# Drop files as boards write them, named in either case.
drop_case() {  # NAME FILE-NAME EXPECTED-STATUS EXPECTED-LINE7 (door.sys content on stdin)
  rm -rf "$WORK/drop"; make_board "$WORK/drop"; rm "$WORK/drop/HALBERD/door.sys"
  cat > "$WORK/drop/HALBERD/$2"
  run_outpost "$WORK/drop/HALBERD" OUTPOST_DRIVE_C="$WORK/drop"
  expect_equal "$1: status" "$3" "$status"
  if [ "$3" = 0 ]; then
    expect_equal "$1: line 7" "$4" "$(sed -n 7p "$WORK/drop/HALBERD2/OUTPOST.BAT" | tr -d '\r')"
  else
    expect_no_file "$1: no script" "$WORK/drop/HALBERD2/OUTPOST.BAT"
  fi
}
drop_file 38400 45 52 | drop_case "52 lines" DOOR.SYS 0 "BBS /V /F38400 /T45"
drop_file 0 60 31 | sed '1s/.*/COM0:\r/' | drop_case "a local login" door.sys 0 "BBS /V /F0 /T60"
drop_file 115200 86400 31 | drop_case "six digits, odd minutes" Door.Sys 0 "BBS /V /F115200 /T86400"
drop_file ' 38400 ' ' 45' 31 | drop_case "padded values" door.sys 0 "BBS /V /F 38400  /T 45"
{ drop_file 9600 5 31; printf '\032'; } | drop_case "an end marker" door.sys 0 "BBS /V /F9600 /T5"
drop_file 38400 45 31 '\n' | drop_case "LF-only lines" door.sys 62
drop_file 38400 45 18 | drop_case "18 lines" door.sys 62

# Values of real boards go into line 7 exactly as they stand.
drop_file 38400 45 31 | drop_case "speed 38400" door.sys 0 "BBS /V /F38400 /T45"
drop_file ' 2400 ' 30 31 | drop_case "padded speed" door.sys 0 "BBS /V /F 2400  /T30"
drop_file GR 45 31 | drop_case "GR for a local caller" door.sys 0 "BBS /V /FGR /T45"
drop_file 0 0 31 | drop_case "zeros" door.sys 0 "BBS /V /F0 /T0"
drop_file '' '' 31 | drop_case "empty lines" door.sys 0 "BBS /V /F /T"
drop_file $'96	00' $'4	5' 31 | drop_case "a tab inside" door.sys 0 "BBS /V /F96"$'\t'"00 /T4"$'\t'"5"

# A value that would add, pipe or redirect a command ends the run with error
# 13 before the change of directory: no script, and an earlier one stays.
injection() {  # NAME LOCATION SPEED MINUTES
  rm -rf "$WORK/inject"; make_board "$WORK/inject"
  drop_file "$3" "$4" 31 > "$WORK/inject/HALBERD/door.sys"
  printf 'EARLIER\r\n' > "$WORK/inject/HALBERD2/OUTPOST.BAT"
  cp "$WORK/inject/HALBERD2/OUTPOST.BAT" "$WORK/inject.before"
  run_outpost "$WORK/inject/HALBERD" OUTPOST_DRIVE_C="$WORK/inject"
  expect_equal "$1: status" 13 "$status"
  expect_equal "$1: report" "Error 13  at pgm-ctr: $2" "$output"
  expect_same_file "$1: the earlier script untouched" "$WORK/inject.before" "$WORK/inject/HALBERD2/OUTPOST.BAT"
  expect_no_file "$1: no command ran" "$WORK/inject/PWNED.TXT"
}
injection "speed with an LF and a command" 375 $'38400\necho pwned> C:\\PWNED.TXT' 45
injection "minutes with an LF and a command" 385 38400 $'45\necho pwned> C:\\PWNED.TXT'
for bad in '|' '<' '>' $'\x1b' $'\x01' $'\x1f'; do
  injection "speed holding $(printf %q "$bad")" 375 "384${bad}00" 45
  injection "minutes holding $(printf %q "$bad")" 385 38400 "4${bad}5"
done
# A NUL: from a file, as /dev/zero would give (which is refused as no regular file).
rm -rf "$WORK/inject"; make_board "$WORK/inject"
{ printf 'COM1:\r\n'; head -c 255 /dev/zero; printf '\r\n'; drop_file 1 45 29 | tail -n +3; } > "$WORK/inject/HALBERD/door.sys"
run_outpost "$WORK/inject/HALBERD" OUTPOST_DRIVE_C="$WORK/inject"
expect_equal "NUL bytes as the speed: report" "Error 13  at pgm-ctr: 375" "$output"
expect_no_file "NUL bytes as the speed: no script" "$WORK/inject/HALBERD2/OUTPOST.BAT"

# Hostile content never crashes, hangs or writes outside the drive.
hostile() {  # NAME CONFIG-FILE DROP-FILE [EXACT-STATUS]
  rm -rf "$WORK/hostile"; mkdir -p "$WORK/hostile/drive/HALBERD" "$WORK/hostile/drive/HALBERD2"
  cp "$2" "$WORK/hostile/drive/HALBERD/OUTPOST.CFG"; cp "$3" "$WORK/hostile/drive/HALBERD/DOOR.SYS"
  outside_drive > "$WORK/outside.before"
  run_outpost "$WORK/hostile/drive/HALBERD" OUTPOST_DRIVE_C="$WORK/hostile/drive"
  case $status in 0|5|7|13|14|15|27|51|53|54|55|57|61|62|64|67|7[0-6]) pass ;; *) fail "$1: status $status" ;; esac
  [ $# -ge 4 ] && expect_equal "$1: status" "$4" "$status"
  outside_drive > "$WORK/outside.after"
  expect_same_file "$1: nothing written outside the drive" "$WORK/outside.before" "$WORK/outside.after"
}
outside_drive() { tree_state "$WORK" | grep -v '\./hostile/drive\(/\|$\)' | grep -v '\./outside\.'; }
drop_file 1 2 31 > "$WORK/good.sys"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$WORK/good.cfg"
head -c 10485760 /dev/urandom > "$WORK/random.bin"
printf 'C:\\HALBERD\r\n..\\..\\..\\..\\..\\..\r\nX\r\n' > "$WORK/up.cfg"
printf 'C:\\HALBERD\r\n/\r\n..\\..\\x\r\n' > "$WORK/slash.cfg"
printf 'C:\\HALBERD\r\nZ:\\\r\nX\r\n' > "$WORK/drive.cfg"
head -c 102400 /dev/zero | tr '\0' 'A' > "$WORK/longline"
printf '\0\0\032\r\n' > "$WORK/nul.cfg"
hostile "random config" "$WORK/random.bin" "$WORK/good.sys"
hostile "random door.sys" "$WORK/good.cfg" "$WORK/random.bin"
hostile "100 KB line in config" "$WORK/longline" "$WORK/good.sys"
hostile "100 KB line in door.sys" "$WORK/good.cfg" "$WORK/longline"
hostile "board folder above the root" "$WORK/up.cfg" "$WORK/good.sys" 76
hostile "board folder at the root" "$WORK/slash.cfg" "$WORK/good.sys" 0
expect_equal "the root's script" '..\..\x' "$(sed -n 14p "$WORK/hostile/drive/OUTPOST.BAT" | tr -d '\r')"
hostile "board folder on a missing drive" "$WORK/drive.cfg" "$WORK/good.sys" 76
hostile "NUL and 1Ah in config" "$WORK/nul.cfg" "$WORK/good.sys"

# Drives that cannot be: refused at once with status 76 and the reason,
# nothing written. NAME | DRIVES (beside C: = $WORK/bad) | MESSAGE
touch "$WORK/a-file"
bad_drives=(
  "a missing folder|OUTPOST_DRIVE_D=$WORK/none|outpost: OUTPOST_DRIVE_D is not a folder: $WORK/none"
  "a regular file|OUTPOST_DRIVE_D=$WORK/a-file|outpost: OUTPOST_DRIVE_D is not a folder: $WORK/a-file"
  "an empty name|OUTPOST_DRIVE_B=|outpost: OUTPOST_DRIVE_B is not a folder: "
  "a link to a file|OUTPOST_DRIVE_Z=$WORK/bad/HALBERD/door.sys|outpost: OUTPOST_DRIVE_Z is not a folder: $WORK/bad/HALBERD/door.sys"
  "the start folder on no drive|OUTPOST_DRIVE_C=$WORK/bad/HALBERD2|outpost: the start folder lies on no drive; set OUTPOST_DRIVE_<L> to a folder that holds it"
)
make_board "$WORK/bad"
tree_state "$WORK/bad" > "$WORK/bad.before"
for row in "${bad_drives[@]}"; do
  IFS='|' read -r name drive message <<< "$row"
  run_outpost "$WORK/bad/HALBERD" OUTPOST_DRIVE_C="$WORK/bad" "$drive"
  expect_equal "drive as $name: status" 76 "$status"
  expect_equal "drive as $name: the reason" "$message" "$output"
  tree_state "$WORK/bad" > "$WORK/bad.after"
  expect_same_file "drive as $name: nothing written" "$WORK/bad.before" "$WORK/bad.after"
done

# Nested drive roots: the start folder lies on the drive with the longest
# root, whichever letter it has; a board named without a drive is on it.
for order in "C D" "D C"; do
  read -r outer inner <<< "$order"
  rm -rf "$WORK/nest"; make_board "$WORK/nest"; make_board "$WORK/nest/in"
  printf '\\HALBERD\r\n\\HALBERD2\r\nGO.BAT\r\n' > "$WORK/nest/in/HALBERD/OUTPOST.CFG"
  run_outpost "$WORK/nest/in/HALBERD" "OUTPOST_DRIVE_$outer=$WORK/nest" "OUTPOST_DRIVE_$inner=$WORK/nest/in"
  expect_equal "nested roots, $inner: inside $outer: status" 0 "$status"
  script_file "$WORK/expected" '\HALBERD2' 38400 45 '\HALBERD' GO.BAT
  expect_same_file "nested roots, $inner: inside $outer: the script on $inner:" "$WORK/expected" "$WORK/nest/in/HALBERD2/OUTPOST.BAT"
  expect_no_file "nested roots, $inner: inside $outer: none on $outer:" "$WORK/nest/HALBERD2/OUTPOST.BAT"
done

# Standard input closed: the first file opened gets descriptor 0, and that is
# no failure.
make_board "$WORK/closed"
output=$(cd "$WORK/closed/HALBERD" && OUTPOST_DRIVE_C="$WORK/closed" timeout 20 "$OUTPOST" <&- 2>&1)
expect_equal "standard input closed: status" 0 "$?"
expect_equal "standard input closed: nothing said" "" "$output"
script_file "$WORK/expected" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
expect_same_file "standard input closed: the script" "$WORK/expected" "$WORK/closed/HALBERD2/OUTPOST.BAT"

# Each folder is read at most once in a run, also after the run's own
# create: the reads of a run under strace (each whole read of a folder ends
# with a getdents64 that returns 0), counted per folder.
# NAME | SHELL LINES ON THE STANDARD BOARD IN $b | ANSWERS ON STANDARD INPUT | FOLDER READS
read_cases=(
  "a launch|:||C:\\ 1, C:\\HALBERD 1, C:\\HALBERD2 1"
  "a launch over an earlier script|echo old > \$b/HALBERD2/outpost.bat||C:\\ 1, C:\\HALBERD 1, C:\\HALBERD2 1"
  "a launch by other spellings|printf 'c:\\\\halberd\\r\\n..\\\\halberd2\\r\\nGO.BAT\\r\\n' > \$b/HALBERD/OUTPOST.CFG||C:\\ 1, C:\\HALBERD 1, C:\\HALBERD2 1"
  "a board on the main board's folder|printf 'C:\\\\HALBERD\\r\\nC:\\\\HALBERD\\r\\nGO.BAT\\r\\n' > \$b/HALBERD/OUTPOST.CFG||C:\\ 1, C:\\HALBERD 1"
  "a setup run|rm \$b/HALBERD/OUTPOST.CFG|C:\\B\\n\\nGO.BAT\\n|C:\\ 1, C:\\HALBERD 1"
)
for row in "${read_cases[@]}"; do
  IFS='|' read -r name change answers want <<< "$row"
  b="$WORK/reads"; rm -rf "$b"; make_board "$b"; eval "$change"
  (cd "$b/HALBERD" && printf "$answers" | OUTPOST_DRIVE_C="$b" timeout 20 \
    strace -qq -y -e trace=getdents64 -o "$WORK/reads.trace" "$OUTPOST_PRODUCT" > /dev/null 2>&1)
  expect_equal "$name: status" 0 "$?"
  reads=$(grep -E '^getdents64\(.*= 0$' "$WORK/reads.trace" | sed -E "s|^getdents64\\([0-9]+<$b/?([^>]*)>.*|C:\\\\\\1|" |
          sort | uniq -c | awk '{ printf "%s%s %d", sep, $2, $1; sep = ", " }')
  expect_equal "$name: folder reads" "$want" "$reads"
done

# A first run without a terminal: keys from standard input, the screen as text.
mkdir -p "$WORK/setup"
output=$(cd "$WORK/setup" && printf 'C:\\BBS\n\nGO.BAT\n' | OUTPOST_DRIVE_C="$WORK/setup" timeout 20 "$OUTPOST")
status=$?
expect_equal "setup status" 0 "$status"
printf 'C:\\BBS\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$WORK/expected"
expect_same_file "setup config" "$WORK/expected" "$WORK/setup/OUTPOST.CFG"
# The screen as plain text: the rows written, each without its trailing blanks.
expect_equal "setup screen" "$(cat <<'SCREEN'
To set up OUTPOST,V4.1 I only need three pieces of information:

Path to your HALBERD directory (default=C:\HALBERD): C:\BBS
Path to your OUTPOST directory (Default=C:\HALBERD2):
The name of the batchfile that calls up BBS.EXE in the Main boardGO.BAT

You are now ready to use OUTPOST.

Your calling BAT file should have two lines:
OUTPOST
OUTPOST.BAT

That's all there is to it!
SCREEN
)" "$output"
# Answers with CR LF, CR alone or LF alone: one answer a line, the same config.
for ends in '\r\n' '\r' '\n'; do
  mkdir -p "$WORK/ends"; : > "$WORK/ends/OUTPOST.CFG"
  (cd "$WORK/ends" && printf "C:\\\\BBS${ends}${ends}GO.BAT${ends}" | OUTPOST_DRIVE_C="$WORK/ends" timeout 20 "$OUTPOST" > /dev/null)
  expect_equal "answers ending in $ends: status" 0 "$?"
  expect_same_file "answers ending in $ends: config" "$WORK/expected" "$WORK/ends/OUTPOST.CFG"
done
rm "$WORK/setup/OUTPOST.CFG"
typed_outpost 'C:\\BBS\n' "$WORK/setup" OUTPOST_DRIVE_C="$WORK/setup"
expect_equal "input ends early: status" 1 "$status"
expect_equal "input ends early: the reason" \
  "outpost: standard input ended before the answer was complete; nothing was stored" "$(tail -n 1 <<< "$output")"
expect_equal "input ends early: config left empty" 0 "$(stat -c %s "$WORK/setup/OUTPOST.CFG")"

finish
