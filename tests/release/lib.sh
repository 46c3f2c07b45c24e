# Shared by the release tests: the host tests' checks, and dist.sh run into a
# folder of the test's own, so the build's own dist folder is never touched.
[ -n "${WORK:-}" ] || source "$(dirname "${BASH_SOURCE[0]}")/../host/lib.sh"  # once, with the DOSBox helpers
: "${SOURCE:?}" "${VERSION:?}" "${ARCHIVE:?}"
RELEASE_EPOCH=$(cat "$BUILD/release/epoch")

# make_dist OUT [ENV...]: $ARCHIVE and freedos/OUTPOST.ZIP in OUT.
make_dist() {
  local out=$1; shift
  env OUT="$out" BUILD="$BUILD" SOURCE="$SOURCE" VERSION="$VERSION" ARCHIVE="$ARCHIVE" RELEASE_EPOCH="$RELEASE_EPOCH" \
    SOURCE_COMMIT="${SOURCE_COMMIT:-HEAD}" "$@" bash "$SOURCE/scripts/dist.sh" > "$WORK/dist.log" 2>&1 ||
    { echo "dist.sh failed:"; cat "$WORK/dist.log"; return 1; }
}
