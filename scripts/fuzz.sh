#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $ZAV_FUZZ_BUILD_DIR) and runs one target or
# all of them, one after another, each for the given time.
#
#   scripts/fuzz.sh [target|all] [seconds] [libFuzzer options...]
#   scripts/fuzz.sh sql_parser 600 -jobs=1
#
# Targets: sql_parser text_decode split_line check_format ascii_import text_file_read. Each
# run grows a scratch corpus outside the repository ($ZAV_FUZZ_WORK, default
# /tmp/zav-fuzz/<target>), seeded from the committed corpus; crashes are written there as
# crash-*. A crash worth keeping goes, reduced (-minimize_crash=1), into
# tests/fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(sql_parser text_decode split_line check_format ascii_import text_file_read)
which=${1:-all}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))

# clang and its runtime libraries (libFuzzer, the sanitizers) are needed here only.
scripts/install_missing.sh clang libclang-rt-14-dev

build=${ZAV_FUZZ_BUILD_DIR:-build-fuzz}
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
         -DZAV_FUZZ=ON -DZAV_BUILD_BENCH=OFF)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${options[@]}" >/dev/null

if [[ "$which" == all ]]; then
  run=("${targets[@]}")
else
  run=("$which")
fi
cmake --build "$build" -j"${ZAV_FUZZ_BUILD_JOBS:-4}" --target "${run[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The targets' scratch files (the item database among them) on a memory file system where
# there is one: a commit's syncs would otherwise set the pace.
[[ -d /dev/shm && -w /dev/shm && -z "${TMPDIR:-}" ]] && export TMPDIR=/dev/shm
work_root=${ZAV_FUZZ_WORK:-/tmp/zav-fuzz}
status=0
for target in "${run[@]}"; do
  work="$work_root/$target"
  mkdir -p "$work/corpus"
  cp -n tests/fuzz/corpus/"$target"/* "$work/corpus/" 2>/dev/null || true
  binary=$(realpath "$(find "$build" -type f -name "fuzz_$target" -perm -u+x | head -n 1)")
  echo "== $target for ${seconds}s (corpus $work/corpus)"
  (cd "$work" && "$binary" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/" "$@" corpus) || status=1
done
exit $status
