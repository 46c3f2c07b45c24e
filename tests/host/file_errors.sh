#!/usr/bin/env bash
# The Linux machine's errno table, each row provoked for real: the run is
# traced, the trace shows the errno itself, and the report shows the number
# the row's DOS answer maps to. Rows run at once, each on its own board.
source "$(dirname "$0")/lib.sh"
command -v strace > /dev/null || { echo "FAIL: strace is needed"; exit 1; }
OUTPOST=$OUTPOST_PRODUCT  # each row reads the program's own calls in the trace
chmod 755 "$WORK"  # the EACCES row runs as nobody

# row ERRNO STATUS REPORT SETUP [WRAP...]: SETUP runs in the drive folder $d;
# WRAP runs the program under the trace (a limit, another user, a mount).
errnos=(); statuses=(); reports=(); setups=(); wraps=()
row() { errnos+=("$1"); statuses+=("$2"); reports+=("$3"); setups+=("$4"); shift 4; wraps+=("$*"); }

row ENOENT 53 "Error 53  at pgm-ctr: 350" "rm HALBERD/door.sys; ln -s ../NONE HALBERD/DOOR.SYS"
row ENOTDIR 76 "Error 76  at pgm-ctr: 400" "rm -r HALBERD2; touch HALBERD2"
row ENAMETOOLONG 76 "Error 76  at pgm-ctr: 10" "deep_start"
row ELOOP 76 "Error 76  at pgm-ctr: 400" "rm -r HALBERD2; ln -s HALBERD2 HALBERD2"
row EACCES 75 "Error 75  at pgm-ctr: 10" ":" setpriv --reuid=nobody --regid=nogroup --clear-groups
row EPERM 75 "Error 75  at pgm-ctr: 420" "touch HALBERD2/OUTPOST.BAT; chattr +i HALBERD2/OUTPOST.BAT"
row ETXTBSY 75 "Error 75  at pgm-ctr: 420" "running_script"
row EXDEV 75 "Error 75  at pgm-ctr: 350" "rm HALBERD/door.sys; ln -s / HALBERD/DOOR.SYS"
row EMFILE 67 "Error 67  at pgm-ctr: 10" ":" prlimit --nofile=3:3
# 26 bytes: the script's first 5 pieces fit and the sixth meets the limit;
# so does the report written to its file after it.
row EFBIG 61 "Error 61  at pgm-ctr: 480" ":" prlimit --fsize=26
# A tmpfs of its own over the board folder, in a mount namespace of the run's own.
on_tmpfs() { echo unshare -m sh -c "'mount -t tmpfs -o $1 tmpfs \"\$0\" && $2 exec \"\$@\"'" '$d/HALBERD2'; }
row ENOSPC 75 "Error 75  at pgm-ctr: 420" ":" "$(on_tmpfs nr_inodes=1 "")"
row ENOSPC 61 "Error 61  at pgm-ctr: 430" ":" "$(on_tmpfs size=4k 'head -c 4096 /dev/zero > "$0/FILL";')"
row EROFS 70 "Error 70  at pgm-ctr: 10" ":" unshare -m sh -c "'mount -t tmpfs tmpfs \"\$0\" && cp -a \"\$1\"/. \"\$0\" && \
mount -o remount,ro \"\$0\" && cd \"\$0\" && shift && exec \"\$@\"'" '$d/HALBERD' '$d/HALBERD.files'
# Rows no run here can provoke, and why:
#   ENFILE  the whole system's limit of open files; reaching it would starve every other process.
#   ENOMEM  the kernel's own memory running out.
#   EBADF   handles are checked against the program's own table before any system call.
#   EISDIR, ENXIO, ENODEV  folders, devices, FIFOs and sockets are refused by their type
#           before any open for reading or writing (tests/host/links.sh).
#   EEXIST  a file made by another program between the folder's listing and the create.
#   EIO     a disk that fails to read or write; there is none here to make fail.

# With C: as / (no drive set), a start folder whose path is 4,090 bytes long:
# the program finds its real path, but the file name in it is past PATH_MAX.
deep_start() {
  local long=$(printf 'D%.0s' $(seq 200)) i
  for i in $(seq 20); do mkdir "$long" && cd "$long" || return 1; done
  mkdir "$(printf 'E%.0s' $(seq $((4090 - ${#PWD} - 1))))" && cd E* && echo "$PWD" > "$WORK/deep.start"
}
running_script() {
  cp "$(command -v sleep)" HALBERD2/OUTPOST.BAT
  HALBERD2/OUTPOST.BAT 20 & echo $! > "$WORK/running.pid"
}

for i in "${!errnos[@]}"; do
  d="$WORK/e$i/drive"
  make_board "$d"
  (cd "$d" && eval "${setups[$i]}") || fail "${errnos[$i]}: setup"
  [ "${errnos[$i]}" = EROFS ] && cp -a "$d/HALBERD" "$d/HALBERD.files"
  eval "OUTPOST_WRAP=(strace -f -qq -o \"$WORK/e$i.trace\" -e trace=%file,openat2,write ${wraps[$i]})"
  if [ "${errnos[$i]}" = ENAMETOOLONG ]; then
    start_outpost "e$i" "$(cat "$WORK/deep.start")"
  else
    start_outpost "e$i" "$d/HALBERD" OUTPOST_DRIVE_C="$d"
  fi
done
wait
kill "$(cat "$WORK/running.pid")" 2> /dev/null
chattr -R -i "$WORK" 2> /dev/null

for i in "${!errnos[@]}"; do
  collect "e$i"
  what="${errnos[$i]} (row $i)"
  expect_equal "$what: status" "${statuses[$i]}" "$status"
  expect_equal "$what: report" "${reports[$i]}" "$output"
  pid=$(grep -m1 "execve(\"$OUTPOST\"" "$WORK/e$i.trace" | cut -d' ' -f1)  # outpost's own calls only
  if grep "^$pid " "$WORK/e$i.trace" | grep -q -- "= -1 ${errnos[$i]} "; then pass; else
    fail "$what: the trace shows no ${errnos[$i]}"
  fi
done

finish
