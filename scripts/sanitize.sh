#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole test suite (core, command line, GUI) under AddressSanitizer and UBSan, in a build of
# its own in build-asan/. Any report fails the test that made it: undefined behaviour aborts
# (-fno-sanitize-recover), and so do memory errors and leaks.
#   scripts/sanitize.sh [extra ctest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_SANITIZE=ON \
  -DVELMOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j2 --target velmor_core_tests velmor_gui_tests velmor-cli
# Leaks inside the system's font and graphics libraries are theirs, not ours: only those are
# suppressed (scripts/lsan.supp).
# No detect_stack_use_after_return: it moves locals off the stack, and the file reader's stack
# guard, which measures the stack by their addresses, would then refuse every file.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cd build-asan
ctest -j2 --output-on-failure --timeout 1800 "$@"
