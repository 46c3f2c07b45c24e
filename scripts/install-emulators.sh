#!/usr/bin/env bash
# Installs DOSBox-X for the tests (the npm package `emulators`, a WebAssembly
# build run headless under Node) into BUILD/emulators-node, unless the pinned
# version is there already.
#   scripts/install-emulators.sh BUILD
set -eu
version=8.4.2
target="${1:?usage: install-emulators.sh BUILD}/emulators-node"
installed="$target/node_modules/emulators/package.json"
if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; then exit 0; fi
command -v npm > /dev/null || { echo "install-emulators: npm is missing (apt-get install nodejs npm)" >&2; exit 1; }
mkdir -p "$target"
printf '{ "private": true, "dependencies": { "emulators": "%s" } }\n' "$version" > "$target/package.json"
npm install --prefix "$target" --no-audit --no-fund --loglevel=error > "$target/npm.log" 2>&1 ||
  { cat "$target/npm.log" >&2; exit 1; }
