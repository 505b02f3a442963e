#!/usr/bin/env bash
# Builds the benchmarks without sanitizers (Release, build/release) and prints the table of
# CommandBench.cpp, with the machine it ran on. Arguments go to kiv_bench (--staves, --measures, --layers,
# --min-runs, --max-runs, --min-time, Google Benchmark's --benchmark_filter ...).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target kiv_bench -j "${KIV_BENCH_JOBS:-4}" >/dev/null
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(uname -sr)"
build/release/bench/kiv_bench "$@"
