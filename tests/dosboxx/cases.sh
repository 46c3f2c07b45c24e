# Shared by the DOSBox-X tests and the DOSBox 0.74 tests that run many cases
# at once: each case is a folder (c/ is drive C:, d/ drive D:), run in an
# emulator process of its own.
source "$(dirname "${BASH_SOURCE[0]}")/../dosbox/lib.sh"
# KEEP=1 keeps the cases' folders for a look after the run.
trap '[ -n "${KEEP:-}" ] && echo "kept: $WORK" || rm -rf "$WORK"' EXIT

# new_case NAME: an empty case with a drive C:; prints its folder.
new_case() {
  mkdir -p "$WORK/$1/c"
  echo "$WORK/$1"
}

# run_dosbox_case CASE [COMMAND...]: C:\RUN.BAT of the case in DOSBox 0.74,
# headless, with D: mounted when the case has one; the COMMANDs run after the
# mounts. Safe to run several at once.
run_dosbox_case() {
  local case=$1; shift
  local commands=(-c "mount c \"$case/c\"")
  [ -d "$case/d" ] && commands+=(-c "mount d \"$case/d\"")
  local extra
  for extra in "$@"; do commands+=(-c "$extra"); done
  commands+=(-c "c:" -c "call RUN.BAT" -c "exit")
  mkdir -p "$case/home"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$case/home" \
    timeout -k 2 60 dosbox -conf "$WORK/dosbox.conf" "${commands[@]}" > "$case/dosbox.log" 2>&1
  echo $? > "$case/dosbox.status"
}

# run_dosbox_cases CASE...: each case's C:\RUN.BAT in turn in one DOSBox
# 0.74, its drives mounted before it, the screen cleared first, and
# unmounted after it. DOSBox spends its first 0.6 s on its splash screen,
# flat out, whatever it runs: more than a case takes. The commands go into
# the configuration's [autoexec], which has no bound (DOSBox takes eleven
# -c at most). Each case's dosbox.status is the one DOSBox's.
run_dosbox_cases() {
  local case conf="$WORK/dosbox-cases.conf"
  { cat "$WORK/dosbox.conf"
    for case in "$@"; do
      echo "mount c \"$case/c\""
      [ -d "$case/d" ] && echo "mount d \"$case/d\""
      printf '%s\n' "c:" "cls" "call RUN.BAT" "z:" "mount -u c"
      [ -d "$case/d" ] && echo "mount -u d"
    done
    echo "exit"; } > "$conf"
  mkdir -p "$WORK/home"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$WORK/home" \
    timeout -k 2 120 dosbox -conf "$conf" > "$WORK/dosbox-cases.log" 2>&1
  local status=$?
  for case in "$@"; do echo "$status" > "$case/dosbox.status"; done
}

# expect_dosbox_ran CASE: the case's DOSBox (run_dosbox_case, perhaps in the
# background) ran and ended by itself.
expect_dosbox_ran() {
  expect_dosbox_status "$(basename "$1")" "$(cat "$1/dosbox.status" 2>/dev/null || echo none)"
}

# drive_of PATH START: the drive letter PATH names, or START's.
drive_of() {
  if [ "${1:1:1}" == ":" ]; then echo "${1:0:1}" | tr a-z A-Z; else echo "$2"; fi
}

# expected_script OUT BOARD SPEED MINUTES MAIN CALLER START-DRIVE: the script,
# with the board's drive line when it is not the start's, and the main
# board's when it is not the board's.
expected_script() {
  local board_drive main_drive drive_lines=("" "")
  board_drive=$(drive_of "$2" "$7"); main_drive=$(drive_of "$5" "$board_drive")
  [ "$board_drive" != "$7" ] && drive_lines[0]="$board_drive:"
  [ "$main_drive" != "$board_drive" ] && drive_lines[1]="$main_drive:"
  script_file "$1" "$2" "$3" "$4" "$5" "$6" "${drive_lines[@]}"
}

# folder_of CASE DOS-PATH: the host folder of a path on drive C: or D:.
folder_of() {
  local drive rest
  drive=$(echo "${2:0:1}" | tr A-Z a-z); rest=${2:3}
  echo "$1/$drive/$rest"
}

