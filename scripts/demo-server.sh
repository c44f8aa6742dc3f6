#!/usr/bin/env bash
# Packs the demo publish folder and starts the reference update server on 127.0.0.1:8642
# (WINGNOTE_PORT picks another port; 0 any free one): the twin as a group to install, the
# trainer's second release with the update to it from the first. Point Wingnote at another
# server with [Updates] ServerUrl in Wingnote.ini, or for one run with WINGNOTE_UPDATE_URL.
# WINGNOTE_DEMO_PROGRAM=<version> also offers build/program/wingnote as that version of the
# program, signed with the build's key (see scripts/demo-publish.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINGNOTE_BUILD:-$here/build}
port=${WINGNOTE_PORT:-8642}
publish=$(WINGNOTE_BUILD=$build bash "$here/scripts/demo-publish.sh")
exec "$build/tools-bin/wingnote-server" --port "$port" --bind 127.0.0.1 "$publish"
