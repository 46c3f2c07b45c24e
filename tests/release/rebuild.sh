#!/usr/bin/env bash
# A second build from scratch, as the README says to build on a machine
# without GoogleTest (tests off, and GTest made unfindable): it configures,
# builds OUTPOST.COM, and its archives are the same bytes as this build's.
source "$(dirname "$0")/lib.sh"
SOURCE_COMMIT=$(git -C "$SOURCE" rev-parse HEAD)

second="$WORK/build"
SOURCE_DATE_EPOCH=$RELEASE_EPOCH cmake -S "$SOURCE" -B "$second" -DOUTPOST_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$WORK/configure.log" 2>&1
expect_equal "configured without tests and without GoogleTest" 0 "$?"
grep -q "^GTest_DIR" "$second/CMakeCache.txt" && fail "GTest was looked for" || pass
cmake --build "$second" --target outpost_com -j "$(nproc)" > "$WORK/build.log" 2>&1
expect_equal "built" 0 "$?"
make_dist "$WORK/first" || exit 1
BUILD=$second make_dist "$WORK/second" || exit 1
for zip in "$ARCHIVE" freedos/OUTPOST.ZIP; do
  cmp -s "$WORK/first/$zip" "$WORK/second/$zip" && pass || fail "$zip: the two builds differ"
done
cmp -s "$BUILD/OUTPOST.COM" "$second/OUTPOST.COM" && pass || fail "OUTPOST.COM: the two builds differ"
finish
