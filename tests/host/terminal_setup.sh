#!/usr/bin/env bash
# outpost's first run in a real terminal (tmux, 80 x 25): keys typed with
# edits and dropped keys between them, Esc typed fast before the next key,
# the 13 rows read back with capture-pane, the exact OUTPOST.CFG, and the
# terminal back in its own mode; then keys typed before the start.
source "$(dirname "$0")/lib.sh"
socket="outpost-test-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

board="$WORK/board"
mkdir -p "$board/MAIN"
cat > "$WORK/session.sh" <<SESSION
cd "$board/MAIN"
stty -g > "$WORK/before"
OUTPOST_DRIVE_C="$board" "$OUTPOST"
echo \$? > "$WORK/status"
stty -g > "$WORK/after"
exec sleep 60
SESSION
tmux_ new-session -d -x 80 -y 25 "bash $WORK/session.sh"
for _ in $(seq 100); do [ -e "$board/MAIN/OUTPOST.CFG" ] && break; sleep 0.05; done
sleep 0.3
keys() { tmux_ send-keys "$@"; sleep 0.15; }
keys -l 'C:\MAINX'; keys BSpace Tab F1 Up Down Right Home End IC DC C-c; keys Enter
keys -l 'wrong'; keys Escape; sleep 0.2; keys -l 'C:\BOARDS'; keys Left; keys -l 'X'; keys C-h; keys C-h; keys -l 'D'; keys Enter
# A fast typist: Esc and the next key in one write give both keys. ESC O D is
# the Left arrow too; F5 and PgUp are dropped whole.
# ESC [ 1 D is the Left arrow too; ESC [ 1 ; 5 D (Ctrl-Left) is not, and is dropped.
keys -l 'WRONG'; keys Escape B; keys -l 'ACK.BAX'; keys -H 1b 4f 44; keys -l 'TZ'; keys -H 1b 5b 31 44
keys -H 1b 5b 31 3b 35 44; keys F5 PPage; keys Enter
for _ in $(seq 100); do [ -s "$WORK/after" ] && break; sleep 0.05; done

expect_equal "status" 0 "$(cat "$WORK/status" 2>/dev/null)"
printf 'C:\\MAIN\r\nC:\\BOARD\r\nBACK.BAT\r\n' > "$WORK/expected.cfg"
expect_same_file "OUTPOST.CFG" "$WORK/expected.cfg" "$board/MAIN/OUTPOST.CFG"
expect_equal "the terminal is back in its mode" "$(cat "$WORK/before")" "$(cat "$WORK/after")"
tmux_ capture-pane -p > "$WORK/pane"
rows=("To set up OUTPOST,V4.1 I only need three pieces of information:" ""
      'Path to your HALBERD directory (default=C:\HALBERD): C:\MAIN'
      'Path to your OUTPOST directory (Default=C:\HALBERD2): C:\BOARD'
      'The name of the batchfile that calls up BBS.EXE in the Main boardBACK.BAT' ""
      "You are now ready to use OUTPOST." "" "Your calling BAT file should have two lines:" "OUTPOST"
      "OUTPOST.BAT" "" "That's all there is to it!")
for row in $(seq 1 13); do
  expect_equal "row $row" "${rows[$((row - 1))]}" "$(sed -n "${row}p" "$WORK/pane" | sed 's/ *$//')"
done
for row in $(seq 14 25); do expect_equal "row $row empty" "" "$(sed -n "${row}p" "$WORK/pane" | sed 's/ *$//')"; done
expect_equal "cursor at the start of row 14" "0 13" "$(tmux_ display -p '#{cursor_x} #{cursor_y}')"

# Keys typed ahead: two answers typed before outpost starts (the terminal
# already raw, as a board leaves it), then a fast Esc and Enter as the last
# keys. Each is taken as it stands; none waits for a key after it.
ahead="$WORK/ahead"
mkdir -p "$ahead/MAIN"
cat > "$WORK/ahead.sh" <<SESSION
cd "$ahead/MAIN"
stty raw -echo
touch "$WORK/ahead.ready"
sleep 1
OUTPOST_DRIVE_C="$ahead" "$OUTPOST"
echo \$? > "$WORK/ahead.status"
exec sleep 60
SESSION
tmux_ new-session -d -s ahead -x 80 -y 25 "bash $WORK/ahead.sh"
for _ in $(seq 100); do [ -e "$WORK/ahead.ready" ] && break; sleep 0.05; done
tmux_ send-keys -t ahead -l 'C:\AHEAD'; tmux_ send-keys -t ahead Enter Enter
for _ in $(seq 200); do tmux_ capture-pane -p -t ahead | grep -q 'BBS.EXE in the Main board' && break; sleep 0.05; done
tmux_ send-keys -t ahead -l 'JUNK'; sleep 0.2; tmux_ send-keys -t ahead -H 1b 0d
for _ in $(seq 100); do [ -s "$WORK/ahead.status" ] && break; sleep 0.05; done
expect_equal "typed ahead: the run ended, status" 0 "$(cat "$WORK/ahead.status" 2>/dev/null)"
printf 'C:\\AHEAD\r\nC:\\HALBERD2\r\n\r\n' > "$WORK/ahead.cfg"
expect_same_file "typed ahead: OUTPOST.CFG" "$WORK/ahead.cfg" "$ahead/MAIN/OUTPOST.CFG"

finish
