#!/usr/bin/env bash
# outpost's first run in a real terminal (tmux), the whole screen read back
# against rows written here: started below the shell's own text, which the
# dialogue's screen takes over as the DOS program's does; at 80 columns with
# each answer typed only once its question shows (with edits and dropped keys
# between), at 40 columns with answers typed before the program started (the
# terminal raw, as a board leaves it) and the last one late; on a terminal of
# 50 rows. Then the exact OUTPOST.CFG, the terminal back in its modes, and
# nothing left unread. And a configuration that cannot be written: the report
# where the terminal's cursor was, with keys typed ahead and with keys from a file.
source "$(dirname "$0")/terminal_lib.sh"

prompt1='Path to your HALBERD directory (default=C:\HALBERD): '
prompt2='Path to your OUTPOST directory (Default=C:\HALBERD2): '
prompt3='The name of the batchfile that calls up BBS.EXE in the Main board'

# -- 80 columns, keys typed late: each group sent once the screen shows what
# it answers. The shell left reverse video on; the screen is 07h all the same.
late() {
  local run=$WORK/late
  session_script "$run" "$(shell_text 66); printf '\\033[7m'"
  start_session late 80 "$run" || return
  wait_row late 2 "${prompt1% }" || return
  expect_screen late "53 2" <<'SCREEN'
To set up OUTPOST,V4.1 I only need three pieces of information:

Path to your HALBERD directory (default=C:\HALBERD):
SCREEN
  tmux_ send-keys -t late -l 'C:\MAINX'
  tmux_ send-keys -t late BSpace Tab F1 Up Down Right Home End IC DC C-c Enter
  wait_row late 3 "${prompt2% }" || return
  tmux_ send-keys -t late -l 'wrong'
  wait_row late 3 "${prompt2}wrong" || return
  tmux_ send-keys -t late Escape  # alone: the Esc key, which erases the answer
  wait_row late 3 "${prompt2% }" || return
  tmux_ send-keys -t late -l 'C:\BOARDS'; tmux_ send-keys -t late Left; tmux_ send-keys -t late -l 'X'
  tmux_ send-keys -t late C-h C-h; tmux_ send-keys -t late -l 'D'; tmux_ send-keys -t late Enter
  wait_row late 4 "$prompt3" || return
  expect_screen late "65 4" <<'SCREEN'
To set up OUTPOST,V4.1 I only need three pieces of information:

Path to your HALBERD directory (default=C:\HALBERD): C:\MAIN
Path to your OUTPOST directory (Default=C:\HALBERD2): C:\BOARD
The name of the batchfile that calls up BBS.EXE in the Main board
SCREEN
  # A fast typist: Esc and the next key in one write give both keys. ESC O D
  # and ESC [ 1 D are the Left arrow too; ESC [ 1 ; 5 D (Ctrl-Left, twice),
  # F5 and PgUp are dropped whole.
  tmux_ send-keys -t late -l 'WRONG'; tmux_ send-keys -t late Escape B; tmux_ send-keys -t late -l 'ACK.BAX'
  tmux_ send-keys -t late -H 1b 4f 44; tmux_ send-keys -t late -l 'TZ'
  tmux_ send-keys -t late -H 1b 5b 31 3b 35 44 1b 5b 31 3b 35 44; tmux_ send-keys -t late -H 1b 5b 31 44
  tmux_ send-keys -t late F5 PPage Enter
  expect_run_end late "$run" 0 || return
  expect_screen late "0 13" <<'SCREEN'
To set up OUTPOST,V4.1 I only need three pieces of information:

Path to your HALBERD directory (default=C:\HALBERD): C:\MAIN
Path to your OUTPOST directory (Default=C:\HALBERD2): C:\BOARD
The name of the batchfile that calls up BBS.EXE in the Main boardBACK.BAT

You are now ready to use OUTPOST.

Your calling BAT file should have two lines:
OUTPOST
OUTPOST.BAT

That's all there is to it!
SCREEN
  printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$WORK/late.cfg"
  expect_same_file "late: OUTPOST.CFG" "$WORK/late.cfg" "$run/MAIN/OUTPOST.CFG"
}

# -- 40 columns, keys typed ahead: the first two answers are in the terminal's
# input before outpost starts (the session waits until they are), so they come
# before the terminal's answer to the cursor query; among them an Esc typed
# fast before a key, an R and a Left arrow. The last answer is typed late.
ahead() {
  local run=$WORK/ahead
  session_script "$run" "$(shell_text 26); $(typed_ahead_wait "$run" 20)"
  start_session ahead 40 "$run" || return
  # wrong ESC C:\BOARDX ESC [ D CR CR: 20 bytes
  type_ahead ahead "$run" 20 -l wrong -- Escape -- -l 'C:\BOARDX' -- Left Enter Enter || return
  wait_row ahead 9 "BBS.EXE in the Main board" || return
  expect_screen ahead "25 9" <<'SCREEN'

To set up OUTPOST,V4.1 I only need three
 pieces of information:

Path to your HALBERD directory (default=
C:\HALBERD): C:\BOARD
Path to your OUTPOST directory (Default=
C:\HALBERD2):
The name of the batchfile that calls up
BBS.EXE in the Main board
SCREEN
  tmux_ send-keys -t ahead -l 'JUNK'
  wait_row ahead 9 "BBS.EXE in the Main boardJUNK" || return
  tmux_ send-keys -t ahead -H 1b 0d  # Esc and Enter in one write: both keys, the answer empty
  expect_run_end ahead "$run" 0 || return
  expect_screen ahead "0 20" <<'SCREEN'

To set up OUTPOST,V4.1 I only need three
 pieces of information:

Path to your HALBERD directory (default=
C:\HALBERD): C:\BOARD
Path to your OUTPOST directory (Default=
C:\HALBERD2):
The name of the batchfile that calls up
BBS.EXE in the Main board

You are now ready to use OUTPOST.


Your calling BAT file should have two li
nes:
OUTPOST
OUTPOST.BAT

That's all there is to it!
SCREEN
  printf 'C:\\BOARD\r\nC:\\HALBERD2\r\n\r\n' > "$WORK/ahead.cfg"
  expect_same_file "ahead: OUTPOST.CFG" "$WORK/ahead.cfg" "$run/MAIN/OUTPOST.CFG"
}

