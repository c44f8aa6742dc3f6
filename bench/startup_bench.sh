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
cp "$build/program/wingnote" "$work/program/"
"$work/program/wingnote" >/dev/null 2>&1 # first run: moves the groups into the data folder

time_runs() {
    local total=0
    for _ in $(seq 1 "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(( (end - start) / 1000000 ))
    done | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
bare=$(time_runs "$build/bench-bin/bench_bare_window")
wingnote=$(time_runs "$work/program/wingnote")
echo "bare Qt window:        median ${bare} ms over $runs runs"
echo "wingnote to main menu: median ${wingnote} ms over $runs runs (20 groups)"
awk -v a="$wingnote" -v b="$bare" 'BEGIN { printf "ratio: %.2f\n", a / b }'
