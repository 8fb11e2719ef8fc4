#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and starts the program (on the example excavation when no file
# is given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -f examples/excavation.hm ]; then
  args=(examples/excavation.hm)
fi
if [ -x build/velmor ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Run it under a virtual display:"
    echo "  xvfb-run -a -s \"-screen 0 1280x800x24\" build/velmor ${args[*]:-}"
    exit 1
  fi
  exec build/velmor "${args[@]}"
fi
exec build/velmor-cli --help