# -- A configuration that cannot be written stops the run before the screen
# is cleared: the report starts a fresh line below the shell's prompt, where
# the terminal said its cursor was, and the shell's text stays. With standard
# input not a terminal the screen is plain text, after the prompt.
report() {  # NAME INPUT "X Y" ROW...: the rows after the shell's eight lines
  local name=$1 run=$WORK/$1 input=$2 cursor=$3; shift 3
  OUTPOST_INPUT=$input session_script "$run" "$(shell_text 66)"
  : > "$run/MAIN/OUTPOST.CFG"; chmod 0444 "$run/MAIN/OUTPOST.CFG"
  start_session "$name" 80 "$run" || return
  expect_run_end "$name" "$run" 75 || return
  expect_screen "$name" "$cursor" < <(shell_rows 66 | head -n 8; printf '%s\n' "$@")
  expect_equal "$name: OUTPOST.CFG as it was" 0 "$(stat -c %s "$run/MAIN/OUTPOST.CFG")"
}

# -- The same with keys typed before the start, an R before any Esc, an Esc, a
# Left arrow and a NUL among them, from column 0: they come before the
# terminal's answer, which still gives the row.
report_ahead() {
  local run=$WORK/report_ahead
  session_script "$run" "$(shell_text 66); echo; $(typed_ahead_wait "$run" 19)"
  : > "$run/MAIN/OUTPOST.CFG"; chmod 0444 "$run/MAIN/OUTPOST.CFG"
  start_session report_ahead 80 "$run" || return
  # WRONG ESC ESC [ D NUL C:\BOARD CR: 19 bytes
  type_ahead report_ahead "$run" 19 -l WRONG -- Escape -- Left C-Space -- -l 'C:\BOARD' -- Enter || return
  expect_run_end report_ahead "$run" 75 || return
  expect_screen report_ahead "25 10" < <(shell_rows 66; printf '%s\n' '' 'Error 75  at pgm-ctr: 10')
}

# -- A terminal of 50 rows: the screen is the 25 rows from the cursor's down,
# or the last 25 where fewer are left below it; the rows above keep what the
# shell wrote. The dialogue from row 5, and from row 40 on the last 25 rows
# (answered once it shows); the report
# from row 40, on the next row and not in the terminal's top 25.
tall_rows() { local n; for n in $(seq 1 "$1"); do echo "shell line $n"; done; }
tall_setup() {  # NAME SHELL-LINES FIRST-ROW: the dialogue from FIRST-ROW on
  local name=$1 run=$WORK/$1 first=$3
  session_script "$run" "for n in \$(seq 1 $2); do echo \"shell line \$n\"; done"
  start_session "$name" 80 "$run" 50 || return
  wait_row "$name" $((first + 2)) "${prompt1% }" || return
  tmux_ send-keys -t "$name" Enter Enter Enter
  expect_run_end "$name" "$run" 0 || return
  expect_screen "$name" "0 $((first + 13))" < <(tall_rows "$first"; cat <<'SCREEN'
To set up OUTPOST,V4.1 I only need three pieces of information:

Path to your HALBERD directory (default=C:\HALBERD):
Path to your OUTPOST directory (Default=C:\HALBERD2):
The name of the batchfile that calls up BBS.EXE in the Main board

You are now ready to use OUTPOST.

Your calling BAT file should have two lines:
OUTPOST
OUTPOST.BAT

That's all there is to it!
SCREEN
)
}
tall_report() {
  local run=$WORK/tall_report
  session_script "$run" 'for n in $(seq 1 40); do echo "shell line $n"; done'
  : > "$run/MAIN/OUTPOST.CFG"; chmod 0444 "$run/MAIN/OUTPOST.CFG"
  start_session tall_report 80 "$run" 50 || return
  expect_run_end tall_report "$run" 75 || return
  expect_screen tall_report "25 41" < <(tall_rows 40; printf '%s\n' '' 'Error 75  at pgm-ctr: 10')
}

late
ahead
tall_setup tall_setup 5 5
tall_setup tall_setup_low 40 25
tall_report
report_ahead
report report "" "25 9" 'C:\MAIN>' 'Error 75  at pgm-ctr: 10'
report from_a_file "< /dev/null" "0 9" 'C:\MAIN>Error 75  at pgm-ctr: 10'
finish
