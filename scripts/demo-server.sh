#!/usr/bin/env bash
# Packs the demo publish folder and starts the reference update server on 127.0.0.1:8642:
# the twin as a group to install, the trainer's second release with the update to it from
# the first. Point Wingnote at another server with [Updates] ServerUrl in Wingnote.ini.
# WINGNOTE_DEMO_PROGRAM=<version> also offers build/program/wingnote as that version of the
# program. Program builds are signed with the build's key (build/update-signing/build-key.key,
# or WINGNOTE_SIGNING_KEY): the program installs no other.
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
if [ -n "${WINGNOTE_DEMO_PROGRAM:-}" ]; then
    cp "$build/program/wingnote" "$publish.new/program/wingnote-$WINGNOTE_DEMO_PROGRAM"
fi
key=${WINGNOTE_SIGNING_KEY:-$build/update-signing/build-key.key}
for program in "$publish.new"/program/wingnote-*; do
    case $program in *.sig|*'wingnote-*') continue ;; esac
    if [ ! -f "$key" ]; then
        echo "demo-server: no signing key at $key; build wingnote first, or set WINGNOTE_SIGNING_KEY" >&2
        exit 1
    fi
    "$pack" sign "$key" "$program"
done
rm -rf "$publish"
mv "$publish.new" "$publish"
exec "$server" --port "$port" --bind 127.0.0.1 "$publish"
