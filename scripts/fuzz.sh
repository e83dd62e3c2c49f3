#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 30), starting from the seed corpora. Any crash, leak, sanitizer report or input slower
# than one second fails the run; the full log of each target is kept in build/fuzz/NAME.log.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
CXX=clang++ CC=clang cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDRIK_FUZZ=ON \
    -DZENDRIK_TESTS=OFF -DZENDRIK_CLI=OFF -DZENDRIK_GUI=OFF > /dev/null
cmake --build build/fuzz -j"$jobs"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for target in build/fuzz/fuzz/fuzz_*; do
        [ -x "$target" ] && targets+=("$(basename "$target")")
    done
fi
for name in "${targets[@]}"; do
    target=build/fuzz/fuzz/$name
    corpus=build/fuzz/corpus/$name
    log=build/fuzz/$name.log
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    echo "== $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" "${seeds[@]}" > "$log" 2>&1; then
        tail -60 "$log"
        echo "$name found a fault; the input is in build/fuzz/ (see $log)"
        exit 1
    fi
    grep -E '^(Done|stat::)' "$log" || tail -5 "$log"
done
