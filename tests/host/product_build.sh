#!/usr/bin/env bash
# The outpost that is shipped holds no test switch: the string pool's test
# hooks (its count of bytes in use, its failure on request) are in the tests'
# build of the same program and not in the product.
source "$(dirname "$0")/lib.sh"
command -v nm > /dev/null || { echo "FAIL: nm is needed"; exit 1; }
hooks() { nm -C "$1" | grep -cE ' T (stringPoolFailAfter|stringPoolBytesInUse)\('; }
expect_equal "the tests' outpost: its test hooks" 2 "$(hooks "$BUILD/outpost_sanitized")"
expect_equal "the product outpost: no test hook" 0 "$(hooks "$OUTPOST_PRODUCT")"
finish
