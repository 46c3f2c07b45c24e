#!/usr/bin/env bash
# What the drive folders hold never takes outpost out of its drive, blocks it
# or makes it choose between two spellings: links inside and outside a drive
# (absolute and relative, dangling or not, to files and to folders), FIFOs,
# devices and sockets, as OUTPOST.CFG, DOOR.SYS, OUTPOST.BAT and the board
# folder, and names two files answer to. Every row runs three times at once:
# with the kernel's openat2, as on a kernel without it (the walk by hand,
# under the sanitizers), and without /proc (where a file judged through
# O_PATH cannot be opened again through it). The kernel runs are traced: no
# path is looked up but beneath a drive's root.
source "$(dirname "$0")/lib.sh"
command -v strace > /dev/null || { echo "FAIL: strace is needed"; exit 1; }

OUT="$WORK/outside"  # beside the drives; nothing in it may change
mkdir -p "$OUT/board"
printf 'C:\\HALBERD\r\nC:\\HALBERD2\r\nGO.BAT\r\n' > "$OUT/config"
drop_file 2400 99 31 > "$OUT/door"
printf 'OLD\r\n' > "$OUT/old.bat"
python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/probe.sock" 2> /dev/null ||
  { echo "FAIL: cannot make a socket file"; exit 1; }
up="../../../outside"  # from a folder of a drive to $OUT

# row NAME STATUS REPORT SETUP [CHECK]: SETUP runs in the drive folder $d
# (the standard board) before the run; CHECK after it, for the files it made.
names=(); statuses=(); reports=(); setups=(); afters=()
row() { names+=("$1"); statuses+=("$2"); reports+=("$3"); setups+=("$4"); afters+=("${5:-}"); }
after() { eval "${afters[$i]}"; }  # $1: the row's name

config="rm HALBERD/OUTPOST.CFG; ln -s"
row "config: absolute link to a file outside" 75 "Error 75  at pgm-ctr: 10" "$config $OUT/config HALBERD/OUTPOST.CFG"
row "config: relative link to a file outside" 75 "Error 75  at pgm-ctr: 10" "$config $up/config HALBERD/OUTPOST.CFG"
row "config: absolute dangling link outside" 75 "Error 75  at pgm-ctr: 10" "$config $OUT/NEW.CFG HALBERD/OUTPOST.CFG"
row "config: relative dangling link outside" 75 "Error 75  at pgm-ctr: 10" "$config $up/NEW.CFG HALBERD/OUTPOST.CFG"
row "config: link to a folder outside" 75 "Error 75  at pgm-ctr: 10" "$config $OUT/board HALBERD/OUTPOST.CFG"
row "config: link inside the drive" 0 "" "mv HALBERD/OUTPOST.CFG SAVED.CFG; ln -s ../SAVED.CFG HALBERD/OUTPOST.CFG" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/OUTPOST.BAT"'
row "config: absolute link into the drive" 0 "" 'mv HALBERD/OUTPOST.CFG SAVED.CFG; ln -s "$d/SAVED.CFG" HALBERD/OUTPOST.CFG' \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/OUTPOST.BAT"'
row "config: absolute link to a relative one inside" 0 "" \
    'mv HALBERD/OUTPOST.CFG SAVED.CFG; ln -s SAVED.CFG LINK.CFG; ln -s "$d/LINK.CFG" HALBERD/OUTPOST.CFG' \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/OUTPOST.BAT"'
row "config: absolute link into a folder beside the drive's" 75 "Error 75  at pgm-ctr: 10" \
    'mkdir "${d}2"; cp HALBERD/OUTPOST.CFG SAVED.CFG; mv HALBERD/OUTPOST.CFG "${d}2/SAVED.CFG"; ln -s "${d}2/SAVED.CFG" HALBERD/OUTPOST.CFG'
row "config: absolute link inside that climbs out" 75 "Error 75  at pgm-ctr: 10" \
    "$config \$d/HALBERD/../../../outside/config HALBERD/OUTPOST.CFG"
