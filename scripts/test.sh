#!/usr/bin/env bash
# Everything from a fresh Debian machine: packages, build, every test.
# Under CI=true warnings are errors (.ci/run then runs scripts/test_sanitizers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${ZAV_BUILD_DIR:-build}
if [[ "${CI:-}" == true ]]; then
  # The option stays in the build folder's cache for the configure of build.sh.
  cmake -S . -B "$build" -DZAV_WERROR=ON >/dev/null
fi
scripts/build.sh
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
