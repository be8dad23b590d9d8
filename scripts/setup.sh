#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when missing.
#
#   scripts/setup.sh          everything: the program, the tests, the benchmarks, the fuzzing seeds
#   scripts/setup.sh --run    only what building and running the program needs (scripts/run.sh)
set -euo pipefail
for_run=false
case "${1:-}" in
  "") ;;
  --run) for_run=true ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

# The program: its build, the fonts its forms are drawn in, the help file compiled with chmcmd
# and shown by the desktop's viewer.
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6printsupport6
          libsqlite3-dev fonts-dejavu-core fonts-liberation2 fp-utils xchm xdg-utils)
if ! $for_run; then
  # The tests and the benchmarks; the desktop tests' X server, window manager and tools.
  packages+=(sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev
             xvfb xauth openbox xdotool wmctrl x11-utils imagemagick)
  # The text-file tests read and write in a Latin-1 locale too (generated below).
  packages+=(locales)
fi
"$(dirname "$0")/install_missing.sh" "${packages[@]}"
$for_run && exit 0

# A Latin-1 locale for the text-file tests of the system code page.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.iso88591'; then
  echo "Generating the locale de_DE.ISO-8859-1"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
