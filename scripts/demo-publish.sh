#!/usr/bin/env bash
# Packs the demo publish folder into <build>/demo-publish: the twin as a group to install,
# the trainer's second release with the update to it from the first, and the static answers
# for a plain web server (wingnote-pack publish). Prints the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINGNOTE_BUILD:-$here/build}
pack=$build/tools-bin/wingnote-pack
if [ ! -x "$pack" ] || [ ! -x "$build/tools-bin/wingnote-server" ]; then
    cmake --build "$build" --target wingnote-pack wingnote-server >&2
fi
publish=$build/demo-publish
rm -rf "$publish.new"
mkdir -p "$publish.new/groups" "$publish.new/updates/101" "$publish.new/program" "$publish.new/APP"
"$pack" group "$here/data/twin" "$publish.new/groups/" >&2
"$pack" group "$here/data/trainer-v2" "$publish.new/groups/" >&2
"$pack" update --since "$here/data/trainer" "$here/data/trainer-v2" "$publish.new/updates/101/" >&2
"$pack" publish "$publish.new" >&2
rm -rf "$publish"
mv "$publish.new" "$publish"
echo "$publish"
