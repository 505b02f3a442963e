#!/usr/bin/env bash
# Judges the commands-at-random runner by faults put back: for each reversal (a patch that undoes one mend
# of the project's history), a scratch copy of the tree gets the patch, its fuzz build makes
# fuzz_commands_at_random, and the target runs on one core until it reports what the fault put back does, or
# the time is up: from its generic seeds (seed-* and empty, none of the inputs kept for a fault), and from
# nothing (an empty corpus: what the runner finds with no seed to start from). The tree itself is never
# patched.
#
#   bash tests/fuzz/reversals/judge.sh [patch ...]      (default: every tests/fuzz/reversals/*.patch)
#
# Each patch begins with a line "Finds: <extended regular expression>": what the runner reports when it
# finds that fault. The runner goes on past other findings (KIV_RUNNER_GO_ON), so that a fault of today's
# code that it also meets doesn't stand for the one put back; those are in the run's log.
#
# Environment: KIV_JUDGE_DIR the scratch folder (default build/judge; the copy is made again with each
# patch, only changed files rewritten, so that its build stays incremental), KIV_JUDGE_FROM where each run
# starts (seeds, nothing or both, one run after the other; default both), KIV_JUDGE_SECONDS the time a run
# from the seeds may take (600), KIV_JUDGE_NOTHING_SECONDS the time a run from nothing may take (1800),
# KIV_JUDGE_CORE the core the runs take (taskset; default 0), KIV_JUDGE_SEED libFuzzer's seed (1),
# KIV_JUDGE_JOBS the build's jobs (4), KIV_JUDGE_CORES a list of cores ("3 4 5") to run several at once: each
# patch's target is built in turn and kept (bin/<patch>), and its runs wait for a free core of the list. Prints one line a patch and start: found or not, the seconds and
# inputs it took, the line found; each run's log stays in the scratch folder (runs/<patch>/log from the
# seeds, runs/<patch>.nothing/log from nothing).
set -euo pipefail
tree=$(cd "$(dirname "$0")/../../.." && pwd)
scratch=${KIV_JUDGE_DIR:-$tree/build/judge}
scratch=$(mkdir -p "$scratch" && cd "$scratch" && pwd)
seconds=${KIV_JUDGE_SECONDS:-600}
nothingSeconds=${KIV_JUDGE_NOTHING_SECONDS:-1800}
from=${KIV_JUDGE_FROM:-both}
case "$from" in
  seeds) starts=(seeds) ;;
  nothing) starts=(nothing) ;;
  both) starts=(seeds nothing) ;;
  *) echo "KIV_JUDGE_FROM is seeds, nothing or both, not $from" >&2 && exit 2 ;;
