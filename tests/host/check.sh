#!/usr/bin/env bash
# outpost --check in real folders: each install below, sound or with one trap,
# gives its status and its line, and the whole tree stays byte for byte as it
# was (names, types, modes and contents).
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
d="$WORK/d"
tree() { (cd "$WORK" && find c d -printf '%p %y %m %s\n' -type f -exec sha256sum {} + | sort); }

# The main board C:\HALBERD with its own BBS.EXE and OUTPOST.COM, the second
# board C:\HALBERD2 with its bbs.exe; an empty drive D:.
sound_install() {
  rm -rf "$c" "$d"
  mkdir -p "$c/HALBERD" "$c/HALBERD2" "$c/BOARDS" "$c/UTIL" "$d"
  printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nSTARTBBS.BAT\r\n' > "$c/HALBERD/OUTPOST.CFG"
  printf '@ECHO OFF\r\nC:\r\nCD \\HALBERD\r\nBBS\r\n' > "$c/HALBERD/STARTBBS.BAT"
  printf '@ECHO OFF\r\nOUTPOST\r\nIF ERRORLEVEL 1 GOTO failed\r\nOUTPOST.BAT\r\n:failed\r\nSTARTBBS.BAT\r\n' \
    > "$c/HALBERD/HANDOVER.BAT"
  echo main > "$c/HALBERD/BBS.EXE"
  echo outpost > "$c/HALBERD/OUTPOST.COM"
  echo board > "$c/HALBERD2/bbs.exe"  # any spelling: DOS names match without regard to case
}
config() { printf '%s\r\n%s\r\n%s\r\n' "$1" "$2" "$3" > "$c/HALBERD/OUTPOST.CFG"; }

