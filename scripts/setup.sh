#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the program need, when any is missing.
set -euo pipefail
PACKAGES=(g++ cmake ninja-build ccache qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-svg-dev
  qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev libuemf-dev fonts-liberation2
  fonts-dejavu-core xvfb xauth xdotool imagemagick poppler-utils emf2svg python3-ezdxf
  clang libclang-rt-14-dev graphviz python3-networkx libxml2-utils libxml2-dev libexpat1-dev libgraphviz-dev
  nlohmann-json3-dev pkg-config chromium lintian desktop-file-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
