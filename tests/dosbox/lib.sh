# Shared by the DOSBox tests: a board tree in a host folder mounted as C:,
# OUTPOST.COM and our helper programs, and a headless DOSBox run.
source "$(dirname "${BASH_SOURCE[0]}")/../host/lib.sh"
chmod 0755 "$WORK"

# cycles=auto, DOSBox's own default: a real-mode program runs at 3000
# cycles a millisecond and DOSBox sleeps the rest, where cycles=max spins a
# processor flat out while the dialogue waits for its keys.
dosbox_conf() {
  cat > "$WORK/dosbox.conf" <<CONF
[sdl]
output=surface
usescancodes=false
[dosbox]
machine=svga_s3
[render]
frameskip=0
[cpu]
core=normal
cycles=auto
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
keyboardlayout=none
[autoexec]
CONF
}
dosbox_conf

# run_dosbox DRIVE-C-FOLDER BATCH [EXTRA-COMMAND...]: runs C:\BATCH headless.
# DOSBox ends with status 0 whatever the batch did, and the tests judge the
# files it leaves; any other status (no DOSBox, a run that never ended) is a
# failed check.
run_dosbox() {
  local folder=$1 batch=$2; shift 2
  local commands=(-c "mount c \"$folder\"")
  local extra
  for extra in "$@"; do commands+=(-c "$extra"); done
  commands+=(-c "c:" -c "call $batch" -c "exit")
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$WORK" \
    timeout -k 2 60 ${DOSBOX_AS:-} dosbox -conf "$WORK/dosbox.conf" "${commands[@]}" > "$WORK/dosbox.log" 2>&1
  expect_dosbox_status "DOSBox running C:\\$batch" $?
}

# expect_dosbox_status WHAT STATUS: DOSBox ran and ended by itself.
expect_dosbox_status() {
  if [ "$2" = 0 ]; then pass; else fail "$1: DOSBox did not run to its end (status $2)"; tail -3 "$WORK/dosbox.log" 2>/dev/null; fi
}

# dos_batch FILE LINE...: a batch file with CR LF line ends.
dos_batch() {
  local file=$1; shift
  printf '%s\r\n' "$@" > "$file"
}

# The status check of a DOS program: IF ERRORLEVEL n is true for n or more.
errorlevel_lines() {  # NUMBER MARKER-FILE
  echo "IF ERRORLEVEL $1 IF NOT ERRORLEVEL $(($1 + 1)) ECHO exact> $2"
}

screen_text() { "$BUILD/tests/screen_text" "$1"; }
