# Shared by the tests that run outpost in real folders. Each test script
# sources this, calls its checks, and ends with `finish`.
set -u
# The tests of tests/host run outpost as built with ASan and UBSan, and the
# product itself where they read the program's own system calls (among which
# the sanitizers' would be); the other tests that share these helpers (the
# release's) judge the product.
OUTPOST_PRODUCT="${BUILD:?}/outpost"
OUTPOST=$OUTPOST_PRODUCT
[ "$(basename "$(dirname "$(realpath "$0")")")" = host ] && OUTPOST="$BUILD/outpost_sanitized"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
checks=0

pass() { checks=$((checks + 1)); }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAIL: $*"; }

# expect_equal WHAT EXPECTED ACTUAL
expect_equal() {
  if [ "$2" == "$3" ]; then pass; else fail "$1: expected [$2], got [$3]"; fi
}

# expect_file_bytes WHAT FILE EXPECTED-BYTES (as printf %b takes them)
expect_file_bytes() {
  local expected="$WORK/.expected"
  printf '%b' "$3" > "$expected"
  if [ -f "$2" ] && cmp -s "$expected" "$2"; then pass; else
    fail "$1: $2 differs"
    [ -f "$2" ] && { echo "  expected:"; od -c "$expected" | head -20; echo "  got:"; od -c "$2" | head -20; }
  fi
}

# tree_state DIR: every entry beneath DIR (name, type, mode, size, link
# target) and the checksum of every regular file, so that two states differ
# whenever anything was written, made, removed or changed, whatever the clock.
tree_state() {
  (cd "$1" && find . -printf '%p %y %m %s %l\n' | LC_ALL=C sort &&
   find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum)
}

expect_no_file() { if [ -e "$2" ]; then fail "$1: $2 should not exist"; else pass; fi; }

# A board tree: $1/HALBERD (main, with config and door.sys) and $1/HALBERD2.
make_board() {
  mkdir -p "$1/HALBERD" "$1/HALBERD2"
  printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$1/HALBERD/OUTPOST.CFG"
  drop_file 38400 45 31 > "$1/HALBERD/door.sys"
}

# drop_file SPEED MINUTES LINES [LINE-END]: a door.sys.
drop_file() {
  local end="${4:-\r\n}" line
  for ((line = 1; line <= $3; line++)); do
    case $line in
      2) printf "%s$end" "$1" ;;
      19) printf "%s$end" "$2" ;;
      *) printf "LINE%d$end" "$line" ;;
    esac
  done
}

# script_file OUT BOARD SPEED MINUTES MAIN CALLER [BOARD-DRIVE [MAIN-DRIVE]]:
# the launch script expected, as tests/expected/outpost_bat.txt gives it.
source "$(dirname "${BASH_SOURCE[0]}")/../expected/outpost_bat.sh"
script_file() { outpost_bat "$@"; }

# expect_same_file WHAT EXPECTED-FILE ACTUAL-FILE
expect_same_file() {
  if [ -f "$3" ] && cmp -s "$2" "$3"; then pass; else
    fail "$1: $3 differs from what was expected"
    [ -f "$3" ] && { echo "  expected:"; od -c "$2" | head -12; echo "  got:"; od -c "$3" | head -12; }
  fi
}

# run_outpost FOLDER [ENV...]: runs outpost there; sets $status and $output.
run_outpost() {
  local folder=$1; shift
  output=$(cd "$folder" && env "$@" timeout 20 "$OUTPOST" < /dev/null 2>&1)
  status=$?
}

# typed_outpost KEYS FOLDER [ENV...]: as run_outpost, with KEYS (backslash
# escapes as printf's %b takes them: '\\' a backslash, '\n' Enter) as its input.
typed_outpost() {
  local keys=$1 folder=$2; shift 2
  output=$(cd "$folder" && printf '%b' "$keys" | env "$@" timeout 20 "$OUTPOST" 2>&1)
  status=$?
}

# start_outpost NAME FOLDER [ENV...]: runs outpost there in the background
# with no input; after `wait`, `collect NAME` sets $status and $output.
# OUTPOST_WRAP (an array) may name a command to run it under.
start_outpost() {
  local name=$1 folder=$2; shift 2
  (cd "$folder" && env "$@" timeout 10 "${OUTPOST_WRAP[@]}" "$OUTPOST" < /dev/null > "$WORK/$name.out" 2>&1
   echo $? > "$WORK/$name.status") &
}
OUTPOST_WRAP=()
collect() { output=$(<"$WORK/$1.out"); status=$(<"$WORK/$1.status"); }

# A script that ran no check fails: whatever it names was not tried.
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$checks" -gt 0 ] || echo "FAIL: no check ran"
  [ "$failures" -eq 0 ] && [ "$checks" -gt 0 ]
}
