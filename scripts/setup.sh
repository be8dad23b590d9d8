#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when missing.
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6printsupport6
          libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest libbenchmark-dev
          xvfb xauth fonts-dejavu-core fonts-liberation2
          openbox xdotool wmctrl x11-utils imagemagick)
# The text-file tests read and write in a Latin-1 locale too (generated below).
packages+=(locales)
# The help file is compiled with chmcmd (and listed by the tests with chmls); the desktop's
# viewer shows it.
packages+=(fp-utils xchm xdg-utils)
"$(dirname "$0")/install_missing.sh" "${packages[@]}"

# A Latin-1 locale for the text-file tests of the system code page.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.iso88591'; then
  echo "Generating the locale de_DE.ISO-8859-1"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
