#!/usr/bin/env bash
# Installs what Wingnote needs to build, test and run, from Debian's packages.
# --no-install-recommends matters: the recommends pull in Qt's SQLite plugin,
# which brings the plain libsqlite3 along.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config
          qt6-base-dev qt6-webengine-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
          libsqlcipher-dev sqlcipher libsodium-dev libssl-dev
          xvfb xauth x11-utils fonts-dejavu-core imagemagick
          dpkg-dev desktop-file-utils appstream nginx-light)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${packages[@]}"