row "config: absolute dangling link inside the drive" 75 "Error 75  at pgm-ctr: 10" "$config \$d/NEW.CFG HALBERD/OUTPOST.CFG"
row "config: dangling link inside the drive" 75 "Error 75  at pgm-ctr: 10" "$config ../NEW.CFG HALBERD/OUTPOST.CFG"
row "config: link loop" 76 "Error 76  at pgm-ctr: 10" "$config OUTPOST.CFG HALBERD/OUTPOST.CFG"

door="rm HALBERD/door.sys; ln -s"
row "door.sys: absolute link to a file outside" 75 "Error 75  at pgm-ctr: 350" "$door $OUT/door HALBERD/DOOR.SYS"
row "door.sys: relative link to a file outside" 75 "Error 75  at pgm-ctr: 350" "$door $up/door HALBERD/DOOR.SYS"
row "door.sys: absolute dangling link outside" 75 "Error 75  at pgm-ctr: 350" "$door $OUT/none HALBERD/DOOR.SYS"
row "door.sys: relative dangling link outside" 75 "Error 75  at pgm-ctr: 350" "$door $up/none HALBERD/DOOR.SYS"
row "door.sys: link to a folder outside" 75 "Error 75  at pgm-ctr: 350" "$door $OUT/board HALBERD/DOOR.SYS"
row "door.sys: link to /dev/zero" 75 "Error 75  at pgm-ctr: 350" "$door /dev/zero HALBERD/DOOR.SYS"
row "door.sys: link inside the drive" 0 "" "mv HALBERD/door.sys DROP; ln -s ../DROP HALBERD/DOOR.SYS" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/OUTPOST.BAT"'
row "door.sys: dangling link inside the drive" 53 "Error 53  at pgm-ctr: 350" "$door ../DROP HALBERD/DOOR.SYS"
row "door.sys: absolute link inside the drive" 0 "" 'mv HALBERD/door.sys DROP; ln -s "$d/DROP" HALBERD/DOOR.SYS' \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/OUTPOST.BAT"'
row "door.sys: absolute dangling link inside the drive" 53 "Error 53  at pgm-ctr: 350" "$door \$d/DROP HALBERD/DOOR.SYS"

script="ln -s"
row "script: absolute link to a file outside" 75 "Error 75  at pgm-ctr: 420" "$script $OUT/old.bat HALBERD2/OUTPOST.BAT"
row "script: relative link to a file outside" 75 "Error 75  at pgm-ctr: 420" "$script $up/old.bat HALBERD2/OUTPOST.BAT"
row "script: absolute dangling link outside" 75 "Error 75  at pgm-ctr: 420" "$script $OUT/NEW.BAT HALBERD2/OUTPOST.BAT"
row "script: relative dangling link outside" 75 "Error 75  at pgm-ctr: 420" "$script $up/NEW.BAT HALBERD2/OUTPOST.BAT"
row "script: link to a folder outside" 75 "Error 75  at pgm-ctr: 420" "$script $OUT/board HALBERD2/OUTPOST.BAT"
row "script: link inside the drive" 0 "" "mkdir KEEP; echo old > KEEP/OUT.BAT; $script ../KEEP/OUT.BAT HALBERD2/OUTPOST.BAT" \
    'expect_same_file "$1: script at the link'"'"'s target" "$WORK/standard.bat" "$d/KEEP/OUT.BAT"'
row "script: dangling link inside the drive" 75 "Error 75  at pgm-ctr: 420" "mkdir KEEP; $script ../KEEP/NEW.BAT HALBERD2/OUTPOST.BAT"
row "script: absolute link inside the drive" 0 "" 'mkdir KEEP; echo old > KEEP/OUT.BAT; ln -s "$d/KEEP/OUT.BAT" HALBERD2/OUTPOST.BAT' \
    'expect_same_file "$1: script at the link'"'"'s target" "$WORK/standard.bat" "$d/KEEP/OUT.BAT"'
row "script: absolute dangling link inside the drive" 75 "Error 75  at pgm-ctr: 420" \
    "mkdir KEEP; $script \$d/KEEP/NEW.BAT HALBERD2/OUTPOST.BAT"

