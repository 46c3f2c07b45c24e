#!/usr/bin/env bash
# outpost --check in a real terminal (tmux), the whole screen read back: its
# lines drawn from where the terminal's cursor stands, as on DOS, below the
# shell's text that stays: after a prompt (column 8) and at the start of a
# line, at 80 and at 40 columns; the status and the terminal back in its modes.
source "$(dirname "$0")/terminal_lib.sh"

# install RUN: a sound install, C:\MAIN the main board, C:\HALBERD2 the second.
install() {
  mkdir -p "$1/MAIN" "$1/HALBERD2"
  printf 'C:\\MAIN\r\nC:\\HALBERD2\r\nSTARTBBS.BAT\r\n' > "$1/MAIN/OUTPOST.CFG"
  printf '@ECHO OFF\r\nC:\r\nCD \\MAIN\r\nBBS\r\n' > "$1/MAIN/STARTBBS.BAT"
  echo main > "$1/MAIN/BBS.EXE"
  echo board > "$1/HALBERD2/BBS.EXE"
}

# check NAME COLUMNS BEFORE "X Y" ROW...: the check run after the shell lines
# BEFORE; the rows after the shell's eight lines, and the cursor after them.
check() {
  local name=$1 columns=$2 before=$3 cursor=$4 run=$WORK/$1; shift 4
  install "$run"
  OUTPOST_ARGS=--check session_script "$run" "$before"
  start_session "$name" "$columns" "$run" || return
  expect_run_end "$name" "$run" 0 || return
  expect_screen "$name" "$cursor" < <(shell_rows 26 | head -n 8; printf '%s\n' "$@")
}

check after_a_prompt 80 "$(shell_text 26)" "0 12" \
  'C:\MAIN>Main board:   C:\MAIN' 'Second board: C:\HALBERD2' 'Start batch:  STARTBBS.BAT' 'No trap found.'
check on_a_new_line 80 "$(shell_text 26); echo" "0 13" \
  'C:\MAIN>' 'Main board:   C:\MAIN' 'Second board: C:\HALBERD2' 'Start batch:  STARTBBS.BAT' 'No trap found.'
check narrow_after_a_prompt 40 "$(shell_text 26)" "0 12" \
  'C:\MAIN>Main board:   C:\MAIN' 'Second board: C:\HALBERD2' 'Start batch:  STARTBBS.BAT' 'No trap found.'
finish
