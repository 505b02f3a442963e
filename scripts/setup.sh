#!/usr/bin/env bash
# Installs what is missing, builds the Linux and the Windows build (scripts/test.sh builds the fuzz build too),
# writes the installable Windows plug-ins to dist/windows/, then loads the built Linux modules in the stand-in
# host to show that they load.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# One job a core unless KIV_JOBS says otherwise; KIV_LOAD_LIMIT holds new jobs back on a loaded machine.
. scripts/build-jobs.sh
cmake --preset linux >/dev/null
build linux
cmake --preset windows >/dev/null
build windows

# The plug-ins come from the build's list of modules (its test modules are not delivered).
rm -rf dist/windows
mkdir -p dist/windows
plugins=()
while read -r _ path kind; do
  [ "$kind" = plugin ] || continue
  cp "build/windows/$path" dist/windows/
  plugins+=("build/linux/$path")
done <build/windows/kiv-modules.txt
echo "dist/windows: $(ls dist/windows | wc -l) plug-in(s)"
ls -l dist/windows

build/linux/standin/app/kivhost list "${plugins[@]}"