board="rm -r HALBERD2; ln -s"
row "board: absolute link to a folder outside" 76 "Error 76  at pgm-ctr: 400" "$board $OUT/board HALBERD2"
row "board: relative link to a folder outside" 76 "Error 76  at pgm-ctr: 400" "$board ../../outside/board HALBERD2"
row "board: absolute dangling link outside" 76 "Error 76  at pgm-ctr: 400" "$board $OUT/none HALBERD2"
row "board: relative dangling link outside" 76 "Error 76  at pgm-ctr: 400" "$board ../../outside/none HALBERD2"
row "board: a folder on the way links outside" 76 "Error 76  at pgm-ctr: 400" \
    "ln -s $OUT VIA; printf 'C:\\\\HALBERD\r\nC:\\\\VIA\\\\board\r\nGO.BAT\r\n' > HALBERD/OUTPOST.CFG"
row "board: link inside the drive" 0 "" "rm -r HALBERD2; mkdir -p BOARDS/TWO; ln -s BOARDS/TWO HALBERD2" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/BOARDS/TWO/OUTPOST.BAT"'
row "board: link inside with .. on its way" 0 "" "rm -r HALBERD2; mkdir -p BOARDS/TWO; ln -s HALBERD/../BOARDS/TWO HALBERD2" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/BOARDS/TWO/OUTPOST.BAT"'
row "board: dangling link inside the drive" 76 "Error 76  at pgm-ctr: 400" "$board BOARDS/NONE HALBERD2"
row "board: absolute link to a folder inside" 0 "" 'rm -r HALBERD2; mkdir -p BOARDS/TWO; ln -s "$d/BOARDS/TWO" HALBERD2' \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/BOARDS/TWO/OUTPOST.BAT"'
row "board: absolute link to the drive's root" 0 "" 'rm -r HALBERD2; ln -s "$d/" HALBERD2' \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/OUTPOST.BAT"'
row "board: a folder on the way is an absolute link inside" 0 "" \
    "mkdir -p BOARDS/TWO; ln -s \$d/BOARDS VIA; printf 'C:\\\\HALBERD\r\nC:\\\\VIA\\\\TWO\r\nGO.BAT\r\n' > HALBERD/OUTPOST.CFG" \
    'script_file "$WORK/via.bat" "C:\\VIA\\TWO" 38400 45 "C:\\HALBERD" GO.BAT; expect_same_file "$1: script" "$WORK/via.bat" "$d/BOARDS/TWO/OUTPOST.BAT"'
row "board: absolute dangling link inside the drive" 76 "Error 76  at pgm-ctr: 400" "$board \$d/BOARDS/NONE HALBERD2"
row "board: no such folder" 76 "Error 76  at pgm-ctr: 400" "rm -r HALBERD2"

# Only regular files are files: nothing here may block (each run has 10 s).
for kind in folder fifo device socket; do
  case $kind in
    folder) make="mkdir" ;;
    fifo) make="mkfifo" ;;
    device) make="mknod_zero" ;;
    socket) make="make_socket" ;;
  esac
  row "config as a $kind" 75 "Error 75  at pgm-ctr: 10" "rm HALBERD/OUTPOST.CFG; $make HALBERD/OUTPOST.CFG"
  row "door.sys as a $kind" 75 "Error 75  at pgm-ctr: 350" "rm HALBERD/door.sys; $make HALBERD/DOOR.SYS"
  row "script as a $kind" 75 "Error 75  at pgm-ctr: 420" "$make HALBERD2/OUTPOST.BAT"
  [ $kind != folder ] && row "board folder as a $kind" 76 "Error 76  at pgm-ctr: 400" "rm -r HALBERD2; $make HALBERD2"
done
row "door.sys as a link to a device inside" 75 "Error 75  at pgm-ctr: 350" "rm HALBERD/door.sys; mknod_zero ZERO; ln -s ../ZERO HALBERD/DOOR.SYS"
mknod_zero() { mknod "$1" c 1 5; }
make_socket() { cp -a "$WORK/probe.sock" "$1"; }

