# Shared by the verdict tests (FreeDOS and Linux): the installs of
# verdict_installs.txt, read and built as host folders, DIR/c for drive C:
# and DIR/d for drive D:. Needs BUILD (OUTPOST.COM, RECBOARD.COM) and
# drop_file of tests/host/lib.sh.
# VERDICT_TABLE=FILE reads another table of the same format.
VERDICT_TABLE=${VERDICT_TABLE:-"$(dirname "${BASH_SOURCE[0]}")/verdict_installs.txt"}
# What every caller of the table brings: the speed and minutes of its DOOR.SYS.
CALLER_SPEED=38400 CALLER_MINUTES=45

# verdict_rows [DOS]: the table's installs, one a line: NAME OUTCOME, in the
# table's order; on DOS msdos the outcome of MS-DOS (the fourth field, where
# the row has one), else FreeDOS's.
verdict_rows() {
  awk -v dos="${1:-freedos}" '$1 == "install" { print $2, (dos == "msdos" && $4 != "" ? $4 : $3) }' "$VERDICT_TABLE"
}

# verdict_outcome NAME DOS: what the install's hand-over did on DOS (freedos
# or msdos); for linux, good where it was good on both, else not-good.
verdict_outcome() {
  awk -v name="$1" -v dos="$2" '
    $1 == "install" && $2 == name {
      msdos = $4 == "" ? $3 : $4
      if (dos == "freedos") print $3
      else if (dos == "msdos") print msdos
      else print ($3 == "good" && msdos == "good") ? "good" : "not-good"
    }' "$VERDICT_TABLE"
}

# verdict_prints NAME DOS: the verdict lines the install must print on DOS
# (freedos, msdos or linux), one a line, in order.
verdict_prints() {
  awk -v name="$1" -v kind="prints.$2" '
    $1 == "install" { inside = ($2 == name); next }
    /^[^ ]/ || /^$/ { inside = 0 }
    inside && ($1 == "prints" || $1 == kind) { sub(/^  [^ ]+ /, ""); print }' "$VERDICT_TABLE"
}

# verdict_lines FILE: the verdict lines of a report's screen text, one a
# line: the rows that begin "Trap: ", the "  if CONDITION holds" (or
# "fails") under a trap met where an IF the check cannot decide went that
# way, and "Traps found." or "No trap found.".
verdict_lines() {
  sed 's/ *$//' "$1" | grep -a -E '^(Trap: |  if .* (holds|fails)$|Traps found\.$|No trap found\.$)' || true
}

# verdict_status LINES OUTCOME: the check's status a hand-over with this
# outcome asks of these verdict lines: 0 where it was good, 1 where it was
# not; and 1 for a good one whose every trap holds only on a way of the IFs
# the check cannot decide, each shown under it (the run took another way).
verdict_status() {
  [ "$2" != good ] && { echo 1; return; }
  if grep -q '^Trap: ' <<< "$1" && awk '/^Trap: / { if (open) bad = 1; open = 1; next }
      /^  if / { open = 0 } END { exit (bad || open) }' <<< "$1"; then echo 1; else echo 0; fi
}

# install_steps NAME: the steps of one install, one a line, without indent.
install_steps() {
  awk -v name="$1" '
    $1 == "install" { inside = ($2 == name); next }
    /^[^ ]/ || /^$/ { inside = 0 }
    inside && /^  / && $1 !~ /^prints/ { sub(/^  /, ""); print }' "$VERDICT_TABLE"
}

# host_path DIR DOS-PATH: the host file or folder of C:\X\Y under DIR.
host_path() {
  local path
  host_path_into path "$1" "$2"
  echo "$path"
}

