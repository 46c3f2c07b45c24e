# How DOS takes names with blanks and names longer than 8.3, as NAMES.COM
# (name_probe.cpp) reports it: a change of directory to the name and an open
# of it for reading, on a drive C: with the folders HALBERD, HALBERD2 and
# HALBERDMAIN (a name longer than 8.3 made on the host's side) and the file
# HALBERD\DOOR.SYS. Sourced by the DOSBox and FreeDOS tests, and by the Linux
# test of the same names (tests/host/names.sh, through host_name_probe); each
# checks its own column.
# Both DOSes agree that the blanks at the end of a name, and at the end of its
# extension, count for nothing, and that every name is cut to 8 bytes and its
# extension to 3 (MD C:\HALBERDMAIN makes C:\HALBERDM). Where they disagree,
# the FreeDOS kernel packs the name as FAT keeps it and DOSBox drops its
# blanks first; the Linux machine takes it as the kernel does (a blank inside
# a name is part of it, so that the name is not found; the blanks a cut
# leaves at the end count for nothing), and names the folder it finds as the
# drive spells it. A host name longer than 8.3 has no DOS name on Linux: DOSBox
# and a FAT driver give it a short name of their own (HALBER~1), numbered in
# the order the names were made, which outpost does not guess.
# NAME | DOSBOX 0.74 (folder mount) | FREEDOS (kernel, FAT16) | LINUX (outpost)
name_rows=(
  'C:\HALBERD2|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'C:\HALBERD2  |cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'HALBERD2 |cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'C:\HALBERD\DOOR.SYS|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR.SYS  |cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR  .SYS|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR .SYS|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR  .SYS  |cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD  \DOOR.SYS|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR.S Y|cd=3|open=2|cd=3|open=2|cd=3|open=2'
  # DOSBox drops every blank of a name; FreeDOS finds no such name.
  'C:\HAL BERD|cd=0[HALBERD]|open=5|cd=3|open=2|cd=3|open=2'
  'C:\HALBERD\DO OR.SYS|cd=3|open=0|cd=3|open=2|cd=3|open=2'
  'C:\HALBERD\DOOR. SYS|cd=3|open=0|cd=3|open=2|cd=3|open=2'
  # Leading blanks, a part of blanks alone, dots with blanks after them, a
  # drive alone: DOSBox forgives most; FreeDOS refuses them all.
  '  C:\HALBERD2|cd=2|open=2|cd=3|open=3|cd=3|open=3'
  'C:\HALBERD\  \DOOR.SYS|cd=3|open=0|cd=3|open=3|cd=3|open=3'
  'C:\HALBERD2\  |cd=0[HALBERD2]|open=5|cd=3|open=2|cd=3|open=2'
  'C:\HALBERD\..  \HALBERD2|cd=0[HALBERD2]|open=5|cd=3|open=3|cd=3|open=3'
  'C:\HALBERD\.  \DOOR.SYS|cd=3|open=0|cd=3|open=3|cd=3|open=3'
  'C:\HALBERD\DOOR.SYS. |cd=2|open=2|cd=3|open=2|cd=3|open=2'
  'C:  |cd=0[]|open=5|cd=3|open=2|cd=3|open=2'
  # Names and extensions longer than 8.3: each cut to 8 and 3; a name with a
  # second dot is no name. The blanks a cut leaves at the end of a name: the
  # kernel finds the name, as FAT pads it, and DOSBox, which drops the blanks
  # first, does not.
  'C:\HALBERD2X|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'C:\HALBERD2XYZ\..\HALBERD\DOOR.SYS|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR.SYSTEM|cd=3|open=0|cd=3|open=0|cd=3|open=0'
  'C:\HALBERDX\DOOR.SYS|cd=3|open=3|cd=3|open=3|cd=3|open=3'
  'C:\HALBERD2XYZ.ABCD|cd=3|open=2|cd=3|open=2|cd=3|open=2'
  'C:\HALBERD\DOOR.SYS.TXT|cd=2|open=2|cd=3|open=2|cd=3|open=2'
  'C:\HALBERD  XYZ|cd=3|open=2|cd=0[HALBERD ]|open=5|cd=0[HALBERD]|open=5'
  'C:\HALBERD\DOOR    X.SYS|cd=3|open=2|cd=3|open=0|cd=3|open=0'
  # A folder of the drive whose own name is longer than 8.3 (HALBERDMAIN).
  'C:\HALBERDMAIN|cd=3|open=2|cd=3|open=2|cd=3|open=2'
  'C:\HALBER~1|cd=0[HALBER~1]|open=5|cd=0[HALBER~1]|open=5|cd=3|open=2'
)

# A long name DOS makes: MD and a file written by redirection, each cut to
# 8.3, the files the lines leave on the drive (a folder ends with /).
made_lines=('MD C:\NEWBOARDLONG' 'ECHO made> C:\NEWBOARDLONG\MADEFILELONG.TXTX')
made_names=('NEWBOARD/' 'NEWBOARD/MADEFILE.TXT')

# A program a batch line names long: the shell's search finds it as DOS cuts
# the name (BBSPROGRAM runs C:\HALBERD\BBSPROGR.COM, a copy of the stub board,
# which notes its command tail in BBSLOG.TXT there).
program_lines=('CD \HALBERD' 'BBSPROGRAM /LONG' 'CD \')
program_ran='tail=[ /LONG] door.bat=0 event.bat=0 endbbs=0'

# name_list FILE: NAMES.TXT, one name of the rows a CR LF line.
name_list() {
  local row
  for row in "${name_rows[@]}"; do printf '%s\r\n' "${row%%|*}"; done > "$1"
}

# expect_name_results WHAT COLUMN RESULTS-FILE: COLUMN 1 is DOSBox's, 2
# FreeDOS's, 3 Linux's.
expect_name_results() {
  local what=$1 column=$2 results=$3 row name got i=0
  mapfile -t got < <(tr -d '\r' < "$results")
  for row in "${name_rows[@]}"; do
    name=${row%%|*}; row=${row#*|}
    want=$(cut -d'|' -f$((2 * column - 1))-$((2 * column)) <<< "$row")
    expect_equal "$what: [$name]" "$name|$want" "${got[$i]:-none}"
    i=$((i + 1))
  done
}
