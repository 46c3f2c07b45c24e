#!/usr/bin/env bash
# Prints the folder for the real-DOS tests' scratch files (OUTPOST_TEST_SCRATCH
# for ctest): one of this user's on the RAM disk /dev/shm, when that is a
# tmpfs with 4 GB free; else nothing, and they stay in the default TMPDIR.
# Each of their cases writes, copies and removes disk images of 16 MB, and on
# a disk the journal and write-back of them cost processor time of their own.
#   scripts/test-scratch.sh
set -u
dir=/dev/shm/outpost-tests-$(id -u)
[ "$(stat -f -c %T /dev/shm 2> /dev/null)" = tmpfs ] || exit 0
[ "$(df --output=avail -k /dev/shm 2> /dev/null | tail -1)" -ge $((4 * 1024 * 1024)) ] 2> /dev/null || exit 0
mkdir -p "$dir" 2> /dev/null && chmod 755 "$dir" || exit 0
echo "$dir"
