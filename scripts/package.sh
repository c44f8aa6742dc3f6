#!/usr/bin/env bash
# Builds the Debian package of Wingnote into build-package/: a release build installed under
# /usr, with the program self-update turned off (the package manager brings new versions).
# Usage: scripts/package.sh [extra cmake options, e.g. -DWINGNOTE_UPDATE_BASE_URL=https://...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/build-package
"$here/scripts/deps.sh"
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DWINGNOTE_PACKAGE_MANAGED=ON "$@" >/dev/null
cmake --build "$out" --parallel "$(nproc)" \
      --target wingnote wingnote-webviews wingnote-updates wingnote-pack wingnote-server wingnote-swap demo-trainer demo-helicopter
(cd "$out" && cpack -G DEB)
deb=$(ls -t "$out"/wingnote_*.deb | head -1)
echo "$deb"
dpkg-deb -I "$deb"
