#!/usr/bin/env bash
# Builds both builds and the fuzz targets, and runs every test (the Linux tests, the checks of the Windows
# modules, and short runs of the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# One job a core unless KIV_JOBS says otherwise; KIV_LOAD_LIMIT holds new jobs back on a loaded machine.
. scripts/build-jobs.sh
# The builds take some 3 GB, the Wine checks' prefixes 2 GB more, and the tests' hosts copy modules into the
# temporary folder: what the disk has left, for a run that stops on a full disk.
df -h . "${TMPDIR:-/tmp}" | sed 's/^/disk: /'
cmake --preset linux >/dev/null
build linux
cmake --preset windows >/dev/null
build windows
cmake --preset fuzz >/dev/null
build fuzz
ctest --preset linux -j "$jobs"
