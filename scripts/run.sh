#!/usr/bin/env bash
# Everything from a fresh Debian machine: packages, build, then the workbench on its shipped
# default database (TranslateItems.mdb in the program folder). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${ZAV_BUILD_DIR:-build}/bin/ZavItems" "$@"
