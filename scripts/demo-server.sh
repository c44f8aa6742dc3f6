#!/usr/bin/env bash
# Packs the demo publish folder and starts the reference update server on 127.0.0.1:8642:
# the twin as a group to install, the trainer's second release with the update to it from
# the first. Point Wingnote at another server with [Updates] ServerUrl in Wingnote.ini.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINGNOTE_BUILD:-$here/build}
port=${WINGNOTE_PORT:-8642}
pack=$build/tools-bin/wingnote-pack
server=$build/tools-bin/wingnote-server
if [ ! -x "$pack" ] || [ ! -x "$server" ]; then
    cmake --build "$build" --target wingnote-pack wingnote-server
fi
publish=$build/demo-publish
rm -rf "$publish.new"
mkdir -p "$publish.new/groups" "$publish.new/updates/101" "$publish.new/program" "$publish.new/APP"
"$pack" group "$here/data/twin" "$publish.new/groups/"
"$pack" group "$here/data/trainer-v2" "$publish.new/groups/"
"$pack" update --since "$here/data/trainer" "$here/data/trainer-v2" "$publish.new/updates/101/"
rm -rf "$publish"
mv "$publish.new" "$publish"
exec "$server" --port "$port" --bind 127.0.0.1 "$publish"
