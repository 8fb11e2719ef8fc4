#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang++, a small build of their own in build-fuzz/) and runs each
# for a bounded time over its corpus in tests/fuzz/corpus; exits non-zero on a finding.
#   scripts/fuzz.sh [SECONDS per target, default 60] [extra libFuzzer options...]
# FUZZ_POOLS=1 builds them without AddressSanitizer (in build-fuzz-pools/), so that the
# program's own pools, which that sanitizer replaces by the heap, are in use.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
bash scripts/setup.sh
build=build-fuzz
sanitizers=address,undefined
if [ "${FUZZ_POOLS:-0}" = 1 ]; then
  build=build-fuzz-pools
  sanitizers=undefined
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMOR_FUZZ=ON -DVELMOR_FUZZ_SANITIZERS="$sanitizers" -DVELMOR_BUILD_GUI=OFF -DVELMOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target fuzz_hm_reader fuzz_list_import fuzz_table_import fuzz_graph_import fuzz_hm_exports
status=0
for pair in fuzz_hm_reader:hm fuzz_list_import:lst fuzz_table_import:table fuzz_graph_import:graph fuzz_hm_exports:exports; do
  target="${pair%%:*}"
  kind="${pair##*:}"
  # New inputs go to a scratch folder; the checked-in corpus is only read.
  work="$(mktemp -d)"
  echo "== $target for ${seconds}s"
  # Without the entropic schedule: its bookkeeping costs more than the runs themselves here.
  if ! "$build"/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -entropic=0 \
      -artifact_prefix="$build/$target-" -print_final_stats=1 "$@" "$work" "tests/fuzz/corpus/$kind"; then
    status=1
  fi
  rm -rf "$work"
done
exit $status
