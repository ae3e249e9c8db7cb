#!/usr/bin/env bash
# The real window under Xvfb: it opens, draws the menu, and a click on the music switch reaches the app.
set -uo pipefail

bin=$1
content=$2
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb and xdotool are needed"
  exit 77
fi
work=$(mktemp -d)
display=""
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The parents' welcome panel covers the menu until it is dismissed once.
echo "tap @MainMenuUIMngr.WelcomeParentsStart" | "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" >/dev/null

# System libraries behind the window keep a few allocations to the end; they are not the app's.
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$bin" --content "$content" --prefs "$work/p.sqlite3" \
  --trace "$work/trace.jsonl" 2>"$work/stderr" &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tumbletally$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAILED: no window appeared"; cat "$work/stderr"; exit 1; }
sleep 1

# The window opens at 1280 x 720, two thirds of the design space: the switch's centre (1780, 140)
# lies at (1187, 93) in the window.
xdotool mousemove --window "$window" 1187 93 click 1
for _ in $(seq 50); do grep -q '"key":"MusicPref","value":0' "$work/trace.jsonl" && break; sleep 0.1; done
kill -TERM "$app"
wait "$app"
status=$?

failures=0
grep -q '"ev":"scene","name":"MainMenu"' "$work/trace.jsonl" || { echo "FAILED: the menu did not open"; failures=1; }
grep -q '"key":"MusicPref","value":0' "$work/trace.jsonl" || { echo "FAILED: the click did not reach the switch"; failures=1; }
[ "$status" -eq 0 ] || { echo "FAILED: the program ended with $status"; cat "$work/stderr"; failures=1; }
[ "$failures" -eq 0 ] && echo "ok: the window opened, drew the menu and took the click"
exit "$failures"
