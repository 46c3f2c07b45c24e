#!/usr/bin/env bash
# Names with blanks and long names as the DOS kernel takes them
# (tests/dosbox/name_rows.sh), a batch line "CD C:\HALBERD2  " as its shell
# runs it, the long names that MD and a redirection make, and a program named
# long.
source "$(dirname "$0")/lib.sh"
source "$FREEDOS_HERE/../dosbox/name_rows.sh"

dir=$(new_freedos_case names "C:" "CD \\" "A:\\NAMES" 'CD C:\HALBERD2  ' 'CD > C:\CDOUT.TXT' "${made_lines[@]}" "${program_lines[@]}" "${END_LINES[@]}")
mcopy -o -i "$dir/A.IMG" "$BUILD/NAMES.COM" ::/
hard_disk "$dir" C
mkdir -p "$dir/c/HALBERD" "$dir/c/HALBERD2" "$dir/c/HALBERDMAIN"
echo door > "$dir/c/HALBERD/DOOR.SYS"
cp "$BUILD/BBS.COM" "$dir/c/HALBERD/BBSPROGR.COM"
name_list "$dir/c/NAMES.TXT"
put_tree "$dir" C
run_freedos_cases -- names
taken "$dir" 'C:\NAMERES.TXT' "$WORK/results"
[ -f "$WORK/results" ] && pass || fail "NAMES.COM wrote no results"
# MS-DOS 4.00 gives FreeDOS's column on every row but one: it names the
# folder C:\HALBERD  XYZ takes it to without the blank the cut leaves.
if dos_is msdos; then
  for i in "${!name_rows[@]}"; do
    [[ ${name_rows[i]} == 'C:\HALBERD  XYZ|'* ]] && name_rows[i]=${name_rows[i]/cd=0\[HALBERD \]/cd=0[HALBERD]}
  done
fi
expect_name_results "$DOS_NAME" 2 "$WORK/results"
taken "$dir" 'C:\CDOUT.TXT' "$WORK/cd"
expect_equal "$DOS_NAME: CD C:\\HALBERD2 with blanks" 'C:\HALBERD2' "$(tr -d '\r' < "$WORK/cd" 2> /dev/null)"
for made in "${made_names[@]}"; do
  [ "${made%/}" != "$made" ] && continue
  taken "$dir" "C:\\${made//\//\\}" "$WORK/made"
  expect_equal "$DOS_NAME: C:\\${made//\//\\} made" made "$(tr -d '\r' < "$WORK/made" 2> /dev/null)"
done
taken "$dir" 'C:\HALBERD\BBSLOG.TXT' "$WORK/program"
expect_equal "$DOS_NAME: a program named long" "$program_ran" "$(tr -d '\r' < "$WORK/program" 2> /dev/null)"
finish
