#!/usr/bin/env bash
# The Windows build, tested on Linux: cross-builds GoogleTest, the core library, zendrik-cli.exe
# and the test suites with mingw-w64 (cmake/mingw-w64-x86_64.cmake), runs every test under wine,
# runs the demo with the Windows and the Linux zendrik-cli and compares what they wrote byte for
# byte, and makes the Windows zip. Usage: scripts/test-windows.sh [LINUX_ZENDRIK_CLI [CMAKE_ARG...]]
# (the Linux program defaults to build/release/app/cli/zendrik-cli, built when missing; further
# arguments go to the Windows build's cmake, e.g. an option of another Windows program).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_cli="$root/build/release/app/cli/zendrik-cli"
if [ $# -gt 0 ]; then
    linux_cli=$(realpath -m "$1")
    shift
fi
bash scripts/install-deps.sh
jobs=${ZENDRIK_JOBS:-$(nproc 2>/dev/null || echo 2)}
started=$(date +%s)

build="$root/build/windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$build"

# One wine prefix for every run, booted once, with a server kept alive between the programs:
# starting a fresh server for each of hundreds of short tests would cost seconds each. Mono and
# Gecko are not wanted (no program shows web pages), so the boot does not try to install them.
export WINEPREFIX="$build/wine-prefix"
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
echo "== wine prefix"
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true  # a server of an earlier run of this prefix
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot -i >/dev/null 2>&1

echo "== GoogleTest for Windows"
gtest="$build/googletest"
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=ON >/dev/null
    cmake --build "$build/googletest-build" -j"$jobs" >/dev/null
    cmake --install "$build/googletest-build" >/dev/null
fi

# CLI11 is header-only: the cross build sees Debian's CLI11 headers, nothing else of /usr/include.
mkdir -p "$build/cli11"
ln -sfn /usr/include/CLI "$build/cli11/CLI"

echo "== Windows build"
cmake -S . -B "$build/zendrik" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DZENDRIK_WERROR=ON \
    -DCMAKE_FIND_ROOT_PATH="$gtest" -DCLI11_INCLUDE_DIR="$build/cli11" -DZENDRIK_GUI=OFF \
    -DZENDRIK_WIN32_GUI=ON \
    "$@" >/dev/null
cmake --build "$build/zendrik" -j"$jobs"

echo "== tests under wine"
# The desktop program's tests open windows: every test runs with a virtual X display.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build/zendrik" --output-on-failure -j"$jobs"

echo "== the demo on Windows and on Linux"
if [ ! -x "$linux_cli" ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release -j"$jobs" --target zendrik-cli
fi
windows_cli="$build/zendrik/app/cli/zendrik-cli.exe"

# Runs one zendrik-cli on a fresh copy of the demo and keeps its outputs, its messages (with
# backslashes shown as slashes, the one difference allowed) and its exit status.
run_demo() {
    local system=$1 name=$2
    shift 2
    local demo="$build/demo/$system/$name"
    rm -rf "$demo"
    mkdir -p "$demo/routes/Маршруты"
    cp -R examples/routes examples/trains examples/work "$demo"/
    cp examples/routes/demo-line.csv "$demo/routes/Маршруты/Zürich-line.csv"
    cp examples/routes/demo-line.rw "$demo/routes/Маршруты/Москва.rw"
    local status=0
    if [ "$system" = linux ]; then
        (cd "$demo/work" && "$linux_cli" "$@" </dev/null >../stdout 2>../stderr) || status=$?
    else
        (cd "$demo/work" && "$wine" "$windows_cli" "$@" </dev/null >../stdout 2>../stderr) || status=$?
    fi
    echo "$status" >"$demo/status"
    sed -i 's|\\|/|g' "$demo/stdout" "$demo/stderr"
}

demo_cases=(
    "csv|process ../routes/demo-line.csv --train DemoTrain --seed 1"
    "rw|process ../routes/demo-line.rw --train DemoTrain --seed 2"
    "kvt|process ../routes/demo-template.kvt --train DemoTrain --seed 3"
    "kvt-no|process ../routes/demo-template.kvt --train DemoTrain --seed 3 --choice no"
    "chart-csv|chart ../routes/demo-line.csv --train DemoTrain --seed 1"
    "chart-kvt|chart ../routes/demo-template.kvt --train DemoTrain --seed 4"
    "options|process ../routes/demo-line.csv --train DemoTrain --seed 5 --set pathChancePercent=50 --set timetableMode=712 --set developerMode=1 --set randomizeTrackQuality=1 --set randomizeStationWait=1 --set randomizeStationJam=1 --set randomizeStarterAspect=1 --set signallingEffect=656 --set adhesionMode=654 --set alternativePathMode=702"
    "signals|process ../routes/demo-line.csv --train DemoTrain --seed 6 --set signalSystemName=Demo_Signals"
    "latin|process ../routes/Маршруты/Zürich-line.csv --train DemoTrain --seed 7"
    "cyrillic|chart ../routes/Маршруты/Москва.rw --train DemoTrain --seed 8"
    "missing|process ../routes/absent.csv --train DemoTrain"
    "listing|listing ../work/qel10.cfg"
    "restore|restore"
)
outputs=(status stdout stderr work/qel.tmp work/chart.html routes/qeltemp.csv
         routes/Маршруты/qeltemp.csv)
differences=0
for demo_case in "${demo_cases[@]}"; do
    name=${demo_case%%|*}
    read -r -a arguments <<<"${demo_case#*|}"
    arguments=("${arguments[@]//Demo_Signals/Demo Signals}")
    run_demo linux "$name" "${arguments[@]}"
    run_demo windows "$name" "${arguments[@]}"
    for output in "${outputs[@]}"; do
        linux_file="$build/demo/linux/$name/$output"
        windows_file="$build/demo/windows/$name/$output"
        if [ -e "$linux_file" ] || [ -e "$windows_file" ]; then
            if ! cmp -s "$linux_file" "$windows_file"; then
                echo "differs: $name: $output"
                differences=$((differences + 1))
            fi
        fi
    done
    echo "$name: exit $(cat "$build/demo/linux/$name/status") (Linux), $(cat "$build/demo/windows/$name/status") (Windows)"
done
if [ "$differences" -ne 0 ]; then
    echo "The Windows demo outputs differ from the Linux ones in $differences files." >&2
    exit 1
fi

echo "== Windows zip"
# The run-time libraries are linked in: the programs import system DLLs only.
if x86_64-w64-mingw32-objdump -p "$windows_cli" | grep -i "DLL Name" | grep -iE "libstdc|libgcc|pthread"; then
    echo "zendrik-cli.exe needs a DLL of the compiler's run-time" >&2
    exit 1
fi
rm -f "$build/zendrik"/zendrik-*-Windows.zip
(cd "$build/zendrik" && cpack -G ZIP >/dev/null)
zip_file=$(ls "$build/zendrik"/zendrik-*-Windows.zip)
unzip -l "$zip_file" | grep -q "/bin/zendrik-cli.exe$"
unzip -l "$zip_file" | grep -q "/bin/zendrik.exe$"
if x86_64-w64-mingw32-objdump -p "$build/zendrik/app/win32/zendrik.exe" | grep -i "DLL Name" |
    grep -iE "libstdc|libgcc|pthread"; then
    echo "zendrik.exe needs a DLL of the compiler's run-time" >&2
    exit 1
fi
echo "$zip_file"

echo "The Windows step took $(($(date +%s) - started)) s."
