#!/usr/bin/env bash
# Prints the folder the tests keep their scratch folders in (TMPDIR for
# ctest): one of this user's on the RAM disk /dev/shm, when that is a tmpfs
# with 4 GB free that keeps an immutable file as a disk does (the errno tests
# make one); else nothing, and they stay in the default. The tests write and
# remove files by the thousand (the real-DOS cases' disk images, the crowded
# folders of the link tests), and on a disk its journal and write-back cost
# about as much processor time as the tests' own work.
#   scripts/test-scratch.sh
set -u
dir=/dev/shm/outpost-tests-$(id -u)
[ "$(stat -f -c %T /dev/shm 2> /dev/null)" = tmpfs ] || exit 0
[ "$(df --output=avail -k /dev/shm 2> /dev/null | tail -1)" -ge $((4 * 1024 * 1024)) ] 2> /dev/null || exit 0
mkdir -p "$dir" 2> /dev/null && chmod 755 "$dir" || exit 0
probe="$dir/.immutable"
rm -f "$probe"
touch "$probe" 2> /dev/null && chattr +i "$probe" 2> /dev/null || { rm -f "$probe"; exit 0; }
chattr -i "$probe"; rm -f "$probe"
echo "$dir"
