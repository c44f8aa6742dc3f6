#!/usr/bin/env bash
# Newcomer's command: install the dependencies, build, and start Wingnote from
# its program folder with the demo test groups in WingnoteData.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
exec "$here/build/program/wingnote" "$@"