# host_path_into VAR DIR DOS-PATH: host_path into VAR. Building an install
# asks for a path at each step, and a subshell each time was most of it.
host_path_into() {
  local -n into_=$1
  local drive_=${3:0:1} rest_=${3:3}
  rest_=${rest_//\\//}
  into_="$2/${drive_,,}${rest_:+/$rest_}"
}

# folder_for FILE: FILE's folder, made if it is missing.
folder_for() { [ -d "${1%/*}" ] || mkdir -p "${1%/*}"; }

# crlf_file FILE LINE...: a text file with CR LF line ends; the folder made first.
crlf_file() {
  local file=$1; shift
  folder_for "$file"
  printf '%s\r\n' "$@" > "$file"
}

# stand_in FILE LABEL: a copy of the stand-in board whose records name LABEL,
# made once for each label in WORK.
stand_in() {
  folder_for "$1"
  [ -f "$WORK/RECBOARD.$2" ] || make_stand_in "$WORK/RECBOARD.$2" "$2"
  cp "$WORK/RECBOARD.$2" "$1"
}
make_stand_in() {
  /usr/bin/python3 - "$BUILD/RECBOARD.COM" "$1" "$2" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
marker = b"LABEL=........"
assert data.count(marker) == 1, "the stand-in's label field"
label = sys.argv[3].encode()
assert 0 < len(label) <= 8
open(sys.argv[2], "wb").write(data.replace(marker, b"LABEL=" + label.ljust(8, b".")))
PY
}

# fields TEXT: TEXT split at " | " into the array FIELDS; in a field, <sp>
# stands for a blank, <N*C> for N bytes C, and a field <empty> is empty.
fields() {
  local text=$1 field
  FIELDS=()
  while [[ $text == *" | "* ]]; do FIELDS+=("${text%% | *}"); text=${text#* | }; done
  FIELDS+=("$text")
  for field in "${!FIELDS[@]}"; do
    FIELDS[field]=${FIELDS[field]//<sp>/ }
    while [[ ${FIELDS[field]} =~ \<([0-9]+)\*(.)\> ]]; do
      FIELDS[field]=${FIELDS[field]/"${BASH_REMATCH[0]}"/$(printf "%${BASH_REMATCH[1]}s" "" | tr ' ' "${BASH_REMATCH[2]}")}
    done
    [ "${FIELDS[field]}" == "<empty>" ] && FIELDS[field]=""
  done
  return 0
}

# raw_file FILE TEXT: FILE of the parts of TEXT (split at " | ") joined, no
# line end added; in a part <cr> is a CR, <lf> an LF, <eof> a Ctrl-Z (1Ah),
# <sp> a blank, <empty> nothing, and <N*X> N times X (a byte, or one of
# the first four).
raw_file() {
  folder_for "$1"
  /usr/bin/python3 - "$1" "$2" <<'PY'
import re, sys
names = {"<cr>": b"\r", "<lf>": b"\n", "<eof>": b"\x1a", "<sp>": b" ", "<empty>": b""}
def part(text):
    out = bytearray()
    for repeat, count, what, name, byte in re.findall(r"(<(\d+)\*(<cr>|<lf>|<eof>|<sp>|.)>)|(<cr>|<lf>|<eof>|<sp>|<empty>)|(.)", text):
        out += int(count) * names.get(what, what.encode("latin-1")) if repeat else names[name] if name else byte.encode("latin-1")
    return bytes(out)
open(sys.argv[1], "wb").write(b"".join(part(p) for p in sys.argv[2].split(" | ")))
PY
}

# build_install DIR NAME: the install's folders under DIR. Leaves in DIR:
# PATH (the PATH of the run), START (the folder the hand-over starts from),
# SECOND (the second board's own folder), READONLY (files to make read-only,
# one a line) and DRIVES (the drive letters the install uses).
build_install() {
  local dir=$1 name=$2 verb rest drive folder at second_at start=""
  mkdir -p "$dir/c"
  echo . > "$dir/PATH"
  : > "$dir/READONLY"
  while IFS= read -r step; do
    verb=${step%% *} rest=${step#* }
    case $verb in
      base)  # MAIN BOARD: the manual's install of section 4, with these two folders
        read -r main board <<< "$rest"
        drive=${main:0:2} folder=${main:2}
        host_path_into at "$dir" "$main"; host_path_into second_at "$dir" "$board"
        folder_for "$at/"; cp "$BUILD/OUTPOST.COM" "$at/"
        crlf_file "$at/OUTPOST.CFG" "$main" "$board" STARTBBS.BAT
        crlf_file "$at/HANDOVER.BAT" "@ECHO OFF" "$drive" "CD $folder" OUTPOST \
          "IF ERRORLEVEL 1 GOTO failed" OUTPOST.BAT ":failed" "$drive" "CD $folder" STARTBBS.BAT
        crlf_file "$at/STARTBBS.BAT" "@ECHO OFF" "$drive" "CD $folder" BBS
        stand_in "$at/BBS.COM" MAIN
        stand_in "$second_at/BBS.COM" SECOND
        start=$main; echo "$main" > "$dir/START"; echo "$board" > "$dir/SECOND"
        drop_file "$CALLER_SPEED" "$CALLER_MINUTES" 31 > "$at/DOOR.SYS" ;;
      start)  # FOLDER: the hand-over runs here; the main board wrote DOOR.SYS here
        host_path_into at "$dir" "$rest"
        folder_for "$at/"
        drop_file "$CALLER_SPEED" "$CALLER_MINUTES" 31 > "$at/DOOR.SYS"
        start=$rest; echo "$rest" > "$dir/START" ;;
      second) echo "$rest" > "$dir/SECOND" ;;  # FOLDER: the second board's own folder
      path) echo "$rest" > "$dir/PATH" ;;
      outpost)  # FOLDER: a copy of OUTPOST.COM there
        host_path_into at "$dir" "$rest"
        folder_for "$at/"; cp "$BUILD/OUTPOST.COM" "$at/" ;;
      cfg)  # LINE | LINE | LINE: OUTPOST.CFG of the start folder
        fields "$rest"; host_path_into at "$dir" "$start"; crlf_file "$at/OUTPOST.CFG" "${FIELDS[@]}" ;;
      bat)  # FILE | LINE ...: a batch file
        fields "$rest"; host_path_into at "$dir" "${FIELDS[0]}"; crlf_file "$at" "${FIELDS[@]:1}" ;;
      batlf)  # FILE | LINE ...: a batch file with LF-only line ends
        fields "$rest"; host_path_into at "$dir" "${FIELDS[0]}"; folder_for "$at"
        printf '%s\n' "${FIELDS[@]:1}" > "$at" ;;
      raw)  # FILE | PART ...: a file of its parts joined byte for byte, no line end added
        host_path_into at "$dir" "${rest%% | *}"; raw_file "$at" "${rest#* | }" ;;
      unended)  # FILE | LINE ...: a text file with CR LF between its lines, none after the last
        fields "$rest"; host_path_into at "$dir" "${FIELDS[0]}"; crlf_file "$at" "${FIELDS[@]:1}"
        truncate -s -2 "$at" ;;
      board)  # FILE LABEL: a stand-in board program
        read -r file label <<< "$rest"; host_path_into at "$dir" "$file"; stand_in "$at" "$label" ;;
      rm) host_path_into at "$dir" "$rest"; rm -f "$at" ;;
      md) host_path_into at "$dir" "$rest"; mkdir -p "$at" ;;
      readonly) echo "$rest" >> "$dir/READONLY" ;;
      empty-floppy-b) touch "$dir/EMPTY-FLOPPY-B" ;;  # the DOS runner's machine gets the drive
      *) echo "verdict_installs.txt, install $name: no step [$step]" >&2; return 1 ;;
    esac
  done < <(install_steps "$name")
  local drives=""
  [ -d "$dir/c" ] && drives+=C
  [ -d "$dir/d" ] && drives+=D
  printf '%s' "$drives" > "$dir/DRIVES"
}