esac
core=${KIV_JUDGE_CORE:-0}
seed=${KIV_JUDGE_SEED:-1}
jobs=${KIV_JUDGE_JOBS:-4}
patches=("$@")
[ ${#patches[@]} -gt 0 ] || patches=("$tree"/tests/fuzz/reversals/*.patch)
mkdir -p "$scratch/src"
# A compiler cache shares its objects between the tree's build and the scratch copy's only when the folder a
# compiler runs in is left out of what it hashes (debug information names it).
export CCACHE_NOHASHDIR=1
# One run of the patched target: from the seeds or from nothing, until it reports the fault or its time is up.
judge() {
  local name=$1 finds=$2 start=$3 core=${4:-$core} limit run began fuzzer found took line inputs starts left
  run=$scratch/runs/$name
  [ "$start" = seeds ] || run=$run.$start
  rm -rf "$run" && mkdir -p "$run/seeds" "$run/new"
  if [ "$start" = seeds ]; then
    limit=$seconds
    cp "$tree"/tests/fuzz/corpus/fuzz_commands_at_random/seed-* "$tree"/tests/fuzz/corpus/fuzz_commands_at_random/empty \
      "$run/seeds/"
  else
    limit=$nothingSeconds
  fi
  began=$(date +%s)
  # A process that ends before its time without the finding (libFuzzer's memory limit: the modules' settings
  # and the host's windows outlive the inputs) starts again for the time left, from the inputs it kept.
  found="" starts=0 left=$limit
  : >"$run/log"
  while [ -z "$found" ] && [ "$left" -gt 5 ]; do
    # The host's copies of the modules go to a folder of the run's own: a process killed or stopped by
    # libFuzzer leaves them behind (some 600 MB each time), and the folder goes when the process has ended.
    mkdir -p "$run/tmp"
    (cd "$run" && TMPDIR="$run/tmp" KIV_RUNNER_GO_ON=1 exec taskset -c "$core" \
      "$scratch/bin/$name" -seed="$((seed + 100 * starts))" -max_total_time="$left" \
      -print_final_stats=1 -artifact_prefix="$run/" "$run/new" "$run/seeds" >>"$run/log" 2>&1) &
    fuzzer=$!
    starts=$((starts + 1))
    while kill -0 "$fuzzer" 2>/dev/null; do
      if [ -n "$finds" ] && found=$(grep -m1 -E -- "$finds" "$run/log"); then
        break
      fi
      sleep 1
    done
    kill "$fuzzer" 2>/dev/null || true
    wait "$fuzzer" 2>/dev/null || true
    rm -rf "$run/tmp"
    [ -n "$found" ] || found=$( [ -n "$finds" ] && grep -m1 -E -- "$finds" "$run/log" || true)
    left=$((limit - ($(date +%s) - began)))
  done
  took=$(($(date +%s) - began))
  # The inputs run: the runner's count in the report of the finding, else libFuzzer's last count.
  inputs=""
  if [ -n "$found" ]; then
    line=$(grep -n -m1 -F -- "$found" "$run/log" | cut -d: -f1)
    inputs=$(head -n "$line" "$run/log" | grep -o 'commands at random (input [0-9]*' | tail -1 | grep -o '[0-9]*$' || true)
  fi
  [ -n "$inputs" ] || inputs=$(grep -o 'commands at random: [0-9]* inputs' "$run/log" | tail -1 | grep -o '[0-9][0-9]*' || true)
  local what="from the seeds"
  [ "$start" = seeds ] || what="from nothing"
  [ "$starts" -le 1 ] || what="$what, $starts starts: inputs of the last"
  if [ -n "$found" ]; then
    printf '%s (%s): found in %d s, %s inputs: %s\n' "$name" "$what" "$took" "${inputs:-?}" "$(echo "$found" | sed 's/^ *//' | cut -c1-160)"
  else
    printf '%s (%s): not found in %d s, %s inputs\n' "$name" "$what" "$took" "${inputs:-?}"
  fi
}

# With a list of cores, a run goes on in the background on a core of its own; `take` waits until one is free.
cores=(${KIV_JUDGE_CORES:-})
declare -A busy=()
take() {
  local c
  while :; do
    for c in "${cores[@]}"; do
      if [ -z "${busy[$c]:-}" ] || ! kill -0 "${busy[$c]}" 2>/dev/null; then
        free=$c
        return
      fi
    done
    sleep 2
  done
}

mkdir -p "$scratch/bin"
for patch in "${patches[@]}"; do
  patch=$(cd "$(dirname "$patch")" && pwd)/$(basename "$patch")
  name=$(basename "$patch" .patch)
  finds=$(sed -n 's/^Finds: //p' "$patch" | head -1)
  # The tree as it is (its committed and uncommitted files; only those that differ are written, so that the
  # scratch build stays incremental), then the fault put back.
  (cd "$tree" && git ls-files -co --exclude-standard) | while IFS= read -r file; do
    [ -f "$tree/$file" ] || continue
    if ! cmp -s "$tree/$file" "$scratch/src/$file"; then
      mkdir -p "$(dirname "$scratch/src/$file")"
      cp "$tree/$file" "$scratch/src/$file"
    fi
  done
  if ! patch -s -p1 -d "$scratch/src" --no-backup-if-mismatch -r - <"$patch" >"$scratch/$name.patch.log" 2>&1; then
    echo "$name: doesn't apply to this tree (see $scratch/$name.patch.log): make it again on today's code"
    continue
  fi
  (cd "$scratch/src" && { [ -f build/fuzz/build.ninja ] || cmake --preset fuzz >/dev/null; } &&
    cmake --build --preset fuzz -j "$jobs" --target fuzz_commands_at_random >"$scratch/$name.build.log" 2>&1) || {
    echo "$name: build failed (see $scratch/$name.build.log)"
    continue
  }
  cp "$scratch/src/build/fuzz/tests/fuzz/fuzz_commands_at_random" "$scratch/bin/$name"
  for start in "${starts[@]}"; do
    if [ ${#cores[@]} -eq 0 ]; then
      judge "$name" "$finds" "$start"
    else
      take
      judge "$name" "$finds" "$start" "$free" &
      busy[$free]=$!
    fi
  done
done
wait
