#!/usr/bin/env bash
# Started without a database, the program shows its start screen painted (not a black or empty
# window) within the first of the three seconds before the main window comes.
# Usage: start_screen_test.sh PROGRAM MAKE-ITEMDB [SCREENSHOT-FILE]
set -euo pipefail
desk_program=$1
shot_copy=${3:-}
. "$(dirname "$0")/desktop_lib.sh"
desk_need Xvfb openbox xdotool wmctrl xwininfo import identify
desk_start_x

QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$desk_tmp/config" "$desk_program" >>"$desk_tmp/app.log" 2>&1 &
desk_app=$!
desk_pids+=($desk_app)
start=$(date +%s%N)
splash=""
for _ in $(seq 100); do
  splash=$(xdotool search --all --pid "$desk_app" --onlyvisible --name '^StartForm$' 2>/dev/null | head -n1 || true)
  [ -n "$splash" ] && break
  sleep 0.05
done
[ -n "$splash" ] || desk_fail "no start screen appeared: $(cat "$desk_tmp/app.log")"

# Looked at until it is painted, for one second from the start, inside the three seconds of
# the wait: the brightest pixel and the spread of the picture, as the screen shows it (black or
# one flat colour is no start screen).
painted=""
while :; do
  read -r x y w h < <(xwininfo -id "$splash" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$desk_tmp/splash.png"
  read -r maxima deviation < <(identify -format '%[fx:maxima] %[fx:standard_deviation]\n' "$desk_tmp/splash.png")
  took=$((($(date +%s%N) - start) / 1000000))
  if awk -v m="$maxima" -v d="$deviation" 'BEGIN {exit !(m > 0.2 && d > 0.02)}'; then
    painted=yes
    break
  fi
  ((took < 1000)) || break
  sleep 0.05
done
[ -n "$shot_copy" ] && cp "$desk_tmp/splash.png" "$shot_copy"
echo "start screen ${w}x${h} at ${x},${y} after $took ms: brightest $maxima, spread $deviation"
[ -n "$painted" ] || desk_fail "the start screen was not painted one second after the start"

desk_win=""
for _ in $(seq 100); do
  desk_win=$(xdotool search --all --pid "$desk_app" --onlyvisible --name ' / ' 2>/dev/null | head -n1 || true)
  [ -n "$desk_win" ] && break
  sleep 0.1
done
[ -n "$desk_win" ] || desk_fail "no main window after the start screen"
desk_close_app
echo "start screen painted"
