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
