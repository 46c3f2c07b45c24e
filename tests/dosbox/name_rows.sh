# How DOS takes names with blanks, as NAMES.COM (name_probe.cpp) reports it:
# a change of directory to the name and an open of it for reading, on a drive
# C: with the folders HALBERD and HALBERD2 and the file HALBERD\DOOR.SYS.
# Sourced by the DOSBox and FreeDOS tests; each checks its own column.
# Both agree that the blanks at the end of a name, and at the end of its
# extension, count for nothing: the rule the Linux machine and the test
# machine follow (machine/dos_path.cpp). Where they disagree, those machines
# keep the blank as part of the name, so that such a name is not found.
# MS-DOS 4.00 (kernel, FAT16) gives the FreeDOS column on every row.
# NAME | DOSBOX 0.74 (folder mount) | FREEDOS (kernel, FAT16)
name_rows=(
  'C:\HALBERD2|cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'C:\HALBERD2  |cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'HALBERD2 |cd=0[HALBERD2]|open=5|cd=0[HALBERD2]|open=5'
  'C:\HALBERD\DOOR.SYS|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR.SYS  |cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR  .SYS|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR .SYS|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR  .SYS  |cd=3|open=0|cd=3|open=0'
  'C:\HALBERD  \DOOR.SYS|cd=3|open=0|cd=3|open=0'
  'C:\HALBERD\DOOR.S Y|cd=3|open=2|cd=3|open=2'
  # DOSBox drops every blank of a name; FreeDOS finds no such name.
  'C:\HAL BERD|cd=0[HALBERD]|open=5|cd=3|open=2'
  'C:\HALBERD\DO OR.SYS|cd=3|open=0|cd=3|open=2'
  'C:\HALBERD\DOOR. SYS|cd=3|open=0|cd=3|open=2'
  # Leading blanks, a part of blanks alone, dots with blanks after them, a
  # drive alone: DOSBox forgives most; FreeDOS refuses them all.
  '  C:\HALBERD2|cd=2|open=2|cd=3|open=3'
  'C:\HALBERD\  \DOOR.SYS|cd=3|open=0|cd=3|open=3'
  'C:\HALBERD2\  |cd=0[HALBERD2]|open=5|cd=3|open=2'
  'C:\HALBERD\..  \HALBERD2|cd=0[HALBERD2]|open=5|cd=3|open=3'
  'C:\HALBERD\.  \DOOR.SYS|cd=3|open=0|cd=3|open=3'
  'C:\HALBERD\DOOR.SYS. |cd=2|open=2|cd=3|open=2'
  'C:  |cd=0[]|open=5|cd=3|open=2'
)

# name_list FILE: NAMES.TXT, one name of the rows a CR LF line.
name_list() {
  local row
  for row in "${name_rows[@]}"; do printf '%s\r\n' "${row%%|*}"; done > "$1"
}

# expect_name_results WHAT COLUMN RESULTS-FILE: COLUMN 1 is DOSBox's, 2 FreeDOS's.
expect_name_results() {
  local what=$1 column=$2 results=$3 row name dosbox freedos got i=0
  mapfile -t got < <(tr -d '\r' < "$results")
  for row in "${name_rows[@]}"; do
    name=${row%%|*}; row=${row#*|}
    dosbox=$(cut -d'|' -f1-2 <<< "$row"); freedos=$(cut -d'|' -f3-4 <<< "$row")
    [ "$column" = 1 ] && want=$dosbox || want=$freedos
    expect_equal "$what: [$name]" "$name|$want" "${got[$i]:-none}"
    i=$((i + 1))
  done
}