# Two spellings of one name: refused, and the sysop told which files.
two() { echo "outpost: two files answer to $1 in $2: $3 and $4; remove all but one"; }
row "two drop files" 75 "$(two DOOR.SYS '$d/HALBERD' DOOR.SYS door.sys)
Error 75  at pgm-ctr: 350" "cp HALBERD/door.sys HALBERD/DOOR.SYS"
row "three drop files" 75 "outpost: 3 files answer to DOOR.SYS in \$d/HALBERD: DOOR.SYS, Door.Sys and door.sys; remove all but one
Error 75  at pgm-ctr: 350" "cp HALBERD/door.sys HALBERD/DOOR.SYS; cp HALBERD/door.sys HALBERD/Door.Sys"
row "two configs" 75 "$(two OUTPOST.CFG '$d/HALBERD' OUTPOST.CFG outpost.cfg)
Error 75  at pgm-ctr: 10" "cp HALBERD/OUTPOST.CFG HALBERD/outpost.cfg"
row "two scripts" 75 "$(two OUTPOST.BAT '$d/HALBERD2' OUTPOST.BAT outpost.bat)
Error 75  at pgm-ctr: 420" "echo a > HALBERD2/OUTPOST.BAT; echo b > HALBERD2/outpost.bat" \
    'expect_equal "$1: both kept" "a b" "$(cat "$d/HALBERD2/OUTPOST.BAT" "$d/HALBERD2/outpost.bat" | tr "\n" " " | sed "s/ $//")"'
row "two board folders" 76 "$(two HALBERD2 '$d' HALBERD2 halberd2)
Error 76  at pgm-ctr: 400" "mkdir halberd2"
row "one spelling, another case" 0 "" "mv HALBERD/door.sys HALBERD/Door.Sys; mv HALBERD2 halberd2" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/halberd2/OUTPOST.BAT"'

# The same rules in folders of 10,000 files each (and names near the ones asked).
crowd() {
  local folder
  for folder in HALBERD HALBERD2; do (cd "$folder" && seq -f 'MSG%05g.TXT' 10000 | xargs touch); done
  touch HALBERD/DOOR.SY HALBERD/DOOR.SYSX HALBERD/DOORSYS HALBERD2/OUTPOST.BA HALBERD2/OUTPOST.BAK
}
row "10,000 files: the right ones found" 0 "" "crowd; mv HALBERD/door.sys HALBERD/Door.Sys; echo old > HALBERD2/outpost.bat" \
    'expect_same_file "$1: script" "$WORK/standard.bat" "$d/HALBERD2/outpost.bat"'
row "10,000 files: two spellings refused" 75 "$(two DOOR.SYS '$d/HALBERD' DOOR.SYS door.sys)
Error 75  at pgm-ctr: 350" "crowd; cp HALBERD/door.sys HALBERD/DOOR.SYS"
row "10,000 files: a link out refused" 75 "Error 75  at pgm-ctr: 350" "crowd; $door $up/door HALBERD/DOOR.SYS"

script_file "$WORK/standard.bat" 'C:\HALBERD2' 38400 45 'C:\HALBERD' GO.BAT
tree_state "$OUT" > "$WORK/outside.before"

# Every row three times: "k" with the kernel's checks (traced), "w" with the
# walk, "p" without /proc.
ways=(k w p)
# on_each_way FUNCTION: FUNCTION WAY for the three ways side by side, each in a
# process of its own (the boards are apart, and setting them up and checking
# them is most of the test's time); then what each printed, and its checks
# added to ours.
on_each_way() {
  local way count
  for way in "${ways[@]}"; do
    (checks=0; failures=0; "$1" "$way" > "$WORK/$way.$1.log" 2>&1; echo "$checks $failures" > "$WORK/$way.$1.counts") &
  done
  wait
  for way in "${ways[@]}"; do
    cat "$WORK/$way.$1.log"
    read -r -a count < "$WORK/$way.$1.counts" || { fail "$1 $way did not finish"; continue; }
    checks=$((checks + count[0])); failures=$((failures + count[1]))
  done
}

