#!/usr/bin/env bash
# Configures and builds into build/ (or $ZAV_BUILD_DIR).
#
#   scripts/build.sh            everything: the program, the tests, the benchmarks
#   scripts/build.sh --program  only the program folder: ZavItems, ZAV02, make-itemdb,
#                               TranslateItems.mdb and the help file
# A folder configured here for the program alone gets the tests and benchmarks back with the
# next full build; a program build never takes them out of a folder that has them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZAV_BUILD_DIR:-build}
options=(-DCMAKE_BUILD_TYPE=${ZAV_BUILD_TYPE:-RelWithDebInfo})
case "${1:-}" in
  "")
    options+=(-DZAV_BUILD_TESTS=ON -DZAV_BUILD_BENCH=ON)
    targets=()
    ;;
  --program)
    # Without the tests, whose libraries running does not need (scripts/setup.sh --run).
    [ -f "$build/CMakeCache.txt" ] || options+=(-DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCH=OFF)
    targets=(--target program)
    ;;
  *) echo "usage: $0 [--program]" >&2; exit 2 ;;
esac
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
