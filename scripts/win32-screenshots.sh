#!/usr/bin/env bash
# Screenshots of every window of zendrik.exe for the README, taken under wine in a virtual desktop
# (so that wine draws the title bars) on a virtual X display: the main window after a run, the
# Starting options, Configure, Route and Train information, About and an error box. The test
# suite of the Windows program opens each window and saves what the screen shows of it;
# ImageMagick turns the bitmaps into docs/screenshots/win32-*.png.
# Usage: scripts/win32-screenshots.sh (after scripts/test-windows.sh built the Windows programs).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="$root/build/windows"
tests="$build/zendrik/tests/zendrik_win32_tests.exe"
if [ ! -f "$tests" ]; then
    echo "$tests is missing: run scripts/test-windows.sh first" >&2
    exit 1
fi
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
shots="$build/screenshots"
rm -rf "$shots"
mkdir -p "$shots" docs/screenshots
export ZENDRIK_SCREENSHOTS="Z:$shots"
export WINEDLLPATH="${WINEDLLPATH:-}"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    /usr/lib/wine/wine64 explorer /desktop=zendrik,1024x768 "$tests" \
    --gtest_filter='MainDialogTest.ProcessOnly*:MainDialogTest.DoubleClicksOpen*:MainDialogTest.Screenshots'
for bitmap in "$shots"/*.bmp; do
    name=$(basename "$bitmap" .bmp)
    convert "$bitmap" "docs/screenshots/$name.png"
    echo "docs/screenshots/$name.png"
done
