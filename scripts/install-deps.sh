#!/usr/bin/env bash
# Installs what building and testing OUTPOST need, from Debian's packages,
# when any of it is missing. Safe to run again.
set -euo pipefail
# Building: cmake, g++ with multilib (OUTPOST.COM); tests: GoogleTest, clang (fuzzers),
# DOSBox under Xvfb typed into by xdotool, FAT images (mtools, dosfstools), tmux,
# strace, prlimit and setpriv (util-linux), chattr (e2fsprogs), Node for DOSBox-X,
# unicorn and capstone for the scripted DOS, zip/unzip, man and groff, dpkg-dev,
# qemu for the FreeDOS kernel, lintian for the Debian package.
packages=(cmake make g++ g++-multilib binutils libgtest-dev clang libclang-rt-14-dev
          dosbox xvfb xdotool mtools dosfstools tmux strace util-linux e2fsprogs
          nodejs python3 python3-unicorn python3-capstone zip unzip man-db groff-base dpkg-dev
          qemu-system-x86 lintian)
# Debian's nodejs comes without npm; other builds of it (NodeSource's) carry their own.
command -v npm > /dev/null || packages+=(npm)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
