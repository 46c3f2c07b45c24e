#!/usr/bin/env bash
# SIGTERM and SIGINT in the middle of the setup dialogue on a real terminal
# (tmux): once the half answer shows, the signal; outpost ends by it, and the
# terminal is back in its normal mode (the same stty settings as before,
# icanon and echo on), nothing stored.
source "$(dirname "$0")/terminal_lib.sh"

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
exec sleep 600
SESSION
  start_session "$name" 80 "$run"
done

# Half an answer typed, then the signal once the screen shows it.
for name in "${signals[@]}"; do
  run="$WORK/$name"
  wait_row "$name" 2 'Path to your HALBERD directory (default=C:\HALBERD):' || continue
  tmux_ send-keys -t "$name" -l 'C:\HALF'
  wait_row "$name" 2 'Path to your HALBERD directory (default=C:\HALBERD): C:\HALF' || continue
  kill -s "$name" "$(cat "$run/pid")"
  wait_file "$name" "$run/modes" || continue
  expect_equal "SIG$name: ended by the signal" "$((128 + $(kill -l "$name")))" "$(cat "$run/status")"
  expect_equal "SIG$name: the terminal's settings as before" "$(cat "$run/before")" "$(cat "$run/after")"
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
