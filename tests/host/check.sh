#!/usr/bin/env bash
# outpost --check in real folders: each install below, sound or with one trap,
# gives its status and its line, and the whole tree stays byte for byte as it
# was (names, types, modes and contents).
source "$(dirname "$0")/lib.sh"

c="$WORK/c"
tree() { (cd "$c" && find . -printf '%p %y %m %s\n' -type f -exec sha256sum {} + | sort); }

sound_install() {
  rm -rf "$c"
  mkdir -p "$c/HALBERD" "$c/HALBERD2" "$c/BOARDS" "$c/UTIL"
  printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nSTARTBBS.BAT\r\n' > "$c/HALBERD/OUTPOST.CFG"
  printf '@ECHO OFF\r\nC:\r\nCD \\HALBERD\r\nBBS\r\n' > "$c/HALBERD/STARTBBS.BAT"
  printf '@ECHO OFF\r\nOUTPOST\r\nIF ERRORLEVEL 1 GOTO failed\r\nOUTPOST.BAT\r\n:failed\r\nSTARTBBS.BAT\r\n' \
    > "$c/HALBERD/HANDOVER.BAT"
  echo board > "$c/HALBERD2/bbs.exe"  # any spelling: DOS names match without regard to case
}

# NAME | SHELL LINES ON TOP OF THE SOUND INSTALL | OUTPOST_PATH | STATUS | A WHOLE LINE OF OUTPUT
cases=(
  "sound|:||0|No trap found."
  "sound, its values shown|:||0|Second board: C:\\HALBERD2"
  "a caller online|drop_file 38400 45 31 > \$c/HALBERD/DOOR.SYS||0|Starts: BBS /V /F38400 /T45"
  "the BBS program on the PATH|rm \$c/HALBERD2/bbs.exe; echo b > \$c/BOARDS/BBS.COM|C:\\UTIL;C:\\BOARDS|0|No trap found."
  "no OUTPOST.CFG|rm \$c/HALBERD/OUTPOST.CFG||1|Trap: no OUTPOST.CFG: set up"
  "a short OUTPOST.CFG|printf 'C:\\\\HALBERD\\r\\n' > \$c/HALBERD/OUTPOST.CFG||1|Trap: OUTPOST.CFG short: set up"
  "a read-only OUTPOST.CFG|chmod 0444 \$c/HALBERD/OUTPOST.CFG||1|Trap: OUTPOST.CFG read-only"
  "no second board folder|rm -r \$c/HALBERD2||1|Trap: no folder C:\\HALBERD2"
  "no BBS program|rm \$c/HALBERD2/bbs.exe||1|Trap: no BBS program for C:\\HALBERD2"
  "BBS.BAT first|rm \$c/HALBERD2/bbs.exe; echo x > \$c/HALBERD2/BBS.BAT; echo b > \$c/BOARDS/BBS.EXE|C:\\BOARDS|1|Trap: runs first: C:\\HALBERD2\\BBS.BAT"
  "OUTPOST.COM in the board|echo x > \$c/HALBERD2/OUTPOST.COM||1|Trap: in the board: C:\\HALBERD2\\OUTPOST.COM"
  "an empty third answer|printf 'C:\\\\HALBERD\\r\\nC:\\\\HALBERD2\\r\\n\\r\\n' > \$c/HALBERD/OUTPOST.CFG||1|Trap: no start batch"
  "the hand-over as third answer|printf 'C:\\\\HALBERD\\r\\nC:\\\\HALBERD2\\r\\nHANDOVER.BAT\\r\\n' > \$c/HALBERD/OUTPOST.CFG||1|Trap: runs OUTPOST: HANDOVER.BAT"
  "no start batch file|rm \$c/HALBERD/STARTBBS.BAT||1|Trap: no start batch STARTBBS.BAT"
  "a short door.sys|drop_file 38400 45 12 > \$c/HALBERD/DOOR.SYS||1|Trap: DOOR.SYS gives error 62"
  "an LF-only door.sys|drop_file 38400 45 90 '\\n' > \$c/HALBERD/DOOR.SYS||1|Trap: DOOR.SYS gives error 13"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name change path want_status want_line <<< "$row"
  sound_install
  eval "$change"
  before=$(tree)
  output=$(cd "$c/HALBERD" && OUTPOST_DRIVE_C="$c" OUTPOST_PATH="$path" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
  status=$?
  expect_equal "$name: status" "$want_status" "$status"
  if grep -qxF -- "$want_line" <<< "$output"; then pass; else fail "$name: no line [$want_line] in:"; echo "$output"; fi
  expect_equal "$name: the tree as it was" "$before" "$(tree)"
done

# A door.sys the launch cannot open is no trap but the launch's own report.
sound_install
mkdir "$c/HALBERD/DOOR.SYS"
output=$(cd "$c/HALBERD" && OUTPOST_DRIVE_C="$c" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
expect_equal "a door.sys that is a folder: status" 75 "$?"
grep -q "^Error 75  at pgm-ctr: 350" <<< "$output" && pass || fail "a door.sys that is a folder: the report in [$output]"
finish