set_up() {  # WAY
  local way=$1 i d
  for i in "${!names[@]}"; do
    d="$WORK/$way$i/drive"
    make_board "$d"
    (cd "$d" && eval "${setups[$i]}") || fail "${names[$i]} ($way): setup"
    tree_state "$WORK/$way$i" > "$WORK/$way$i.before"
  done
}
on_each_way set_up
for i in "${!names[@]}"; do
  for way in "${ways[@]}"; do
    d="$WORK/$way$i/drive"
    if [ $way = k ]; then  # the product: its own calls are traced
      OUTPOST_WRAP=(strace -f -qq -o "$WORK/$way$i.trace" -e trace=%file,openat2)
      OUTPOST=$OUTPOST_PRODUCT start_outpost "$way$i" "$d/HALBERD" OUTPOST_DRIVE_C="$d"
    elif [ $way = w ]; then
      OUTPOST_WRAP=(/usr/bin/python3 "$SOURCE/tests/host/without_openat2.py")
      start_outpost "$way$i" "$d/HALBERD" OUTPOST_DRIVE_C="$d"
    else  # the product, as the sanitizers need /proc
      OUTPOST_WRAP=(unshare -m sh -c 'mount -t tmpfs none /proc && exec "$@"' without-proc)
      OUTPOST=$OUTPOST_PRODUCT start_outpost "$way$i" "$d/HALBERD" OUTPOST_DRIVE_C="$d"
    fi
  done
done
wait

# trace_stays_beneath WHAT TRACE ROOT: by its name the program looks up ROOT
# alone (and ROOT's folders while it finds ROOT's real path) and its own
# descriptors in /proc/self/fd; every other look-up starts at a descriptor and
# stays beneath it: openat2 with RESOLVE_BENEATH, or a step of the walk that
# takes over where an absolute link may lead back inside.
trace_stays_beneath() {
  local strays
  strays=$(grep -vE '^[0-9]+ +(execve|getcwd)\(|readlink\("/proc/self/exe"' "$2" | grep -E '^[0-9]+ +[a-z0-9_]+\(' |
    while IFS= read -r line; do
      if [[ $line =~ ^[0-9]+\ +newfstatat\([0-9]+,\ \"\", && $line == *AT_EMPTY_PATH* ]]; then
        :  # fstat of a descriptor
      elif [[ $line == *openat2\(* ]]; then
        [[ $line == *RESOLVE_BENEATH* && $line =~ openat2\([0-9]+, ]] || echo "$line"
      elif [[ $line =~ ^[0-9]+\ +(newfstatat|readlinkat|openat)\([0-9]+,\ \"([^\"/]+)\" && ${BASH_REMATCH[2]} != .. &&
              ( ${BASH_REMATCH[1]} == readlinkat || $line == *NOFOLLOW* || ${BASH_REMATCH[2]} == . ) ]]; then
        :  # a step of the walk: one name in a folder already beneath, no link followed
      elif [[ $line =~ \"(/[^\"]*)\" ]]; then
        local path=${BASH_REMATCH[1]}
        [[ $path == "$3" || $path =~ ^/proc/self/fd/[0-9]+$ || ( $line == *readlink\(* && $3 == "$path"/* ) ]] ||
          echo "$line"
      elif [[ $line =~ \(([0-9]+), ]]; then
        echo "$line"  # a descriptor-relative look-up the kernel did not check
      fi
    done | head -3)
  expect_equal "$1: every look-up beneath the drive" "" "$strays"
}

check() {  # WAY
  local way=$1 i d what
  for i in "${!names[@]}"; do
    d="$WORK/$way$i/drive"
    what="${names[$i]} ($way)"
    collect "$way$i"
    expect_equal "$what: status" "${statuses[$i]}" "$status"
    expect_equal "$what: report" "$(eval "echo \"${reports[$i]}\"")" "$output"
    if [ "${statuses[$i]}" != 0 ]; then
      tree_state "$WORK/$way$i" > "$WORK/$way$i.after"
      expect_same_file "$what: nothing written" "$WORK/$way$i.before" "$WORK/$way$i.after"
    fi
    after "$what"
    [ $way = k ] && trace_stays_beneath "$what" "$WORK/$way$i.trace" "$d"
  done
}
on_each_way check
tree_state "$OUT" > "$WORK/outside.after"
expect_same_file "nothing outside the drives changed or appeared" "$WORK/outside.before" "$WORK/outside.after"
echo "rows: ${#names[@]}, each with openat2, without it and without /proc"

finish
