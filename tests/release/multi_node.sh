#!/usr/bin/env bash
# The manual's multi-node boards followed word for word in DOSBox, with the
# archive unpacked in C:\OUTPOST: node 1's commands and batch files as the
# manual prints them, node 2's the same with NODE2 for NODE1, each node set up
# at the keyboard with the manual's three answers and checked with its
# OUTPOST /CHECK. Then two callers one after the other: node 1's second board
# (our stand-in BBS) runs until it leaves ENDBBS; node 2's opens a door, so
# it leaves DOOR.BAT with the manual's lines, and the caller comes back
# through OUTPOST.BAT to that second board. Each caller ends on its own
# node's main board. A DOOR.BAT without the manual's last three lines
# strands its caller: the check below sees it.
source "$(dirname "$0")/../dosbox/keys.sh"
source "$(dirname "$0")/lib.sh"
start_display || exit 1

make_dist "$WORK/dist" || exit 1
c="$WORK/c"
mkdir -p "$c/OUTPOST" "$c/HALBERD" "$c/HALBERD2" "$c/DOORS/GAME"
(cd "$c/OUTPOST" && unzip -q "$WORK/dist/$ARCHIVE")
cp "$BUILD/BBS.COM" "$c/HALBERD/BBS.EXE"   # the main board's program, a stand-in
cp "$BUILD/BBS.COM" "$c/HALBERD2/BBS.EXE"  # the second board's
cp "$BUILD/BBS.COM" "$c/DOORS/GAME/GAME.COM"  # a door: it records that it ran

