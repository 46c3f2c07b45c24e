# The two memory cases every DOS of the tests runs OUTPOST.COM in, from the
# least memory its link map states (__least_paragraphs): a paragraph short of
# it, refused with status 7, and 64 paragraphs more (room for DOS's copy of
# the environment, which comes out of them too), where the launch runs.
# Sets $least and MEMORY_CASES ("name|paragraphs left free|status" each);
# needs $BUILD, pass and fail.
least=$(awk '$2 == "__least_paragraphs" {print $1}' "$BUILD/OUTPOST.COM.map")
least=$((least))
[ "$least" -gt 0 ] && pass || fail "no __least_paragraphs in OUTPOST.COM.map"
MEMORY_CASES=("short|$((least - 1))|7" "enough|$((least + 64))|0")
