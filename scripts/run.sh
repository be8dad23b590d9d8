#!/usr/bin/env bash
# Everything from a fresh Debian machine: the packages the program needs, its build (the
# program folder only, no tests or benchmarks), then the workbench on its shipped default
# database (TranslateItems.mdb in the program folder). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --run
scripts/build.sh --program
exec "${ZAV_BUILD_DIR:-build}/bin/ZavItems" "$@"
