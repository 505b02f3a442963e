#!/usr/bin/env bash
# Builds both builds and runs every test (the Linux tests, and the checks of the Windows modules).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset linux -j "$(nproc)"
