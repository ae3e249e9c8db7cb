#!/usr/bin/env bash
# bench/sound_output.sh BINARY CONTENT [CLICKS]: the window's two ways to the sound server side by
# side, under Xvfb with a sound server of its own (a null sink): the app's own stream (a fifth
# of a second queued, mixed again on a change) and SDL's device (512 frames). For each: the
# typing board's clear key clicked CLICKS times (20), each click timed to its first loud sample
# read back from the sink's monitor (median, least, most); then the CPU of the app and of the
# sound server over 10 s on a still screen with its song ("Counting") and on "Quiz1".
# Needs Xvfb, xdotool, pulseaudio, pulseaudio-utils and python3.
set -uo pipefail
bin=$(realpath "$1")
content=$(realpath "$2")
clicks=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/../tools/desktop.sh"
app=""
server=""
xvfb=""
trap 'kill $app $server $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_display 260 299 1280x800x24
start_sound_server "$work/pa"
printf 'tap @MainMenuUIMngr.WelcomeParentsStart\nquit\n' | "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" >/dev/null
cpu() { awk '{sub(/.*\) /,""); print $12+$13}' "/proc/$1/stat"; }

launch() {  # output scene
  if [ "$1" = own ]; then unset SDL_AUDIODRIVER; else export SDL_AUDIODRIVER=pulseaudio; fi
  cp "$work/p.sqlite3" "$work/run.sqlite3"
  "$bin" --content "$content" --prefs "$work/run.sqlite3" --scene "$2" 2>/dev/null &
  app=$!
  window=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
finish() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""; }

for output in own sdl; do
  launch "$output" Type
  sleep 3
  xdotool mousemove $((X + 1186)) $((Y + 91)) click 1  # the music off: only the clicks sound
  sleep 1
  echo "$output: tap to sound: $(python3 "$here/../platform/pulse/tap_to_sound.py" $((X + 960)) $((Y + 483)) "$clicks")"
  finish
  for scene in Counting Quiz1; do
    launch "$output" "$scene"
    sleep 6
    a0=$(cpu "$app"); s0=$(cpu "$server")
    sleep 10
    a1=$(cpu "$app"); s1=$(cpu "$server")
    echo "$output: $scene: app $(awk -v d=$((a1 - a0)) 'BEGIN { printf "%.1f", d / 10 }') %, sound server $(awk -v d=$((s1 - s0)) 'BEGIN { printf "%.1f", d / 10 }') % of a core"
    finish
  done
done
