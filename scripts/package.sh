#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (installing what is missing first), checks it with lintian and prints
# its path. Install it with: sudo apt-get install ./build/velmor_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
cmake --build build --target package >/dev/null
deb=$(ls -t build/velmor_*.deb | head -1)
# No error and no warning; the informational tags are shown but do not fail.
lintian --fail-on error,warning "$deb" 2> >(grep -v "running with root privileges" >&2)
echo "$(pwd)/$deb"