# Each install as DOS will run the hand-over, OUTPOST_PATH standing for the
# PATH of the DOS that runs it.
# NAME | SHELL LINES ON TOP OF THE SOUND INSTALL | OUTPOST_PATH | STATUS | A WHOLE LINE OF OUTPUT
cases=(
  "sound|:||0|No trap found."
  "sound, its values shown|:||0|Second board: C:\\HALBERD2"
  "sound, PATH=.|:|.|0|No trap found."
  "a caller online|drop_file 38400 45 31 > \$c/HALBERD/DOOR.SYS||0|Starts: BBS /V /F38400 /T45"
  "the BBS program on the PATH|rm \$c/HALBERD2/bbs.exe; echo b > \$c/BOARDS/BBS.COM|C:\\UTIL;C:\\BOARDS|0|No trap found."
  "the second board on D:|config C:\\\\HALBERD D:\\\\HALBERD2 STARTBBS.BAT; mkdir \$d/HALBERD2; echo b > \$d/HALBERD2/BBS.EXE||0|No trap found."
  "the third answer with its folder|config C:\\\\HALBERD C:\\\\HALBERD2 C:\\\\HALBERD\\\\STARTBBS.BAT||0|No trap found."
  "the third answer CALLed|config C:\\\\HALBERD C:\\\\HALBERD2 'CALL STARTBBS.BAT'||0|No trap found."
  "no OUTPOST.CFG|rm \$c/HALBERD/OUTPOST.CFG||1|Trap: no OUTPOST.CFG: set up"
  "a short OUTPOST.CFG|printf 'C:\\\\HALBERD\\r\\n' > \$c/HALBERD/OUTPOST.CFG||1|Trap: OUTPOST.CFG short: set up"
  "a read-only OUTPOST.CFG|chmod 0444 \$c/HALBERD/OUTPOST.CFG||1|Trap: OUTPOST.CFG read-only"
  "no second board folder|rm -r \$c/HALBERD2||1|Trap: no folder C:\\HALBERD2"
  "no BBS program|rm \$c/HALBERD2/bbs.exe||1|Trap: no BBS program for C:\\HALBERD2"
  "no BBS program in the board, PATH=.|rm \$c/HALBERD2/bbs.exe|.|1|Trap: no BBS program for C:\\HALBERD2"
  "the main board first on the PATH|rm \$c/HALBERD2/bbs.exe; echo b > \$c/BOARDS/BBS.EXE|C:\\HALBERD;C:\\BOARDS|1|Trap: BBS is the main board's: C:\\HALBERD\\BBS.EXE"
  "BBS.BAT first|rm \$c/HALBERD2/bbs.exe; echo x > \$c/HALBERD2/BBS.BAT; echo b > \$c/BOARDS/BBS.EXE|C:\\BOARDS|1|Trap: runs first: C:\\HALBERD2\\BBS.BAT"
  "OUTPOST.COM in the board|echo x > \$c/HALBERD2/OUTPOST.COM||1|Trap: in the board: C:\\HALBERD2\\OUTPOST.COM"
  "a read-only OUTPOST.BAT|echo x > \$c/HALBERD2/OUTPOST.BAT; chmod 0444 \$c/HALBERD2/OUTPOST.BAT||1|Trap: OUTPOST.BAT read-only in C:\\HALBERD2"
  "a folder OUTPOST.BAT|mkdir \$c/HALBERD2/OUTPOST.BAT||1|Trap: OUTPOST.BAT is a folder in C:\\HALBERD2"
  "a first answer of the drive alone|config C: C:\\\\HALBERD2 STARTBBS.BAT||1|Trap: way back goes to C:\\HALBERD2"
  "a drive-less first answer, the board on D:|config \\\\HALBERD D:\\\\HALBERD2 STARTBBS.BAT; mkdir \$d/HALBERD2; echo b > \$d/HALBERD2/BBS.EXE||1|Trap: way back goes to D:\\HALBERD2"
  "a node with the default first answer|mkdir \$c/NODE1 \$c/NODE1B; mv \$c/HALBERD/OUTPOST.CFG \$c/NODE1/; echo b > \$c/NODE1B/BBS.EXE; printf 'C:\\\\HALBERD\\r\\nC:\\\\NODE1B\\r\\nSTARTBBS.BAT\\r\\n' > \$c/NODE1/OUTPOST.CFG; start=NODE1||1|Trap: way back goes to C:\\HALBERD"
  "an empty third answer|config C:\\\\HALBERD C:\\\\HALBERD2 ''||1|Trap: no start batch"
  "the hand-over as third answer|config C:\\\\HALBERD C:\\\\HALBERD2 HANDOVER.BAT||1|Trap: runs OUTPOST: C:\\HALBERD\\HANDOVER.BAT"
  "a start batch that CALLs the hand-over|printf 'CALL HANDOVER\\r\\nBBS\\r\\n' > \$c/HALBERD/STARTBBS.BAT||1|Trap: runs OUTPOST: C:\\HALBERD\\HANDOVER.BAT"
  "no start batch file|rm \$c/HALBERD/STARTBBS.BAT||1|Trap: no start batch STARTBBS.BAT"
  "a start batch that starts nothing|rm \$c/HALBERD/BBS.EXE||1|Trap: starts no program: STARTBBS.BAT"
  "a short door.sys|drop_file 38400 45 12 > \$c/HALBERD/DOOR.SYS||1|Trap: DOOR.SYS gives error 62"
  "an LF-only door.sys|drop_file 38400 45 90 '\\n' > \$c/HALBERD/DOOR.SYS||1|Trap: DOOR.SYS gives error 13"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name change path want_status want_line <<< "$row"
  sound_install
  start=HALBERD
  eval "$change"
  before=$(tree)
  output=$(cd "$c/$start" && OUTPOST_DRIVE_C="$c" OUTPOST_DRIVE_D="$d" OUTPOST_PATH="$path" \
           timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
  status=$?
  expect_equal "$name: status" "$want_status" "$status"
  if grep -qxF -- "$want_line" <<< "$output"; then pass; else fail "$name: no line [$want_line] in:"; echo "$output"; fi
  expect_equal "$name: the tree as it was" "$before" "$(tree)"
done

# A door.sys DOS refuses to open is the trap the launch meets: 75 where it opens door.sys.
sound_install
mkdir "$c/HALBERD/DOOR.SYS"
output=$(cd "$c/HALBERD" && OUTPOST_DRIVE_C="$c" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
expect_equal "a door.sys that is a folder: status" 1 "$?"
grep -qx "Trap: DOOR.SYS gives error 75" <<< "$output" && pass || fail "a door.sys that is a folder: the trap in [$output]"
finish
