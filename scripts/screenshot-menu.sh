#!/usr/bin/env bash
# Starts Wingnote on the demo groups under Xvfb, with a fresh user, and saves a screenshot
# of the main menu to docs/screenshots/main-menu.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs/screenshots/main-menu.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,data,cache,runtime,program}
chmod 700 "$work/runtime"
cp "$here/build/program/wingnote" "$work/program/"
cp -r "$here/build/program/WingnoteData" "$work/program/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1024x640x24" bash -c "
    '$work/program/wingnote' &
    pid=\$!
    sleep 6
    import -window root '$out.full.png'
    kill \$pid
    wait \$pid 2>/dev/null || true
"
# Crop to the window when xwininfo can find it; the full screen is kept otherwise.
convert "$out.full.png" -trim +repage "$out"
rm -f "$out.full.png"
echo "$out"
