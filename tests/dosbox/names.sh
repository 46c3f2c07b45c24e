#!/usr/bin/env bash
# Names with blanks as DOSBox takes them (tests/dosbox/name_rows.sh), and a
# batch line "CD C:\HALBERD2  " with its blanks.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/name_rows.sh"

c="$WORK/c"
mkdir -p "$c/HALBERD" "$c/HALBERD2"
echo door > "$c/HALBERD/DOOR.SYS"
cp "$BUILD/NAMES.COM" "$c/"
name_list "$c/NAMES.TXT"
dos_batch "$c/RUN.BAT" "@ECHO OFF" "NAMES" 'CD C:\HALBERD2  ' 'CD > C:\CDOUT.TXT' 'CD \'
run_dosbox "$c" RUN.BAT
[ -f "$c/NAMERES.TXT" ] && pass || fail "NAMES.COM wrote no results: $(tail -3 "$WORK/dosbox.log")"
expect_name_results DOSBox 1 "$c/NAMERES.TXT"
expect_equal "DOSBox: CD C:\\HALBERD2 with blanks" 'C:\HALBERD2' "$(tr -d '\r' < "$c/CDOUT.TXT" 2> /dev/null)"
finish
