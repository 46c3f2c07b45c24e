# Where the FreeDOS boot floppy comes from, for every test that boots it:
# OUTPOST_FREEDOS_IMAGE names it. Without it a test exits 77, which ctest
# reports as skipped; with OUTPOST_REQUIRE_FREEDOS=1 (CI) it fails.
# freedos_floppy_or_skip: sets FREEDOS_IMAGE, or ends the test so.
freedos_floppy_or_skip() {
  FREEDOS_IMAGE=${OUTPOST_FREEDOS_IMAGE:-}
  [ -n "$FREEDOS_IMAGE" ] && [ -f "$FREEDOS_IMAGE" ] && return 0
  if [ "${OUTPOST_REQUIRE_FREEDOS:-}" = 1 ]; then
    echo "FAIL: OUTPOST_FREEDOS_IMAGE names no FreeDOS boot floppy (${FREEDOS_IMAGE:-unset}), and the FreeDOS tests must run"
    exit 1
  fi
  echo "skipped: OUTPOST_FREEDOS_IMAGE names no FreeDOS boot floppy (${FREEDOS_IMAGE:-unset})"
  exit 77
}
