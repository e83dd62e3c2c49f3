#!/usr/bin/env bash
# Makes the README's screenshots of the desktop program: runs the widget tests under Xvfb with a
# window manager (openbox; `apt-get install openbox`) and the xcb platform, so fonts, styles and
# title bars are those of a real desktop; the tests cut each window from the root window at its
# frame. Copies the main window after a run, the Starting options, Configure and the Track plan
# view to docs/screenshots/.
# Usage: scripts/make-screenshots.sh [build-dir]   (the build must include the GUI tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
command -v openbox >/dev/null || { echo "openbox is needed: apt-get install openbox" >&2; exit 1; }
names=(main_window_after_run starting_options configure track_plan)
rm -f "${names[@]/#/$build/screenshots/}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox --sm-disable & wm=$!
    # The tests start once the window manager has taken the screen.
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
    sleep 1
    status=0
    "$1" --gtest_brief=1 \
        --gtest_filter="MainWindowTest.ProcessOnly*:MainWindowTest.Configure*:MainWindowTest.TheTrackPlan*" || status=$?
    kill "$wm"
    exit "$status"' _ "$build/tests/zendrik_gui_tests"
mkdir -p "$root/docs/screenshots"
for name in "${names[@]}"; do
    cp "$build/screenshots/$name.png" "$root/docs/screenshots/$name.png"
done
echo "Wrote docs/screenshots/{$(IFS=,; echo "${names[*]}")}.png"
