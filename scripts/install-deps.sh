#!/usr/bin/env bash
# Installs what building and testing OUTPOST need, from Debian's packages,
# when any of it is missing. Safe to run again.
set -euo pipefail
packages=(cmake make g++ g++-multilib binutils libgtest-dev clang libclang-rt-14-dev
          dosbox xvfb xdotool mtools dosfstools tmux strace util-linux hyperfine)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