# two_drive_case CASE MAIN BOARD: a main board and a second board on drives
# C: and D: of CASE, and C:\RUN.BAT that runs the calling batch from MAIN.
two_drive_case() {
  local dir=$1 main=$2 board=$3 main_folder board_folder
  mkdir -p "$dir/d"
  main_folder=$(folder_of "$dir" "$main"); board_folder=$(folder_of "$dir" "$board")
  mkdir -p "$main_folder" "$board_folder"
  cp "$BUILD/OUTPOST.COM" "$main_folder/"
  cp "$BUILD/BBS.COM" "$board_folder/"
  printf '%s\r\n%s\r\nBACK.BAT\r\n' "$main" "$board" > "$main_folder/OUTPOST.CFG"
  drop_file 38400 45 31 > "$main_folder/door.sys"
  echo stale > "$board_folder/DOOR.BAT"
  dos_batch "$main_folder/CALLING.BAT" "OUTPOST" "OUTPOST.BAT"
  # The main board's calling batch: where control came back to.
  dos_batch "$main_folder/BACK.BAT" "@echo off" "echo back> C:\\BACK.TXT" "cd> C:\\WHERE.TXT"
  dos_batch "$dir/c/RUN.BAT" "@echo off" "${main:0:2}" "cd ${main:2}" "CALLING.BAT"
}

# expect_two_drive_case NAME MAIN BOARD: after the run of $WORK/NAME, the
# script in the second board's folder, the board started there twice, and
# control back in the main board's folder.
expect_two_drive_case() {
  local name=$1 main=$2 board=$3 dir="$WORK/$1" main_folder board_folder
  main_folder=$(folder_of "$dir" "$main"); board_folder=$(folder_of "$dir" "$board")
  expected_script "$WORK/$name.bat" "$board" 38400 45 "$main" BACK.BAT "${main:0:1}"
  expect_same_file "$name: the script, in the second board's folder" "$WORK/$name.bat" "$board_folder/OUTPOST.BAT"
  [ "$board_folder" != "$main_folder" ] && expect_no_file "$name: no script in the main board's folder" "$main_folder/OUTPOST.BAT"
  expect_equal "$name: the board started twice (the loop found the script again)" \
    "$(printf 'tail=[ /V /F38400 /T45] door.bat=0 event.bat=0 endbbs=%s\n' 0 0)" "$(file_text "$board_folder/BBSLOG.TXT")"
  expect_equal "$name: both times on its drive, in its folder" "$(printf '%s\n%s' "$board" "$board")" \
    "$(file_text "$board_folder/BBSDIR.TXT")"
  expect_no_file "$name: door.bat deleted in the board's folder" "$board_folder/DOOR.BAT"
  expect_equal "$name: back in the main board's calling batch" back "$(file_text "$dir/c/BACK.TXT")"
  expect_equal "$name: in the main board's folder" "$main" "$(file_text "$dir/c/WHERE.TXT")"
}

# errorlevel_check NUMBER FILE LABEL: sets EL_LINES to batch lines that write
# NUMBER into FILE when ERRORLEVEL is exactly NUMBER, "above" or "below"
# otherwise. Branches only: the target of a redirection behind a false IF is
# made all the same.
errorlevel_check() {
  EL_LINES=("IF ERRORLEVEL $(($1 + 1)) GOTO $3hi" "IF ERRORLEVEL $1 GOTO $3eq" "ECHO below> $2" "GOTO $3end"
    ":$3hi" "ECHO above> $2" "GOTO $3end" ":$3eq" "ECHO $1> $2" ":$3end")
}

# file_text FILE: the file's text without CR, or nothing when it is missing.
file_text() { tr -d "\r" 2>/dev/null < "$1"; }

# expect_report WHAT SCREEN.DAT REPORT: a row of the screen dump starts with
# REPORT; rows differ between emulators, so it is found by its text.
expect_report() {
  local text
  text=$(mktemp -p "$WORK")
  screen_text "$2" > "$text" 2>/dev/null
  if grep -q "^|$3" "$text"; then pass; else
    fail "$1: [$3] on screen"; grep -a '^|.*[^ ]' "$text" | tail -6
  fi
}
