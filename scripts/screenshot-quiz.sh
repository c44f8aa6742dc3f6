#!/usr/bin/env bash
# Takes docs/screenshots/quiz-card.png (a card with its answer) and quiz-choice.png (an
# answered multiple-choice card) of the demo trainer, shown by the stand-alone viewer
# wingnote-quiz-preview on a virtual X display. Needs xvfb (xvfb-run).
# Usage: scripts/screenshot-quiz.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shots=$here/docs/screenshots

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$here" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target wingnote-quiz-preview demo-trainer >/dev/null
viewer=$build/tools-bin/wingnote-quiz-preview
mkdir -p "$shots"

# The viewer photographs its own window once the page has loaded, then quits (it gives up
# by itself after 30 seconds).
shoot() {
    xvfb-run -a -s "-screen 0 1280x800x24" env -u QT_QPA_PLATFORM QTWEBENGINE_DISABLE_SANDBOX=1 \
        "$viewer" "$@" >/dev/null 2>&1
}
shoot --card 10102 --answer --shot "$shots/quiz-card.png"
shoot --choice --click 3 --shot "$shots/quiz-choice.png"
echo "wrote $shots/quiz-card.png and $shots/quiz-choice.png"
