#!/usr/bin/env bash
# OUTPOST /CHECK in DOSBox: a table of installs, each a main board folder of
# its own on C:, checked one after the other in one DOSBox run. Each gives its
# status (IF ERRORLEVEL) and its line on the real screen (cells read back by
# SCRDUMP.COM), leaves the current directory where it was, and the whole tree
# stays byte for byte as it was. One install is checked at 40 columns.
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
mkdir -p "$c/T" "$c/O" "$c/BOARDS"
cp "$BUILD/OUTPOST.COM" "$BUILD/SCRDUMP.COM" "$BUILD/VIDEO.COM" "$c/T/"
cp "$BUILD/BBS.COM" "$c/BOARDS/"

# install N CALLER-BATCH: main board C:\MN with OUTPOST.CFG naming C:\BN and the
# caller batch; C:\BN holds the stand-in BBS.COM; C:\MN holds OUTPOST.COM, a
# BBS.COM of its own, STARTBBS.BAT and HANDOVER.BAT.
install() {
  mkdir -p "$c/M$1" "$c/B$1"
  printf 'C:\\M%s\r\nC:\\B%s\r\n%s\r\n' "$1" "$1" "$2" > "$c/M$1/OUTPOST.CFG"
  dos_batch "$c/M$1/STARTBBS.BAT" "@ECHO OFF" "C:" "CD \\M$1" "BBS"
  dos_batch "$c/M$1/HANDOVER.BAT" "@ECHO OFF" "C:" "CD \\M$1" "OUTPOST" "IF ERRORLEVEL 1 GOTO failed" "OUTPOST.BAT" \
    ":failed" "STARTBBS.BAT"
  cp "$BUILD/BBS.COM" "$c/B$1/"
  cp "$BUILD/BBS.COM" "$BUILD/OUTPOST.COM" "$c/M$1/"
}
cfg() { printf 'C:\\%s\r\nC:\\%s\r\n%s\r\n' "$2" "$3" "$4" > "$c/M$1/OUTPOST.CFG"; }

# N | SETUP ON TOP OF install | PATH | STATUS | A WHOLE LINE ON SCREEN
cases=(
  "1|:|Z:\\|0|No trap found."
  "2|drop_file 2400 30 52 > \$c/M2/DOOR.SYS|Z:\\|0|Starts: BBS /V /F2400 /T30"
  "3|rm \$c/B3/BBS.COM|Z:\\|1|Trap: no BBS program for C:\\B3"
  "4|rm \$c/B4/BBS.COM; echo x > \$c/B4/BBS.BAT|C:\\BOARDS|1|Trap: runs first: C:\\B4\\BBS.BAT"
  "5|rm \$c/B5/BBS.COM|Z:\\;C:\\BOARDS|0|No trap found."
  "6|printf 'C:\\\\M6\\r\\nD:\\\\B6\\r\\nSTARTBBS.BAT\\r\\n' > \$c/M6/OUTPOST.CFG|Z:\\|1|Trap: no folder D:\\B6"
  "7|cp \$BUILD/OUTPOST.COM \$c/B7/|Z:\\|1|Trap: in the board: C:\\B7\\OUTPOST.COM"
  "8|cfg 8 M8 B8 HANDOVER.BAT|Z:\\|1|Trap: runs OUTPOST: C:\\M8\\HANDOVER.BAT"
  "9|drop_file 2400 30 12 > \$c/M9/DOOR.SYS|Z:\\|1|Trap: DOOR.SYS gives error 62"
  "10|rm \$c/M10/OUTPOST.CFG|Z:\\|1|Trap: no OUTPOST.CFG: set up"
  # FreeDOS's own PATH=.: the main board's BBS.COM is in "." only when /CHECK runs
  "12|rm \$c/B12/BBS.COM|.|1|Trap: no BBS program for C:\\B12"
  "13|rm \$c/B13/BBS.COM|C:\\M13;C:\\BOARDS|1|Trap: BBS is the main board's: C:\\M13\\BBS.COM"
  "14|printf 'C:\\r\\nC:\\\\B14\\r\\nSTARTBBS.BAT\\r\\n' > \$c/M14/OUTPOST.CFG|Z:\\|1|Trap: way back goes to C:\\B14"
  "15|dos_batch \$c/M15/STARTBBS.BAT 'CALL HANDOVER' BBS|Z:\\|1|Trap: runs OUTPOST: C:\\M15\\HANDOVER.BAT"
  "16|mkdir \$c/B16/OUTPOST.BAT|Z:\\|1|Trap: OUTPOST.BAT is a folder in C:\\B16"
  "17|cfg 17 M17 B17 'CALL STARTBBS.BAT'|Z:\\|0|No trap found."
  "18|cfg 18 M18 M18 STARTBBS.BAT|Z:\\|1|Trap: BBS is the main board's: C:\\M18\\BBS.COM"
  # Not rows here, as DOSBox departs from DOS: a second answer of a drive alone (DOSBox's change of
  # folder takes C: as MS-DOS does not) and a read-only OUTPOST.BAT (a folder mount keeps no
  # attribute): both are rows on the fake and on FreeDOS.
)
run=("@echo off")
for row in "${cases[@]}"; do
  IFS='|' read -r n change path want_status want_line <<< "$row"
  install "$n" STARTBBS.BAT
  eval "$change"
  run+=("PATH $path" "cd \\M$n" "cls" "C:\\T\\OUTPOST /check" "$(errorlevel_lines "$want_status" "C:\\O\\EL$n.TXT")"
        "cd > C:\\O\\CD$n.TXT" "cd \\O" "C:\\T\\SCRDUMP" "ren SCREEN.DAT SCREEN$n.DAT")
