#!/usr/bin/env bash
# A campaign of the commands-at-random runner on the tree as it stands: several processes at once, one a core,
# each from the whole corpus and its own libFuzzer seed, going on past findings (KIV_RUNNER_GO_ON), for a
# given time. Then a summary: the CPU time and inputs of each process, and its findings grouped by what was
# found (document numbers, measures and input counts taken out, so that one fault met again and again is one
# line), each group with the first input that found it.
#
#   bash tests/fuzz/campaign.sh <seconds> <core> [core ...]      e.g. bash tests/fuzz/campaign.sh 3600 0 1 2 3
#
# Environment: KIV_CAMPAIGN_DIR the folder of the runs (default build/campaign; each process in p<core>/, its
# new inputs in new/, each start of it in s<n>/ with its log and its findings as finding-<n>), KIV_CAMPAIGN_BUILD the fuzz build
# (default build/fuzz, built first). `campaign.sh summary` prints the summary of the folder's runs again.
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
dir=${KIV_CAMPAIGN_DIR:-$tree/build/campaign}
build=${KIV_CAMPAIGN_BUILD:-$tree/build/fuzz}
target=$build/tests/fuzz/fuzz_commands_at_random

summary() {
  local run cpu inputs total=0 allInputs=0
  for run in "$dir"/p*/; do
    run=${run%/}
    cpu=$(cat "$run/cpu" 2>/dev/null || echo "?")
    # Each start's inputs: libFuzzer's final count, which it prints at a finding and at its memory limit too,
    # else (a start stopped from outside) the last count of its progress lines.
    inputs=$(for log in "$run"/s*/log; do
               grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 |
                 grep . || grep -oE '^#[0-9]+' "$log" | tr -d '#' | tail -1
             done | awk '{ n += $1 } END { if (NR) print n }' || true)
    printf '%s: %s s of CPU, %s starts, %s inputs, %s findings\n' "$(basename "$run")" "$cpu" \
      "$(ls -d "$run"/s* | wc -l)" "${inputs:-?}" "$(cat "$run"/s*/log | grep -c '^commands at random (input' || true)"
    [ "$cpu" = "?" ] || total=$((total + cpu))
    allInputs=$((allInputs + ${inputs:-0}))
  done
  printf 'all: %d s of CPU (%s core-hours), %d inputs\n\n' "$total" "$(awk -v t="$total" 'BEGIN { printf "%.2f", t / 3600 }')" \
    "$allInputs"
  # A finding's lines of what was found (indented under its report), made alike across documents, measures
  # and counts (every whole number a word of its own becomes #), grouped, each with its first input.
  for log in "$dir"/p*/s*/log; do
    [ -f "$log" ] || continue
    RUN="$(basename "$(dirname "$(dirname "$log")")")/$(basename "$(dirname "$log")")" perl -ne '
      if (/^commands at random \(input (\d+)\)/) { $input = $1; $within = 1; next }
      if ($within && /^  (.*)/) { ($line = $1) =~ s/\b\d+\b/#/g; print "$line\t$ENV{RUN} input $input\n"; next }
      $within = 0 if /^what the user did/;' "$log"
  done | sort -t$'\t' -k1,1 -s | perl -F'\t' -lane '
    if ($F[0] ne $last) { printf "%5d  %s\n       first: %s\n", $count, $last, $first if defined $last;
                          ($last, $count, $first) = ($F[0], 0, $F[1]) }
    ++$count;
    END { printf "%5d  %s\n       first: %s\n", $count, $last, $first if defined $last }'
}

if [ "${1:-}" = summary ]; then
  summary
  exit 0
fi
[ $# -ge 2 ] || { echo "usage: campaign.sh <seconds> <core> [core ...] | summary" >&2; exit 2; }
seconds=$1
shift
cmake --build "$build" --target fuzz_commands_at_random >/dev/null
mkdir -p "$dir"
for core in "$@"; do
  run=$dir/p$core
  rm -rf "$run" && mkdir -p "$run/new"
  (
    cd "$run"
    began=$(date +%s)
    # A process that ends before its time (libFuzzer's memory limit: the modules' settings and windows outlive
    # the inputs) starts again from the corpus and what it found, for the time left. A start first replays
    # all of that, whatever its time limit (libFuzzer looks at the clock only after), so a process starts
    # again only while the time left is more than its last start took to replay what it had then.
    left=$seconds start=0 replay=0
    while [ "$left" -gt $((replay + 10)) ]; do
      mkdir -p "s$start/tmp"
      startedAt=$(date +%s)
      # The moment the start has replayed its inputs: libFuzzer's INITED line.
      (while [ ! -f "s$start/inited" ]; do
         if grep -q 'INITED' "s$start/log" 2>/dev/null; then date +%s >"s$start/inited"; fi
         kill -0 $$ 2>/dev/null || exit 0
         sleep 2
       done) &
      watcher=$!
      # The host's copies of the modules go to the process's own folder, removed when it ends: a process
      # that libFuzzer stops at its memory limit or at a finding leaves them behind (some 600 MB each time).
      (cd "s$start" && TMPDIR="$run/s$start/tmp" KIV_RUNNER_GO_ON=1 exec taskset -c "$core" "$target" \
        -seed="$((core + 1 + 100 * start))" -max_total_time="$left" -print_final_stats=1 \
        -artifact_prefix="$run/s$start/" "$run/new" "$tree/tests/fuzz/corpus/fuzz_commands_at_random" \
        >log 2>&1) || true
      rm -rf "s$start/tmp"
      kill "$watcher" 2>/dev/null || true
      wait "$watcher" 2>/dev/null || true
      [ -f "s$start/inited" ] && replay=$(($(cat "s$start/inited") - startedAt)) || replay=$(($(date +%s) - startedAt))
      left=$((seconds - ($(date +%s) - began)))
      start=$((start + 1))
    done
    # The processes' CPU time: the shell's children's, when they have ended (`times` itself in a pipe or a
    # command substitution would run in a child shell of its own, which has no children yet).
    times >times
    tail -1 times | awk '{ split($1, u, "m"); split($2, s, "m"); printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' >cpu
    echo "$(($(date +%s) - began))" >wall
  ) &
done
wait
summary
