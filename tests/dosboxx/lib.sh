# Shared by the DOSBox-X tests: case folders (c/ is drive C:, d/ drive D:,
# *.img images), each run by run.js in a Node process of its own, all cases
# of a script at once.
source "$(dirname "${BASH_SOURCE[0]}")/cases.sh"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$HERE/../../scripts/install-emulators.sh" "$BUILD" || { echo "FAIL: DOSBox-X could not be installed"; exit 1; }

# run_cases CASE...: runs each CASE (with CASE.conf as its dosbox.conf
# fragment and CASE.env as VARIABLE=VALUE lines for the runner, when there),
# as many at once as there are processors; a run that failed is a failed check.
run_cases() {
  local case limit
  limit=$(nproc)
  for case in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$limit" ]; do wait -n; done
    local fragment="" settings=()
    [ -f "$WORK/$case.conf" ] && fragment="$WORK/$case.conf"
    [ -f "$WORK/$case.env" ] && mapfile -t settings < "$WORK/$case.env"
    { env "${settings[@]}" node "$HERE/run.js" "$WORK/$case" $fragment > "$WORK/$case.run.log" 2>&1
      echo $? > "$WORK/$case.status"; } &
  done
  wait
  for case in "$@"; do
    if [ "$(cat "$WORK/$case.status")" == 0 ]; then pass; else fail "$case: the DOSBox-X run: $(tail -3 "$WORK/$case.run.log")"; fi
    grep -h '^note:' "$WORK/$case.run.log" || true
  done
}
