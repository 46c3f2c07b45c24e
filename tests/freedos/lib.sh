# Shared by the real-DOS tests: cases on a DOS boot floppy, run by run.py in
# qemu, each in a qemu of its own, all cases of a script started at once
# (run.py lets at most six qemus run at a time).
# OUTPOST_DOS chooses the DOS: freedos (the default) or msdos.
#   freedos: the floppy named by OUTPOST_FREEDOS_IMAGE, or skipped
#            (floppy.sh).
#   msdos:   MS-DOS 4.00 with its own COMMAND.COM, the floppy kept among the
#            test fixtures (OUTPOST_MSDOS_IMAGE names another); never skipped.
# The cases' disk images in the scratch folder make test chose, where it chose one.
[ -n "${OUTPOST_TEST_SCRATCH:-}" ] && export TMPDIR=$OUTPOST_TEST_SCRATCH
source "$(dirname "${BASH_SOURCE[0]}")/floppy.sh"
DOS=${OUTPOST_DOS:-freedos}
case $DOS in
  freedos)
    freedos_floppy_or_skip
    DOS_NAME=FreeDOS DOS_IMAGE=$FREEDOS_IMAGE ;;
  msdos)
    DOS_NAME=MS-DOS
    DOS_IMAGE=${OUTPOST_MSDOS_IMAGE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures/msdos" && pwd)/MSDOS400.IMG}
    [ -f "$DOS_IMAGE" ] || { echo "FAIL: no MS-DOS boot floppy at $DOS_IMAGE"; exit 1; } ;;
  *) echo "FAIL: OUTPOST_DOS=$DOS: freedos or msdos"; exit 1 ;;
esac
command -v qemu-system-i386 > /dev/null || { echo "FAIL: qemu-system-i386 is missing (scripts/install-deps.sh)"; exit 1; }
# dos_is NAME: the DOS of this run is NAME (freedos, msdos).
dos_is() { [ "$DOS" == "$1" ]; }
source "$(dirname "${BASH_SOURCE[0]}")/../dosboxx/cases.sh"
FREEDOS_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
# The qemus of all the real-DOS tests of this build, counted together, and
# the machines booted once for them all (run.py), each DOS's by its floppy
# and the FDTOOL.COM it waits in.
export OUTPOST_QEMU_SLOTS=${OUTPOST_QEMU_SLOTS:-$BUILD/qemu-slots}
export OUTPOST_QEMU_STATES=${OUTPOST_QEMU_STATES:-$BUILD/qemu-states}
OUTPOST_DOS_ID="$DOS-$(cat "$DOS_IMAGE" "$BUILD/FDTOOL.COM" | sha256sum | cut -c1-16)"
export OUTPOST_DOS_ID

# Hard disks: 16 MB (32 cylinders of 16 heads and 63 sectors), an MBR and one
# FAT16 primary partition (type 04h) from sector 63 to the end; no kernel sees
# an unpartitioned image. The partition is laid out as MS-DOS 4.00 formats it:
# its kernel trusts a boot record only with an OEM name such as MSDOS4.0, and
# then takes 1 reserved sector and 2 FATs for granted. FreeDOS reads it too.
DISK_OFFSET=$((63 * 512))

# new_freedos_case NAME LINE...: a case whose boot floppy (of the DOS chosen)
# runs LINEs after reporting "boot" on COM1; prints the case's folder. Its
# first lines are the same on every floppy: FDTOOL W waits there, where
# run.py keeps the booted machine to start each case from (the case's own
# floppy and disks in place, DOS's buffers dropped).
new_freedos_case() {
  local dir="$WORK/$1"; shift
  mkdir -p "$dir/c"
  # The DOS's floppy with FDTOOL.COM on it, made once for all the cases.
  local floppy="$WORK/.floppy.IMG"
  if [ ! -f "$floppy" ]; then
    cp "$DOS_IMAGE" "$floppy.new"
    chmod u+w "$floppy.new"
    mcopy -o -i "$floppy.new" "$BUILD/FDTOOL.COM" ::/
    mv "$floppy.new" "$floppy"
  fi
  cp "$floppy" "$dir/A.IMG"
  dos_batch "$dir/AUTOEXEC.BAT" "@ECHO OFF" "A:\FDTOOL W" "ECHO boot> COM1" "$@"
  mcopy -o -i "$dir/A.IMG" "$dir/AUTOEXEC.BAT" ::/AUTOEXEC.BAT
  echo "$dir"
}

# hard_disk CASE LETTER: an empty hard disk C: or D: for CASE, a copy (with
# its holes) of the one blank disk made for all the cases.
hard_disk() {
  local blank="$WORK/.blank-disk.IMG"
  [ -f "$blank" ] || { blank_disk "$blank.new" && mv "$blank.new" "$blank"; }
  cp --sparse=always "$blank" "$1/$2.IMG"
}

