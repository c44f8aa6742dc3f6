#!/usr/bin/env bash
# Packs the demo publish folder into <build>/demo-publish: the twin as a group to install,
# the trainer's second release with the update to it from the first, and the static answers
# for a plain web server (wingnote-pack publish). Prints the folder.
# WINGNOTE_DEMO_PROGRAM=<version> also offers build/program/wingnote as that version of the
# program. Program builds are signed with the build's key (build/update-signing/build-key.key,
# or WINGNOTE_SIGNING_KEY): the program installs no other.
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
if [ -n "${WINGNOTE_DEMO_PROGRAM:-}" ]; then
    cp "$build/program/wingnote" "$publish.new/program/wingnote-$WINGNOTE_DEMO_PROGRAM"
fi
key=${WINGNOTE_SIGNING_KEY:-$build/update-signing/build-key.key}
for program in "$publish.new"/program/wingnote-*; do
    case $program in *.sig|*'wingnote-*') continue ;; esac
    if [ ! -f "$key" ]; then
        echo "demo-publish: no signing key at $key; build wingnote first, or set WINGNOTE_SIGNING_KEY" >&2
        exit 1
    fi
    "$pack" sign "$key" "$program" >&2
done
"$pack" publish "$publish.new" >&2
rm -rf "$publish"
mv "$publish.new" "$publish"
echo "$publish"
