#!/usr/bin/env bash
# Newcomer's command: install the dependencies, build, and start Wingnote from its program
# folder with the demo test groups in WingnoteData. The publisher's reference update server
# runs beside it on a free local port with the demo publish folder, so that Update/Select
# Aircraft can install the twin and update the trainer at once; it stops when Wingnote ends.
# The address is given to this run only (WINGNOTE_UPDATE_URL): the settings file keeps the
# server a user chose.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"

build=$here/build
publish=$(WINGNOTE_BUILD=$build bash "$here/scripts/demo-publish.sh")
log=$(mktemp)
"$build/tools-bin/wingnote-server" --port 0 --bind 127.0.0.1 "$publish" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
url=
for _ in $(seq 1 50); do
    url=$(grep -oE 'http://127\.0\.0\.1:[0-9]+/' "$log" | head -1 || true)
    [ -n "$url" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -n "$url" ]; then
    echo "Demo update server: $url"
    export WINGNOTE_UPDATE_URL=$url
else
    echo "The demo update server did not start; updates use the configured server." >&2
    cat "$log" >&2
fi
"$build/program/wingnote" "$@"
