#!/usr/bin/env bash
# Names with blanks and long names as DOSBox takes them (tests/dosbox/
# name_rows.sh), a batch line "CD C:\HALBERD2  " with its blanks, and the
# long names that MD and a redirection make, and a program named long.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/name_rows.sh"

c="$WORK/c"
mkdir -p "$c/HALBERD" "$c/HALBERD2" "$c/HALBERDMAIN"
echo door > "$c/HALBERD/DOOR.SYS"
cp "$BUILD/BBS.COM" "$c/HALBERD/BBSPROGR.COM"
cp "$BUILD/NAMES.COM" "$c/"
name_list "$c/NAMES.TXT"
dos_batch "$c/RUN.BAT" "@ECHO OFF" "NAMES" 'CD C:\HALBERD2  ' 'CD > C:\CDOUT.TXT' 'CD \' "${made_lines[@]}" "${program_lines[@]}"
run_dosbox "$c" RUN.BAT
[ -f "$c/NAMERES.TXT" ] && pass || fail "NAMES.COM wrote no results: $(tail -3 "$WORK/dosbox.log")"
expect_name_results DOSBox 1 "$c/NAMERES.TXT"
expect_equal "DOSBox: CD C:\\HALBERD2 with blanks" 'C:\HALBERD2' "$(tr -d '\r' < "$c/CDOUT.TXT" 2> /dev/null)"
expect_equal "DOSBox: the long names made" "$(printf '%s\n' "${made_names[@]}")" \
  "$(cd "$c" && find NEWB* | while read -r made; do [ -d "$made" ] && echo "$made/" || echo "$made"; done)"
expect_equal "DOSBox: a program named long" "$program_ran" "$(tr -d '\r' < "$c/HALBERD/BBSLOG.TXT" 2> /dev/null)"
finish
