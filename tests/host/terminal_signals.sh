#!/usr/bin/env bash
# SIGTERM and SIGINT in the middle of the setup dialogue on a real terminal
# (tmux): outpost ends by the signal, and the terminal is back in its normal
# mode (the same stty settings as before, icanon and echo on), nothing stored.
source "$(dirname "$0")/lib.sh"
socket="outpost-signals-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

signals=(TERM INT)
for name in "${signals[@]}"; do
  run="$WORK/$name"
  mkdir -p "$run/MAIN"
  cat > "$run/session.sh" <<SESSION
cd "$run/MAIN"
stty -g > "$run/before"
OUTPOST_DRIVE_C="$run" bash -c 'echo \$\$ > "$run/pid"; exec "$OUTPOST"'
echo \$? > "$run/status"
stty -g > "$run/after"
stty -a > "$run/modes"
exec sleep 60
SESSION
  tmux_ new-session -d -s "$name" -x 80 -y 25 "bash $run/session.sh"
done

# Half an answer typed, then the signal.
for name in "${signals[@]}"; do
  run="$WORK/$name"
  for _ in $(seq 100); do tmux_ capture-pane -p -t "$name" | grep -q 'HALBERD directory' && break; sleep 0.05; done
  tmux_ send-keys -t "$name" -l 'C:\HALF'
done
sleep 0.2
for name in "${signals[@]}"; do kill -s "$name" "$(cat "$WORK/$name/pid")"; done

for name in "${signals[@]}"; do
  run="$WORK/$name"
  for _ in $(seq 100); do [ -s "$run/modes" ] && break; sleep 0.05; done
  expect_equal "SIG$name: ended by the signal" "$((128 + $(kill -l "$name")))" "$(cat "$run/status" 2> /dev/null)"
  expect_equal "SIG$name: the terminal's settings as before" "$(cat "$run/before")" "$(cat "$run/after" 2> /dev/null)"
  for mode in icanon echo; do
    if grep -qw -- "-$mode" "$run/modes" || ! grep -qw -- "$mode" "$run/modes"; then
      fail "SIG$name: $mode is off afterwards"
    else
      pass
    fi
  done
  expect_equal "SIG$name: nothing stored" 0 "$(stat -c %s "$run/MAIN/OUTPOST.CFG")"
done

finish
