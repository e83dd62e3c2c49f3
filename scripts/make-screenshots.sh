#!/usr/bin/env bash
# Makes the README's screenshots of the desktop program: runs the widget tests under Xvfb (with
# the xcb platform, so fonts and styles are those of a real X display) and copies the pictures
# of the main window after a run, the Starting options and Configure to docs/screenshots/.
# Usage: scripts/make-screenshots.sh [build-dir]   (the build must include the GUI tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tests/zendrik_gui_tests" --gtest_brief=1 \
    --gtest_filter='MainWindowTest.ProcessOnly*:MainWindowTest.Configure*' 
mkdir -p "$root/docs/screenshots"
for name in main_window_after_run starting_options configure; do
    cp "$build/screenshots/$name.png" "$root/docs/screenshots/$name.png"
done
echo "Wrote docs/screenshots/{main_window_after_run,starting_options,configure}.png"
