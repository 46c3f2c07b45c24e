#!/usr/bin/env bash
# door.sys values in DOSBox. A speed (line 2) or minutes (line 19) value that
# could shape the batch file (a control byte other than tab, or | < >) ends
# the run with 13 before any directory change: no script, the earlier one
# kept, and nothing made by the batch processor when the calling batch goes
# on. The values real boards write still go into line 7 as they stand.
source "$(dirname "$0")/../dosboxx/cases.sh"

# name; line 2; line 19; location of the report, or "-" for a normal run
# (values as printf %b takes them)
cases=(
  'lf_in_speed;38400\necho pwned> C:\\PWNED.TXT;45;375'
  'lf_in_minutes;38400;45\necho pwned> C:\\PWNED.TXT;385'
  'pipe_in_speed;38400|echo pwned> C:\\PWNED.TXT;45;375'
  'less_in_speed;38400<C:\\MAIN\\door.sys;45;375'
  'greater_in_minutes;38400;45>C:\\PWNED.TXT;385'
  'nul_in_speed;384\x000;45;375'
  'esc_in_minutes;38400;4\x1b5;385'
  'greater_first_in_minutes;38400;>C:\\AUTOEXEC.BAT;385'
  'pipe_first_in_speed;|echo pwned> C:\\PWNED.TXT;45;375'
  'less_first_in_minutes;38400;<C:\\MAIN\\door.sys;385'
  'control_first_in_speed;\x0138400;45;375'
  'plain;38400;45;-'
  'padded;  2400 ; 30 ;-'
  'letters;GR;GR;-'
  'zero;0;0;-'
  'empty;;;-'
  'tab_inside;19200\t8N1;4\t5;-'
)

names=()
for row in "${cases[@]}"; do
  IFS=';' read -r name speed minutes location <<< "$row"
  c=$(new_case "$name")/c
  mkdir -p "$c/MAIN" "$c/BOARD"
  cp "$BUILD/OUTPOST.COM" "$c/MAIN/"
  cp "$BUILD/SCRDUMP.COM" "$c/"
  # The stand-in board ends the script's loop, if a script runs at all.
  cp "$BUILD/BBS.COM" "$c/BOARD/"
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$c/MAIN/OUTPOST.CFG"
  for line in $(seq 1 31); do
    case $line in
      2) printf '%b\r\n' "$speed" ;;
      19) printf '%b\r\n' "$minutes" ;;
      *) printf 'LINE%d\r\n' "$line" ;;
    esac
  done > "$c/MAIN/door.sys"
  printf 'ECHO an earlier caller\r\n' > "$c/BOARD/OUTPOST.BAT"
  # The plain calling batch, with the status and the folder noted between.
  if [ "$location" == - ]; then errorlevel_check 0 'C:\EL.TXT' el; else errorlevel_check 13 'C:\EL.TXT' el; fi
  dos_batch "$c/MAIN/CALLING.BAT" "OUTPOST" "${EL_LINES[@]}" "cd> C:\\WHERE.TXT" "OUTPOST.BAT"
  dos_batch "$c/RUN.BAT" "@echo off" "cd \\MAIN" "CALL CALLING.BAT" "cd \\" "SCRDUMP"
  (cd "$c" && find . -type f | sort) > "$WORK/$name.before"
  names+=("$WORK/$name")
done
run_dosbox_cases "${names[@]}"

for row in "${cases[@]}"; do
  IFS=';' read -r name speed minutes location <<< "$row"
  c="$WORK/$name/c"
  expect_dosbox_ran "$WORK/$name"
  if [ "$location" != - ]; then
    expect_equal "$name: status 13" 13 "$(file_text "$c/EL.TXT")"
    expect_report "$name" "$c/SCREEN.DAT" "Error 13  at pgm-ctr: $location "
    expect_equal "$name: no directory change" 'C:\MAIN' "$(file_text "$c/WHERE.TXT")"
    expect_file_bytes "$name: the earlier script kept" "$c/BOARD/OUTPOST.BAT" 'ECHO an earlier caller\r\n'
    # Only the files of the test's own batch are new: no script, no PWNED.TXT.
    (cd "$c" && find . -type f | sort) > "$WORK/$name.after"
    sort "$WORK/$name.before" - <<< $'./EL.TXT\n./SCREEN.DAT\n./WHERE.TXT' > "$WORK/$name.expected"
    diff "$WORK/$name.expected" "$WORK/$name.after" > "$WORK/$name.diff" && pass ||
      fail "$name: files made or lost: $(tr '\n' ' ' < "$WORK/$name.diff")"
  else
    expect_equal "$name: status 0" 0 "$(file_text "$c/EL.TXT")"
    script_file "$WORK/$name.bat" 'C:\BOARD' "$(printf '%b' "$speed")" "$(printf '%b' "$minutes")" 'C:\MAIN' BACK.BAT
    expect_same_file "$name: the value as it stands in line 7" "$WORK/$name.bat" "$c/BOARD/OUTPOST.BAT"
  fi
done
finish
