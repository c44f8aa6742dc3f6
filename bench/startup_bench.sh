#!/usr/bin/env bash
# Process start to main menu ready, with 20 installed test groups, side by side with a
# bare Qt window. Run by hand after a build: bash bench/startup_bench.sh [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
runs=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,data,cache,runtime,program/WingnoteData,sources}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
       QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} WINGNOTE_EXIT_WHEN_READY=1

# 20 groups: the demo trainer under 20 ids and names.
for i in $(seq 1 20); do
    src="$work/sources/g$i"
    cp -r "$here/data/trainer" "$src"
    sed -i -e "s/^GroupID = .*/GroupID = $((500 + i))/" -e "s/^GroupName = .*/GroupName = Bench Group $i/" \
        -e "s/^101 |/$((500 + i)) |/" "$src/group.txt"
    "$build/tools-bin/wingnote-pack" group "$src" "$work/program/WingnoteData" >/dev/null
done
cp "$build/program/wingnote" "$build/program/"wingnote-*.so "$work/program/"
"$work/program/wingnote" >/dev/null 2>&1 # first run: moves the groups into the data folder

# Microseconds from the process start to "ready" (the window on screen), and to the end of
# the process; medians over the runs. The two programs take turns, so that a machine that
# slows down or speeds up during the runs does so for both.
run_once() {
    local start ready end
    start=$(date +%s%6N)
    ready=$("$@" 2>&1 >/dev/null | sed -n 's/^ready //p')
    end=$(date +%s%6N)
    echo "$((ready - start)) $((end - start))"
}
# The medians of both columns (microseconds), each sorted on its own, in milliseconds.
median() {
    local column
    for column in 1 2; do
        cut -d' ' -f"$column" "$1" | sort -n | awk '{v[NR] = $1} END {printf "%.1f ", v[int((NR + 1) / 2)] / 1000}'
    done
    echo
}
: >"$work/bare.txt"
: >"$work/wingnote.txt"
for _ in $(seq 1 "$runs"); do
    run_once "$build/bench-bin/bench_bare_window" >>"$work/bare.txt"
    run_once "$work/program/wingnote" >>"$work/wingnote.txt"
done
read -r bare bareEnd < <(median "$work/bare.txt")
read -r wingnote wingnoteEnd < <(median "$work/wingnote.txt")
echo "bare Qt window:        ready after ${bare} ms, process ends after ${bareEnd} ms (medians of $runs)"
echo "wingnote to main menu: ready after ${wingnote} ms, process ends after ${wingnoteEnd} ms (20 groups)"
awk -v a="$wingnote" -v b="$bare" 'BEGIN { printf "ratio to ready: %.2f\n", a / b }'
