#!/usr/bin/env bash
# Runs a fuzz target for a fixed number of runs from its seed corpus, deterministically (-seed=1), as a test:
# new inputs go to a scratch folder, never into the corpus in the tree. A crash or sanitizer report fails.
#   run_fuzz.sh <target binary> <corpus folder> <runs> [more libFuzzer options]
set -euo pipefail
target=$1 corpus=$2 runs=$3
shift 3
if [ ! -x "$target" ]; then
  echo "missing $target: build the fuzz preset first (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/new"
"$target" -seed=1 -runs="$runs" -print_final_stats=1 -artifact_prefix="$scratch/" "$@" "$scratch/new" "$corpus"
