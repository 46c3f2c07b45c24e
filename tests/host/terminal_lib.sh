# Shared by the tests that run outpost in a real terminal (tmux, on a server
# of its own): a shell session around the run, waits for what the screen
# shows (each with a bound, never a fixed time), and the whole screen read
# back, every cell with its attributes and the cursor, against rows written
# in the test. A wait that runs out fails the test and says what never came.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tmux_socket="outpost-$(basename "$0" .sh)-$$"
tmux_() { tmux -L "$tmux_socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

# session_script RUN BEFORE: a shell session in RUN/MAIN (drive C: at RUN)
# that runs BEFORE (the shell's own text and modes before the program), then
# outpost with standard input as in $OUTPOST_INPUT (the terminal when empty),
# then notes its status, the terminal's modes before and after, and what the
# terminal's input still held, and waits to be ended.
session_script() {
  local run=$1 before=$2
  mkdir -p "$run/MAIN"
  cat > "$run/session.sh" <<SESSION
cd "$run/MAIN"
$before
stty -g > "$run/before"
OUTPOST_DRIVE_C="$run" "$OUTPOST" ${OUTPOST_ARGS:-} ${OUTPOST_INPUT:-}
echo \$? > "$run/status"
stty -g > "$run/after"
# What is left unread: every byte before the terminal's answer to a device
# attributes query (ESC [ c, answered ESC [ ? ... c), such as the answer to a
# query nobody read, or keys the program never took.
stty raw -echo
printf '\033[c'
IFS= read -r -d c left
printf '%s' "\$left" | od -An -tx1 | tr -s ' \n' ' ' > "$run/left"
exec sleep 600
SESSION
}

# start_session NAME COLUMNS RUN [ROWS]: the session of RUN in a window of
# ROWS (25).
start_session() {
  tmux_ new-session -d -s "$1" -x "$2" -y "${4:-25}" "bash $3/session.sh" || { fail "$1: tmux did not start"; return 1; }
}

pane_rows() { tmux_ capture-pane -p -e -t "$1" 2> /dev/null | sed 's/ *$//'; }

# gone NAME: whether the session has ended (its window closed), so that no
# wait goes on for a screen that cannot come.
gone() { ! tmux_ has-session -t "$1" 2> /dev/null; }

# wait_row NAME ROW TEXT: until screen row ROW (from 0; trailing blanks left
# off) is TEXT.
wait_row() {
  local _
  for _ in $(seq 400); do
    [ "$(pane_rows "$1" | sed -n "$(($2 + 1))p")" == "$3" ] && return 0
    gone "$1" && break
    sleep 0.05
  done
  fail "$1: row $2 never showed [$3]$(gone "$1" && echo ': the session ended')"; pane_rows "$1" | sed 's/^/  | /'
  return 1
}

# wait_file NAME FILE: until FILE has content.
wait_file() {
  local _
  for _ in $(seq 400); do [ -s "$2" ] && return 0; gone "$1" && break; sleep 0.05; done
  fail "$1: $(basename "$2") never came$(gone "$1" && echo ': the session ended')"; pane_rows "$1" | sed 's/^/  | /'
  return 1
}

# expect_screen NAME "X Y" < ROWS: every row of the terminal as written (rows
# after the last given are empty), every cell in the terminal's plain
# attributes (light grey on black, as attribute 07h), and the cursor at column
# X of row Y, shown. The terminal may still be taking in the program's last
# output, so the screen is read until it matches, within a bound, and the last
# reading judged.
expect_screen() {
  local rows=() actual=() row cursor expected seen _ last
  mapfile -t rows
  last=$(( $(tmux_ display -p -t "$1" '#{pane_height}') - 1 ))
  for row in $(seq 0 "$last"); do expected+="${rows[$row]:-}|"; done
  for _ in $(seq 100); do
    mapfile -t actual < <(pane_rows "$1")
    cursor=$(tmux_ display -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}' 2> /dev/null)
    seen=""
    for row in $(seq 0 "$last"); do seen+="${actual[$row]:-}|"; done
    [ "$cursor" == "$2 1" ] && [ "$seen" == "$expected" ] && break
    sleep 0.05
  done
  for row in $(seq 0 "$last"); do
    expect_equal "$1: row $row" "${rows[$row]:-}" "${actual[$row]:-}"
  done
  expect_equal "$1: the cursor, shown" "$2 1" "$cursor"
}

# expect_run_end NAME RUN STATUS: the status, the terminal's modes as before,
# and nothing left unread but the terminal's answer to the last query.
expect_run_end() {
  wait_file "$1" "$2/left" || return 1
  expect_equal "$1: status" "$3" "$(cat "$2/status")"
  expect_equal "$1: the terminal is back in its modes" "$(cat "$2/before")" "$(cat "$2/after")"
  local left
  left=$(cat "$2/left")
  [[ "$left" =~ ^\ 1b\ 5b\ 3f\ [0-9a-f\ ]*$ ]] && pass || fail "$1: left in the terminal's input: [$left]"
}

# typed_ahead_wait RUN COUNT: the commands that put the terminal in raw mode
# (as a board leaves it), write RUN/ready, and wait until COUNT bytes typed
# are in the terminal's input, noting in RUN/waiting how many came.
typed_ahead_wait() {
  cat <<COMMANDS
stty raw -echo; echo ready > '$1/ready'
python3 -c '
import fcntl, struct, sys, termios, time
for _ in range(400):
    waiting = struct.unpack("i", fcntl.ioctl(0, termios.FIONREAD, b"    "))[0]
    if waiting >= $2: break
    time.sleep(0.05)
open("$1/waiting", "w").write(str(waiting))
'
COMMANDS
}

# type_ahead NAME RUN COUNT SEND-KEYS-ARGUMENTS...: once the session is ready,
# each argument list (separated by --) sent with send-keys; then the count of
# bytes that waited for the program.
type_ahead() {
  local name=$1 run=$2 count=$3 keys=() word; shift 3
  wait_file "$name" "$run/ready" || return 1
  for word in "$@" --; do
    if [ "$word" = -- ]; then tmux_ send-keys -t "$name" "${keys[@]}"; keys=(); else keys+=("$word"); fi
  done
  wait_file "$name" "$run/waiting" || return 1
  expect_equal "$name: bytes typed ahead, waiting when outpost started" "$count" "$(cat "$run/waiting")"
}

# The shell's text above the program: eight lines of DIGITS zeros and a
# prompt with the cursor after it, on row 8: shell_text gives the commands,
# shell_rows the rows they leave.
shell_text() { echo "for n in 1 2 3 4 5 6 7 8; do printf 'shell line %d %0${1}d\\n' \$n 0; done; printf 'C:\\\\MAIN>'"; }
shell_rows() {
  local n
  for n in 1 2 3 4 5 6 7 8; do printf "shell line %d %0${1}d\n" "$n" 0; done
  printf 'C:\\MAIN>\n'
}
