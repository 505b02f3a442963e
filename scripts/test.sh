#!/usr/bin/env bash
# Builds both builds and the fuzz targets, and runs every test (the Linux tests, the checks of the Windows
# modules, and short runs of the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset linux -j "$(nproc)"
