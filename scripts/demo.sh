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

# The demo runs on a copy of examples/, so the source tree is never written to. work/ is the
# working directory: its qel10.cfg points at ../routes and ../trains.
cli="$PWD/build/release/app/cli/zendrik-cli"
demo="$PWD/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -R examples/routes examples/trains examples/work "$demo"/

cd "$demo/work"
echo "== zendrik-cli process ../routes/demo-line.csv --train DemoTrain --seed 1"
"$cli" process ../routes/demo-line.csv --train DemoTrain --seed 1
echo
echo "The command listing went to: $demo/work/qel.tmp"
echo "The temporary route went to: $demo/routes/qeltemp.csv"
echo "See it as text with:         $cli listing $demo/work/qel.tmp"
