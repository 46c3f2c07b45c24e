#!/usr/bin/env bash
# Names with blanks as the DOS kernel takes them (tests/dosbox/
# name_rows.sh), and a batch line "CD C:\HALBERD2  " as its shell runs it.
source "$(dirname "$0")/lib.sh"
source "$FREEDOS_HERE/../dosbox/name_rows.sh"

dir=$(new_freedos_case names "C:" "CD \\" "A:\\NAMES" 'CD C:\HALBERD2  ' 'CD > C:\CDOUT.TXT' "${END_LINES[@]}")
put_tools "$dir"
mcopy -o -i "$dir/A.IMG" "$BUILD/NAMES.COM" ::/
hard_disk "$dir" C
mkdir -p "$dir/c/HALBERD" "$dir/c/HALBERD2"
echo door > "$dir/c/HALBERD/DOOR.SYS"
name_list "$dir/c/NAMES.TXT"
put_tree "$dir" C
run_freedos_cases -- names
taken "$dir" 'C:\NAMERES.TXT' "$WORK/results"
[ -f "$WORK/results" ] && pass || fail "NAMES.COM wrote no results"
expect_name_results "$DOS_NAME" 2 "$WORK/results"
taken "$dir" 'C:\CDOUT.TXT' "$WORK/cd"
expect_equal "$DOS_NAME: CD C:\\HALBERD2 with blanks" 'C:\HALBERD2' "$(tr -d '\r' < "$WORK/cd" 2> /dev/null)"
finish
