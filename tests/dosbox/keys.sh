# Typing into DOSBox as a sysop does: DOSBox in a window on a private Xvfb
# display, keys sent by xdotool as real keystrokes that reach int 16h.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_display() {
  # Xvfb picks a free display itself (-displayfd), so runs side by side never
  # share one. -noreset: without it the server resets as each DOSBox leaves,
  # and the next one to connect during the reset finds no display. -r: no
  # autorepeat, which types a key again when xdotool, slowed by other work,
  # lets it go late.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start"; cat "$WORK/xvfb.log"; return 1
}

# The setup's prompts; OUTPOST reads keys once the first shows.
FIRST_PROMPT='Path to your HALBERD directory (default=C:\HALBERD): '
BOARD_PROMPT='Path to your OUTPOST directory (Default=C:\HALBERD2): '
BATCH_PROMPT='The name of the batchfile that calls up BBS.EXE in the Main board'

# screen_shows TEXT: waits until the lowest row with ink in the DOSBox window
# has the ink of TEXT's last row, TEXT laid out in DOSBOX_COLUMNS columns (80
# unless set): a prompt, or a prompt with the keys typed so far echoed.
screen_shows() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/window_text.py" "$DOSBOX_WINDOW" "${DOSBOX_COLUMNS:-80}" "$1" ||
    { fail "the DOSBox window never showed: $1"; return 1; }
}

# dosbox_typing FOLDER BATCH READY-FILE TYPIST [EXTRA-COMMAND...]: runs C:\BATCH
# in a DOSBox window; once READY-FILE exists (the batch writes it just before
# OUTPOST starts) and the window shows the setup's first prompt, calls TYPIST
# to type (DOSBOX_WINDOW names the window for its screen_shows), then waits
# for the end. Where the earlier window stays, the batch never gets to
# OUTPOST, no window shows or takes the focus, or the prompt never shows,
# nothing is typed: the test fails and says which.
dosbox_typing() {
  local folder=$1 batch=$2 ready=$3 typist=$4; shift 4
  local commands=(-c "mount c \"$folder\"") extra
  for extra in "$@"; do commands+=(-c "$extra"); done
  # The window of an earlier run must be gone, or the keys would go to it.
  local _ earlier=1
  for _ in $(seq 100); do xdotool search --class dosbox > /dev/null 2>&1 || { earlier=0; break; }; sleep 0.1; done
  [ "$earlier" = 0 ] || { fail "$batch: the DOSBox window of the run before is still there; nothing typed"; return 1; }
  commands+=(-c "c:" -c "call $batch" -c "exit")
  SDL_AUDIODRIVER=dummy HOME="$WORK" timeout -k 2 120 dosbox -conf "$WORK/dosbox.conf" "${commands[@]}" \
    > "$WORK/dosbox.log" 2>&1 &
  local dosbox=$!
  for _ in $(seq 300); do [ -e "$ready" ] && break; kill -0 "$dosbox" 2> /dev/null || break; sleep 0.1; done
  local window problem=""
  if [ ! -e "$ready" ]; then
    problem="DOSBox never got to OUTPOST ($(basename "$ready") never written)"
  else
    window=$(timeout 30 xdotool search --sync --onlyvisible --class dosbox | head -1)
    if [ -z "$window" ]; then
      problem="no DOSBox window"
    elif ! xdotool windowfocus --sync "$window"; then
      problem="the DOSBox window did not take the focus"
    else
      DOSBOX_WINDOW=$window
      screen_shows "$FIRST_PROMPT" || problem="the setup's first prompt never showed"
    fi
  fi
  if [ -n "$problem" ]; then
    fail "$batch: $problem; nothing typed"
    tail -5 "$WORK/dosbox.log"
    kill "$dosbox" 2> /dev/null
    wait "$dosbox"
    return 1
  fi
  "$typist" || fail "$batch: typing into the DOSBox window failed"
  wait "$dosbox"
}

# Milliseconds between keys. DOSBox dropped keys now and then at 1 ms apart and
# took every one at 2 ms, also beside other DOSBox runs; three times that is the margin.
typed() { xdotool type --delay 6 -- "$1"; }
pressed() { xdotool key --delay 12 "$@"; }

# answered PROMPT TEXT: TEXT typed at PROMPT four keys at a time, each group
# once the screen shows the one before, then Return once the screen shows it
# whole. A DOSBox slowed by other work drops keys that come faster than it
# reads them; this way no more are under way at once than it holds.
answered() {
  local prompt=$1 text=$2 at
  for ((at = 0; at < ${#text}; at += 4)); do
    typed "${text:at:4}"
    screen_shows "$prompt${text:0:at+4}" || return 1
  done
  pressed Return
}
