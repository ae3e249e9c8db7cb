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

# The app's clock keeps wall time while nothing moves: on the number cards, "1" is spoken 3.5 s
# after the screen opens, and that much wall time must pass between the two trace lines.
now() { date +%s.%N; }
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$bin" --content "$content" --prefs "$work/c.sqlite3" \
  --scene Counting --trace "$work/clock.jsonl" 2>"$work/stderr" &
app=$!
opened="" spoken=""
for _ in $(seq 1000); do
  [ -z "$opened" ] && grep -q '"ev":"scene"' "$work/clock.jsonl" 2>/dev/null && opened=$(now)
  [ -n "$opened" ] && grep -q '"ev":"sound","index":1,"name":"1"' "$work/clock.jsonl" && { spoken=$(now); break; }
  sleep 0.01
done
kill -TERM "$app"; wait "$app"
clock_failures=0
if [ -z "$spoken" ]; then
  echo "FAILED: the number cards never spoke their first card"; clock_failures=1
else
  awk -v a="$opened" -v b="$spoken" 'BEGIN { d = b - a; printf "wall time from the screen to its first word: %.2f s (due at 3.5 s)\n", d; exit !(d > 3.2 && d < 3.9) }' ||
    { echo "FAILED: the app's clock does not keep wall time"; clock_failures=1; }
fi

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

failures=$clock_failures
grep -q '"ev":"scene","name":"MainMenu"' "$work/trace.jsonl" || { echo "FAILED: the menu did not open"; failures=1; }
grep -q '"key":"MusicPref","value":0' "$work/trace.jsonl" || { echo "FAILED: the click did not reach the switch"; failures=1; }
[ "$status" -eq 0 ] || { echo "FAILED: the program ended with $status"; cat "$work/stderr"; failures=1; }
[ "$failures" -eq 0 ] && echo "ok: the window opened, drew the menu and took the click"
exit "$failures"
