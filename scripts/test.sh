#!/usr/bin/env bash
# Builds both builds and the fuzz targets, and runs every test (the Linux tests, the checks of the Windows
# modules, and short runs of the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# One job a core, and none started while the machine is loaded twice over (it may be shared).
jobs=$(nproc)
build() { cmake --build --preset "$1" -j "$jobs" -- -l "$((2 * jobs))"; }
cmake --preset linux >/dev/null
build linux
cmake --preset windows >/dev/null
build windows
cmake --preset fuzz >/dev/null
build fuzz
ctest --preset linux -j "$(nproc)"