# blank_disk IMAGE: the blank hard disk, partitioned and formatted.
blank_disk() {
  local image=$1
  /usr/bin/python3 - "$image" <<'PY'
import struct, sys
cylinders, heads, sectors, start = 32, 16, 63, 63
total = cylinders * heads * sectors
mbr = bytearray(512)
# boot flag, start CHS (head 1, sector 1, cylinder 0), type 04h (FAT16 below 32 MB),
# end CHS (last head, sector and cylinder), start LBA, sector count
mbr[446:462] = struct.pack("<B3sB3sII", 0x80, bytes([1, 1, 0]), 0x04,
                           bytes([heads - 1, sectors | ((cylinders - 1) >> 8) << 6, (cylinders - 1) & 0xFF]),
                           start, total - start)
mbr[510:512] = b"\x55\xaa"
with open(sys.argv[1], "wb") as f:
    f.write(mbr)
    f.truncate(total * 512)
PY
  mkfs.fat -a -F 16 -R 1 -f 2 --offset=63 -h 63 -g 16/63 -S 512 "$image" $(((32 * 16 * 63 - 63) / 2)) > /dev/null
  printf 'MSDOS4.0' | dd of="$image" bs=1 seek=$((DISK_OFFSET + 3)) conv=notrunc status=none
}

# image_of CASE DRIVE: the mtools image of drive a:, c: or d: of CASE; with
# RUN=1, of the disks as the run left them.
image_of() {
  local dir=$1 drive=${2,,}
  [ -n "${RUN:-}" ] && dir="$dir/run"
  case $drive in
    a) echo "$dir/A.IMG" ;;
    *) echo "$dir/${drive^^}.IMG@@$DISK_OFFSET" ;;
  esac
}

# put CASE DOS-FOLDER FILE...: copies FILEs into a folder such as C:\HALBERD,
# making the folder first.
put() {
  local dir=$1 folder=$2; shift 2
  local image path=${folder:2}
  image=$(image_of "$dir" "${folder:0:1}")
  path=${path//\\//}
  [ -n "${path#/}" ] && { mmd -D s -i "$image" "::$path" 2> /dev/null || true; }
  mcopy -o -i "$image" "$@" "::$path/"
}

# put_tree CASE DRIVE [FROM]: the host folder CASE/c (or d), or FROM/c, as
# the drive's files.
put_tree() {
  local entries=("${3:-$1}/${2,,}"/*)
  [ -e "${entries[0]}" ] && mcopy -s -i "$(image_of "$1" "$2")" "${entries[@]}" ::/
  return 0
}

# taken CASE DOS-PATH OUT: the file as the run left it, in OUT (none if missing).
taken() {
  local path=${2:2}
  rm -f "$3"
  RUN=1 mcopy -n -i "$(RUN=1 image_of "$1" "${2:0:1}")" "::${path//\\//}" "$3" 2> /dev/null || true
}

# The batch line that ends every case: DOS's buffers written out, then "end"
# on COM1, and a wait for a key that never comes, so nothing draws on the
# screen before it is read (FDTOOL FE).
END_LINES=("A:\\FDTOOL FE")

# run_in_one_runner N [run.py option...] -- CASE...: the cases through one
# run.py (--many), N under way at a time, each with those options and the
# ones in its CASE.options; each case's lines in CASE.run.log, its status in
# CASE.status. A runner that fails is a failed check.
run_in_one_runner() {
  local at_once=$1 options=() case; shift
  while [ "$1" != "--" ]; do options+=("$1"); shift; done; shift
  for case in "$@"; do
    local extra=""
    [ -f "$WORK/$case.options" ] && extra=$(<"$WORK/$case.options")
    echo "$WORK/$case ${options[*]} $extra"
  done > "$WORK/cases.list"
  timeout -k 2 1800 /usr/bin/python3 "$FREEDOS_HERE/run.py" --many "$WORK/cases.list" "$at_once" > "$WORK/runner.log" 2>&1 ||
    fail "the $DOS_NAME runner: $(tail -3 "$WORK/runner.log")"
}

# case_ran CASE: the case's run reached its end (run_in_one_runner).
case_ran() { [ -f "$WORK/$1.status" ] && [ "$(<"$WORK/$1.status")" == 0 ]; }

# run_freedos_cases [run.py option...] -- CASE...: all at once, each in its own
# qemu; a case that did not reach its end is a failed check. Prints each case's time.
run_freedos_cases() {
  local options=() case
  while [ "$1" != "--" ]; do options+=("$1"); shift; done; shift
  run_in_one_runner "$#" "${options[@]}" -- "$@"
  for case in "$@"; do
    if case_ran "$case"; then pass; else
      fail "$case: the $DOS_NAME run: $(tail -3 "$WORK/$case.run.log")"
      echo "  the screen then:"; screen_text "$WORK/$case/run/SCREEN.DAT" 2> /dev/null | grep -a '^|.*[^ |]' | tail -8
    fi
    grep -h '^note:' "$WORK/$case.run.log" || true
    echo "$case: $(grep -h '^time:' "$WORK/$case.run.log" || echo 'time: none')"
  done
}

# report_row NUMBER LOCATION: the report's row of an 80-column screen, from
# after its opening bar.
report_row() { printf 'Error %s  at pgm-ctr: %-*s|' "$1" $((80 - 20 - ${#1})) "$2"; }

# serial CASE: what the case's batch wrote to COM1, without CR.
serial() { file_text "$WORK/$1/run/serial.txt"; }
