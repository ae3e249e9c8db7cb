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
mkdir -m 700 "$work/pa"
display=:$((260 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
HOME=$work/pa XDG_RUNTIME_DIR=$work/pa pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no -L "module-null-sink sink_name=nullsink" \
  -L "module-native-protocol-unix socket=$work/pa/native auth-anonymous=1" -L module-always-sink \
  </dev/null >/dev/null 2>&1 &
server=$!
app=""
trap 'kill $app $server $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display PULSE_SERVER=unix:$work/pa/native
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && [ -S "$work/pa/native" ] && break; sleep 0.1; done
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
