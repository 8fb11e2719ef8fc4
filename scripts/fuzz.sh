#!/usr/bin/env bash
# Builds the libFuzzer targets (clang++, a small build of their own in build-fuzz/) and runs each
# for a bounded time over its corpus in tests/fuzz/corpus; exits non-zero on a finding.
#   scripts/fuzz.sh [SECONDS per target, default 60] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
bash scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMOR_FUZZ=ON -DVELMOR_BUILD_GUI=OFF -DVELMOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target fuzz_hm_reader fuzz_list_import
status=0
for pair in fuzz_hm_reader:hm fuzz_list_import:lst; do
  target="${pair%%:*}"
  kind="${pair##*:}"
  # New inputs go to a scratch folder; the checked-in corpus is only read.
  work="$(mktemp -d)"
  echo "== $target for ${seconds}s"
  if ! build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/$target-" -print_final_stats=1 "$@" "$work" "tests/fuzz/corpus/$kind"; then
    status=1
  fi
  rm -rf "$work"
done
exit $status
