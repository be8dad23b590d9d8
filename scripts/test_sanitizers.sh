#!/usr/bin/env bash
# Builds into build-asan/ (or $ZAV_SANITIZE_BUILD_DIR) with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there. Any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${ZAV_SANITIZE_BUILD_DIR:-build-asan}
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAV_SANITIZE=ON -DZAV_BUILD_BENCH=OFF)
[[ "${CI:-}" == true ]] && options+=(-DZAV_WERROR=ON)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# No strict_string_checks: the X keyboard library strndup()s buffers that are not
# NUL-terminated, which that check reports although strndup reads no further than n.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
