#!/usr/bin/env bash
# Takes docs/screenshots/e6b.png: the E6B calculators with a worked wind-triangle example,
# shown by the stand-alone viewer wingnote-e6b-preview on a virtual X display.
# Needs xvfb (xvfb-run) and ImageMagick (import). Usage: scripts/screenshot-e6b.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=$here/docs/screenshots/e6b.png

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
    cmake -S "$here" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target wingnote-e6b-preview >/dev/null
viewer=$build/tools-bin/wingnote-e6b-preview
mkdir -p "$(dirname "$out")"

# Inside the virtual display: start the viewer, wait (bounded) until its window is mapped,
# photograph the screen, cut it down to the window and stop the viewer again.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -euo pipefail
    viewer=$1; out=$2
    unset QT_QPA_PLATFORM
    "$viewer" --example &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    geometry=
    if command -v xwininfo >/dev/null; then
        for _ in $(seq 1 50); do
            geometry=$(xwininfo -root -tree 2>/dev/null | grep "\"E6B Calculators\"" | head -1 |
                       grep -oE "[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+" | head -1 || true)
            [ -n "$geometry" ] && break
            sleep 0.2
        done
    fi
    sleep 1 # let the first paint finish
    if [ -n "$geometry" ]; then
        import -window root -crop "$geometry" +repage "$out"
    else
        # Without xwininfo: the window is the only thing on the black screen.
        sleep 2
        import -window root -trim +repage "$out"
    fi
' _ "$viewer" "$out"
echo "wrote $out"
