#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence tag at the top of every source file that lacks it (after a #! line), or with
# --check lists those files and fails. The test suite runs the check.
set -euo pipefail
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
[ "${1:-}" = "--check" ] && check=1
missing=0
while IFS= read -r -d '' f; do
  head -3 "$f" | grep -q "$tag" && continue
  case "$f" in
    *.cpp|*.h|*.js) line="// $tag" ;;
    *.css) line="/* $tag */" ;;
    *) line="# $tag" ;;
  esac
  if [ $check -eq 1 ]; then
    echo "no licence tag: $f"
    missing=1
    continue
  fi
  if head -1 "$f" | grep -q '^#!'; then
    { head -1 "$f"; echo "$line"; tail -n +2 "$f"; } > "$f.spdx"
  else
    { echo "$line"; cat "$f"; } > "$f.spdx"
  fi
  chmod --reference="$f" "$f.spdx"
  mv "$f.spdx" "$f"
done < <(git ls-files -z -- '*.cpp' '*.h' '*.py' '*.sh' '*.js' '*.css' '*.cmake' 'CMakeLists.txt' '**/CMakeLists.txt' '.ci/run')
exit $missing
