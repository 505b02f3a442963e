#!/usr/bin/env bash
# Judges the commands-at-random runner by faults put back: for each reversal (a patch that undoes one mend
# of the project's history), a scratch copy of the tree gets the patch, its fuzz build makes
# fuzz_commands_at_random, and the target runs from its generic seeds (seed-* and empty, none of the inputs
# kept for a fault) on one core until it finds a fault or the time is up. The tree itself is never patched.
#
#   bash tests/fuzz/reversals/judge.sh [patch ...]      (default: every tests/fuzz/reversals/*.patch)
#
# Environment: KIV_JUDGE_DIR the scratch folder (default build/judge; the copy is made again with each
# patch, only changed files rewritten, so its build stays incremental), KIV_JUDGE_SECONDS the time each
# run may take (600), KIV_JUDGE_CORE the core it runs on (taskset; default 0), KIV_JUDGE_SEED libFuzzer's
# seed (1). Prints one line a patch: its name, found or not, the seconds and inputs it took, the first
# line of what was found; the runs' logs stay in the scratch folder.
set -euo pipefail
tree=$(cd "$(dirname "$0")/../../.." && pwd)
scratch=${KIV_JUDGE_DIR:-$tree/build/judge}
seconds=${KIV_JUDGE_SECONDS:-600}
core=${KIV_JUDGE_CORE:-0}
seed=${KIV_JUDGE_SEED:-1}
patches=("$@")
[ ${#patches[@]} -gt 0 ] || patches=("$tree"/tests/fuzz/reversals/*.patch)
mkdir -p "$scratch/src"
for patch in "${patches[@]}"; do
  patch=$(cd "$(dirname "$patch")" && pwd)/$(basename "$patch")
  name=$(basename "$patch" .patch)
  # The tree as it is (its committed and uncommitted files: only those that differ are written, so that the
  # scratch build stays incremental), then the fault put back.
  (cd "$tree" && git ls-files -co --exclude-standard) | while IFS= read -r file; do
    [ -f "$tree/$file" ] || continue
    if ! cmp -s "$tree/$file" "$scratch/src/$file"; then
      mkdir -p "$(dirname "$scratch/src/$file")"
      cp "$tree/$file" "$scratch/src/$file"
    fi
  done
  patch -s -p1 -d "$scratch/src" <"$patch"
  (cd "$scratch/src" && { [ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null; } &&
    cmake --build --preset fuzz -j 4 --target fuzz_commands_at_random >"$scratch/$name.build.log" 2>&1) || {
    echo "$name: build failed (see $scratch/$name.build.log)"
    continue
  }
  run=$scratch/runs/$name
  rm -rf "$run" && mkdir -p "$run/seeds" "$run/new"
  cp "$tree"/tests/fuzz/corpus/fuzz_commands_at_random/seed-* "$tree"/tests/fuzz/corpus/fuzz_commands_at_random/empty \
    "$run/seeds/"
  start=$(date +%s.%N)
  status=0
  taskset -c "$core" "$scratch/src/build/fuzz/tests/fuzz/fuzz_commands_at_random" -seed="$seed" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$run/" "$run/new" "$run/seeds" \
    >"$run/log" 2>&1 || status=$?
  end=$(date +%s.%N)
  took=$(echo "$end - $start" | bc)
  inputs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$run/log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -ne 0 ]; then
    first=$(grep -m1 -A1 '^commands at random:' "$run/log" | tail -1 | sed 's/^ *//' | cut -c1-160)
    printf '%s: found in %.0f s, %s inputs: %s\n' "$name" "$took" "$inputs" "$first"
  else
    printf '%s: not found in %.0f s, %s inputs\n' "$name" "$took" "$inputs"
  fi
done
