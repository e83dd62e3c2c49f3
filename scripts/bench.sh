#!/usr/bin/env bash
# Builds the benchmarks (optimised build with ZENDRIK_BENCH=ON) and runs them: every pipeline stage
# on generated routes of 1, 8 and 64 MiB in both dialects and as a template, a byte scan and the
# floor of a whole run (read the route, write files of its outputs' sizes), peak memory, and the
# check against the targets. Extra arguments go to zendrik_bench, e.g.
#   scripts/bench.sh --sizes=1,8 --no-peak --benchmark_filter='readroute|cli'
#   scripts/bench.sh --sizes=64,256 --no-peak --benchmark_filter='floor|cli'   (linearity)
# The generated routes are kept in build/bench-data (about 240 MiB, 1 GiB more with 256) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDRIK_BENCH=ON -DZENDRIK_TESTS=OFF \
    -DZENDRIK_GUI=OFF > /dev/null
cmake --build build/perf -j"$jobs" --target zendrik_bench zendrik-routegen
exec build/perf/bench/zendrik_bench --data=build/bench-data "$@"