# The manual's section on multi-node boards, as a sysop reads it.
tr -d '\r' < "$c/OUTPOST/OUTPOST.DOC" | sed -n '/^[0-9]*\. MULTI-NODE BOARDS$/,/^[0-9]*\. [A-Z]/p' > "$WORK/section"
# block LABEL: the lines indented by nine blanks after the line LABEL.
block() { label="$1" awk '$0 == ENVIRON["label"] {on = 1; next} on && /^         / {sub(/^         /, ""); print; seen = 1; next}
  on && seen && !/^         / {exit}' "$WORK/section"; }
commands=$(grep -E '^         (MD|COPY) ' "$WORK/section" | sed 's/^ *//')
answers=$(sed -n -E 's/^         (Path to your HALBERD directory|Path to your OUTPOST directory|The name of the batchfile): +//p' "$WORK/section")
expect_equal "the manual's commands for node 1" 4 "$(echo "$commands" | grep -c NODE1)"
expect_equal "the manual's three answers" 3 "$(echo "$answers" | grep -c .)"
for label in 'C:\HALBERD\NODE1\HANDOVER.BAT:' 'C:\HALBERD\NODE1\STARTBBS.BAT:' 'DOOR.BAT of node 1:'; do
  [ -n "$(block "     $label")" ] && pass || fail "the manual has no batch file after [$label]"
done
grep -qx '         OUTPOST /CHECK' "$WORK/section" && pass || fail "the manual's nodes are checked with OUTPOST /CHECK"

# node N TEXT: the manual's node 1 text for node N.
node() { echo "$2" | sed "s/NODE1/NODE$1/g; s/node 1/node $1/g"; }
mapfile -t make_lines < <(node 1 "$commands"; node 2 "$commands")
dos_batch "$c/MAKE.BAT" "@echo off" "${make_lines[@]}"
run_dosbox "$c" MAKE.BAT
for n in 1 2; do
  mapfile -t lines < <(node $n "$(block '     C:\HALBERD\NODE1\HANDOVER.BAT:')")
  dos_batch "$c/HALBERD/NODE$n/HANDOVER.BAT" "${lines[@]}"
  mapfile -t lines < <(node $n "$(block '     C:\HALBERD\NODE1\STARTBBS.BAT:')")
  dos_batch "$c/HALBERD/NODE$n/STARTBBS.BAT" "${lines[@]}"
  cmp -s "$BUILD/OUTPOST.COM" "$c/HALBERD/NODE$n/OUTPOST.COM" && pass || fail "node $n: OUTPOST.COM copied in"
  cmp -s "$BUILD/BBS.COM" "$c/HALBERD2/NODE$n/BBS.EXE" && pass || fail "node $n: the second board's program copied in"

  # Step 3: the setup, typed.
  mapfile -t typing < <(node $n "$answers")
  dos_batch "$c/SETUP$n.BAT" "@echo off" "CD \\HALBERD\\NODE$n" "echo ready> C:\\READY$n.TXT" "OUTPOST" \
    "$(errorlevel_lines 0 "C:\\SETUP$n.TXT")"
  answer() {
    answered "$FIRST_PROMPT" "${typing[0]}" && screen_shows "$BOARD_PROMPT" &&
      answered "$BOARD_PROMPT" "${typing[1]}" && screen_shows "$BATCH_PROMPT" &&
      answered "$BATCH_PROMPT" "${typing[2]}"
  }
  dosbox_typing "$c" "SETUP$n.BAT" "$c/READY$n.TXT" answer
  expect_equal "node $n: the setup ended with status 0" exact "$(tr -d '\r ' 2> /dev/null < "$c/SETUP$n.TXT")"
  printf '%s\r\n' "${typing[@]}" > "$WORK/expected.cfg"
  expect_same_file "node $n: OUTPOST.CFG holds the manual's three answers" "$WORK/expected.cfg" "$c/HALBERD/NODE$n/OUTPOST.CFG"
  expect_equal "node $n: the answers name the node" "C:\\HALBERD\\NODE$n|C:\\HALBERD2\\NODE$n|STARTBBS.BAT" \
    "$(tr -d '\r' < "$c/HALBERD/NODE$n/OUTPOST.CFG" | paste -sd '|')"
done

# Node 2's second board opens a door: it leaves the manual's DOOR.BAT.
cp "$BUILD/DOORBBS.COM" "$c/HALBERD2/NODE2/BBS.EXE"
mapfile -t lines < <(node 2 "$(block '     DOOR.BAT of node 1:')")
dos_batch "$c/HALBERD2/NODE2/DOOR.TXT" "${lines[@]}"

# Step 4 on each node, then two callers, one after the other: the main board
# of each node writes its DOOR.SYS and runs its HANDOVER.BAT.
drop_file 19200 40 31 > "$c/HALBERD/NODE1/DOOR.SYS"
drop_file 2400 25 31 > "$c/HALBERD/NODE2/DOOR.SYS"
dos_batch "$c/CALLS.BAT" "@echo off" \
  "CD \\HALBERD\\NODE1" "OUTPOST /CHECK" "$(errorlevel_lines 0 'C:\CHECK1.TXT')" \
  "CD \\HALBERD\\NODE2" "OUTPOST /CHECK" "$(errorlevel_lines 0 'C:\CHECK2.TXT')" "CD \\" \
  "CALL C:\\HALBERD\\NODE1\\HANDOVER.BAT" "cd> C:\\WHERE1.TXT" "CD \\" \
  "CALL C:\\HALBERD\\NODE2\\HANDOVER.BAT" "cd> C:\\WHERE2.TXT"
run_dosbox "$c" CALLS.BAT

for n in 1 2; do
  expect_equal "node $n: OUTPOST /CHECK found no trap" exact "$(tr -d '\r ' 2> /dev/null < "$c/CHECK$n.TXT")"
done
script_file "$WORK/expected.bat" 'C:\HALBERD2\NODE1' 19200 40 'C:\HALBERD\NODE1' STARTBBS.BAT
expect_same_file "node 1: OUTPOST.BAT in node 1's second board" "$WORK/expected.bat" "$c/HALBERD2/NODE1/OUTPOST.BAT"
script_file "$WORK/expected.bat" 'C:\HALBERD2\NODE2' 2400 25 'C:\HALBERD\NODE2' STARTBBS.BAT
expect_same_file "node 2: OUTPOST.BAT in node 2's second board" "$WORK/expected.bat" "$c/HALBERD2/NODE2/OUTPOST.BAT"
printf 'tail=[ /V /F19200 /T40] door.bat=0 event.bat=0 endbbs=0\r\n%.0s' 1 2 > "$WORK/expected.log"
expect_same_file "node 1: its second board ran twice with node 1's caller" "$WORK/expected.log" "$c/HALBERD2/NODE1/BBSLOG.TXT"
printf 'tail=[ /V /F2400 /T25]\r\n%.0s' 1 2 > "$WORK/expected.log"
expect_same_file "node 2: its second board ran, and again after the door, with node 2's caller" \
  "$WORK/expected.log" "$c/HALBERD2/NODE2/BBSLOG.TXT"
expect_equal "node 2: the door ran once" 1 "$(grep -c . "$c/DOORS/GAME/BBSLOG.TXT" 2>/dev/null)"
expect_no_file "node 2: DOOR.BAT deleted by OUTPOST.BAT" "$c/HALBERD2/NODE2/DOOR.BAT"
for n in 1 2; do
  expect_equal "node $n: the caller back on node $n's main board, once" "C:\\HALBERD\\NODE$n" \
    "$(tr -d '\r' 2> /dev/null < "$c/HALBERD/NODE$n/BBSDIR.TXT")"
  expect_equal "node $n: the main board started with no switch" "tail=[] door.bat=0 event.bat=0 endbbs=0" \
    "$(tr -d '\r' 2> /dev/null < "$c/HALBERD/NODE$n/BBSLOG.TXT")"
  expect_equal "node $n: the hand-over batch file ended in node $n's directory" "C:\\HALBERD\\NODE$n" \
    "$(tr -d '\r' 2> /dev/null < "$c/WHERE$n.TXT")"
done
expect_no_file "the main board never started in C:\\HALBERD itself" "$c/HALBERD/BBSLOG.TXT"

# The same door with a DOOR.BAT that lacks its last three lines: the caller
# stays in the door's directory and node 2's main board does not start.
rm -f "$c/HALBERD2/NODE2/BBSLOG.TXT" "$c/HALBERD2/NODE2/ENDBBS" "$c/HALBERD/NODE2/BBSDIR.TXT" "$c/HALBERD/NODE2/BBSLOG.TXT"
mapfile -t lines < <(node 2 "$(block '     DOOR.BAT of node 1:')" | head -n -3)
dos_batch "$c/HALBERD2/NODE2/DOOR.TXT" "${lines[@]}"
dos_batch "$c/STRAND.BAT" "@echo off" "CALL C:\\HALBERD\\NODE2\\HANDOVER.BAT" "cd> C:\\WHERE3.TXT"
run_dosbox "$c" STRAND.BAT
expect_no_file "a DOOR.BAT without OUTPOST.BAT: node 2's main board stays down" "$c/HALBERD/NODE2/BBSDIR.TXT"
expect_equal "a DOOR.BAT without OUTPOST.BAT: the caller left in the door's directory" 'C:\DOORS\GAME' \
  "$(tr -d '\r' 2> /dev/null < "$c/WHERE3.TXT")"
finish
