#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the Release build a user or packager
# makes, the build with AddressSanitizer and UndefinedBehaviorSanitizer, and (when present) a short
# run of each fuzz target. Warnings are errors here, so they stay fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

echo "== formatting"
git ls-files -- 'src/*.cpp' 'src/*.h' 'app/*.cpp' 'app/*.h' 'tests/*.cpp' 'tests/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' 'bench/*.h' | xargs clang-format --dry-run --Werror

echo "== layering"
bash scripts/check-layers.sh

echo "== Release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZENDRIK_WERROR=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

echo "== package"
# The .deb is unpacked into a scratch root (nothing is installed on this machine) and its
# zendrik-cli must run from there.
(cd build/release && cpack -G DEB -B package >/dev/null)
root=build/release/package/root
rm -rf "$root"
dpkg -x build/release/package/zendrik_*.deb "$root"
dpkg-deb -f build/release/package/zendrik_*.deb Depends
"$root/usr/bin/zendrik-cli" --help >/dev/null
test -s "$root/usr/share/man/man1/zendrik-cli.1.gz" -o -s "$root/usr/share/man/man1/zendrik-cli.1"
test -s "$root/usr/share/applications/zendrik.desktop"
test -s "$root/usr/share/doc/zendrik/guide.md"

echo "== Windows build, tests under wine"
bash scripts/test-windows.sh build/release/app/cli/zendrik-cli

echo "== sanitizer build"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZENDRIK_SANITIZE=ON -DZENDRIK_GUI=OFF \
    -DZENDRIK_WERROR=ON
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzz targets"
    bash scripts/fuzz.sh 30
fi
echo "All tests passed."
