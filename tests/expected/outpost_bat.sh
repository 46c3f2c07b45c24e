# The expected launch script for the shell tests, from outpost_bat.txt beside
# this file: sourced by tests/host/lib.sh.
OUTPOST_BAT_TEMPLATE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/outpost_bat.txt"

# outpost_bat_pieces BOARD SPEED MINUTES MAIN CALLER [BOARD-DRIVE [MAIN-DRIVE]]:
# sets BAT_PIECES to the script's pieces in writing order (empty ones kept)
# and BAT_LOCATIONS to the location of each.
outpost_bat_pieces() {
  local -A value=([boardDir]=$1 [baud]=$2 [minutes]=$3 [mainDir]=$4 [callerBatch]=$5 [boardDrive]=${6:-}
                  [mainDrive]=${7:-})
  local -A setting=()
  local line optional part text rest any next=0 last=0 piece name number
  local -a parts texts
  BAT_PIECES=(); BAT_LOCATIONS=()
  while IFS= read -r line; do
    case $line in
      '' | '#'*) continue ;;
      '@'*) read -r name number <<< "${line#@}"; setting[$name]=$number; [ "$name" = first ] && next=$number; continue ;;
    esac
    optional=; [ "${line:0:1}" = '?' ] && { optional=1; line=${line:1}; }
    IFS='|' read -r -a parts <<< "$line"
    texts=(); any=
    for part in "${parts[@]}"; do
      text=; rest=$part
      # Each {name} is its value, from left to right, so a value is never read again.
      while [[ $rest =~ ^([^{]*)\{([A-Za-z]+)\}(.*)$ ]]; do
        text+=${BASH_REMATCH[1]}${value[${BASH_REMATCH[2]}]}; rest=${BASH_REMATCH[3]}
      done
      text+=$rest; texts+=("$text"); [ -n "$text" ] && any=1
    done
    [ -n "$optional" ] && [ -z "$any" ] && continue
    for piece in "${texts[@]}" $'\r\n'; do
      if [ -n "$optional" ]; then last=$((last + setting[optional])); else last=$next; next=$((next + setting[apart])); fi
      BAT_PIECES+=("$piece"); BAT_LOCATIONS+=("$last")
    done
  done < "$OUTPOST_BAT_TEMPLATE"
}

# outpost_bat OUT BOARD SPEED MINUTES MAIN CALLER [BOARD-DRIVE [MAIN-DRIVE]]:
# the expected script, written to OUT.
outpost_bat() {
  local out=$1; shift
  outpost_bat_pieces "$@"
  printf '%s' "${BAT_PIECES[@]}" > "$out"
}
