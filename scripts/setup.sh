#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need; does nothing for those already present.
set -euo pipefail
PKGS=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libimgui-dev
      libsimpleini-dev fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev clang libc++-dev libc++abi-dev
      librsvg2-bin xvfb xauth xdotool imagemagick x11-utils openbox sox desktop-file-utils appstream
      libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libssl-dev libpq-dev postgresql python3 chromium
      libcurl4-openssl-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