done
# At 40 columns: two traps, each on a row of its own.
install 11 ""
cp "$BUILD/OUTPOST.COM" "$c/B11/"
run+=("PATH Z:\\" "C:\\T\\VIDEO 40" "cd \\M11" "C:\\T\\OUTPOST /CHECK" "$(errorlevel_lines 1 'C:\O\EL11.TXT')" "cd \\O"
      "C:\\T\\SCRDUMP" "ren SCREEN.DAT SCREEN11.DAT")
dos_batch "$c/RUN.BAT" "${run[@]}"

tree() { (cd "$c" && find . -path ./O -prune -o -path ./RUN.BAT -prune -o -printf '%p %y %s\n' | sort
          find . -path ./O -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(tree)
run_dosbox "$c" RUN.BAT
expect_equal "the tree as it was" "$before" "$(tree)"

for row in "${cases[@]}"; do
  IFS='|' read -r n change path want_status want_line <<< "$row"
  expect_equal "install $n: status $want_status" exact "$(tr -d '\r ' < "$c/O/EL$n.TXT" 2>/dev/null)"
  expect_equal "install $n: the directory as it was" "C:\\M$n" "$(tr -d '\r' < "$c/O/CD$n.TXT" 2>/dev/null)"
  screen_text "$c/O/SCREEN$n.DAT" > "$WORK/screen$n.txt"
  if grep -qxF "|$want_line$(printf '%*s' $((80 - ${#want_line})) '')|" "$WORK/screen$n.txt"; then pass; else
    fail "install $n: no line [$want_line] on screen"; grep '^|' "$WORK/screen$n.txt" | head -12
  fi
done

expect_equal "40 columns: status 1" exact "$(tr -d '\r ' < "$c/O/EL11.TXT" 2>/dev/null)"
screen_text "$c/O/SCREEN11.DAT" > "$WORK/screen11.txt"
expected=(
  "Main board:   C:\\M11"
  "Second board: C:\\B11"
  "Start batch:"
  "Trap: in the board: C:\\B11\\OUTPOST.COM"
  "Trap: no start batch"
  "Traps found."
)
rows=$(grep '^|' "$WORK/screen11.txt" | head -25 | sed 's/ *|$/|/')
start=$(grep -n "^|Main board:   C:\\\\M11|$" <<< "$rows" | cut -d: -f1)
if [ -z "$start" ]; then fail "40 columns: the check's first line"; echo "$rows"; else
  for i in "${!expected[@]}"; do
    expect_equal "40 columns: row $i" "|${expected[$i]% }|" "$(sed -n "$((start + i))p" <<< "$rows")"
  done
fi
expect_equal "40 columns: the dump's width" "columns 40" "$(head -1 "$WORK/screen11.txt")"
finish
