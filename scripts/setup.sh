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
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A Latin-1 locale for the text-file tests of the system code page.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.iso88591'; then
  echo "Generating the locale de_DE.ISO-8859-1"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
