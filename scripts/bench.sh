#!/usr/bin/env bash
# Runs the benchmarks where the user's windows run: on a private X server with a window
# manager (Xvfb and openbox, as the desktop tests start them), and offscreen beside it.
#   scripts/bench.sh                          every bench program, both platforms
#   scripts/bench.sh bench_exchange [flags]   one program; further flags go to Google Benchmark
# The programs are taken from $ZAV_BUILD_DIR/bin (default build/bin); build them first
# (cmake --build build --target bench_exchange ...). The load average is printed beside
# each run, since the ratios move with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ZAV_BUILD_DIR:-build}/bin
programs=(bench_exchange bench_dbimport bench_lists bench_save bench_dao)
if [ $# -gt 0 ]; then
  programs=("$1")
  shift
fi

source tests/desktop/desktop_lib.sh
desk_need Xvfb openbox wmctrl xdpyinfo
desk_start_x

for program in "${programs[@]}"; do
  if [ ! -x "$bin/$program" ]; then
    echo "missing: $bin/$program (build it first)"
    exit 1
  fi
  for platform in xcb offscreen; do
    echo "=== $program on $platform; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
    QT_QPA_PLATFORM=$platform XDG_CONFIG_HOME="$desk_tmp/config" "$bin/$program" "$@"
    echo "=== load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  done
done