# drives_of DIR: the install's drive letters (its DRIVES) into the array
# DRIVE_LETTERS, without a process for each install.
drives_of() {
  local letters="" k
  read -r letters < "$1/DRIVES" || true  # no line end after them
  DRIVE_LETTERS=()
  for ((k = 0; k < ${#letters}; k++)); do DRIVE_LETTERS+=("${letters:k:1}"); done
}

# linux_check DIR NAME: install NAME built in DIR, then outpost --check run
# where its hand-over starts, with the install's drives and PATH. Sets
# CHECK_OUTPUT and CHECK_STATUS, and CHECK_KEPT to yes when the tree is as it
# was; 1 when the install cannot be built. Needs OUTPOST and tree_state of
# tests/host/lib.sh.
linux_check() {
  local dir=$1 name=$2 file before
  build_install "$dir" "$name" || return 1
  while read -r file; do chmod 0444 "$(host_path "$dir" "$file")"; done < "$dir/READONLY"
  local drives=(OUTPOST_DRIVE_C="$dir/c")
  [ -d "$dir/d" ] && drives+=(OUTPOST_DRIVE_D="$dir/d")
  before=$(tree_state "$dir")
  CHECK_OUTPUT=$(cd "$(host_path "$dir" "$(<"$dir/START")")" &&
    env "${drives[@]}" OUTPOST_PATH="$(<"$dir/PATH")" timeout 20 "$OUTPOST" --check < /dev/null 2>&1)
  CHECK_STATUS=$?
  CHECK_KEPT=no
  [ "$before" == "$(tree_state "$dir")" ] && CHECK_KEPT=yes
  return 0
}
