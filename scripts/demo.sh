#!/usr/bin/env bash
# Installs what is missing, builds Zendrik and runs its main job on the bundled demo routes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
if [ ! -x build/release/app/cli/zendrik-cli ]; then
    # Until the command-line program exists, the main job is the test suite.
    ctest --test-dir build/release --output-on-failure -j"$jobs"
    exit 0
fi
