#!/usr/bin/env bash
# The real window under Xvfb: it opens, draws the menu, and a click on the music switch reaches the app;
# on the tracing screen a real mouse drag draws a line, and a drag that leaves the window while held
# ends its line there. With TT_WINDOW_SHOT=FILE.png (and xwd, of Debian's x11-apps) the tracing window
# is photographed after the drags.
set -uo pipefail

bin=$1
content=$2
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb and xdotool are needed"
  exit 77
fi
work=$(mktemp -d)
source "$(dirname "$0")/../../tools/desktop.sh"
start_display 150 199 1920x1080x24
cleanup() { kill "$app" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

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
# The window opens while the content is checked; the menu takes clicks once its screen has started.
for _ in $(seq 150); do grep -q '"ev":"scene"' "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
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

# The tracing screen: the window opens at 1280 x 720, so a design pixel (x, y) lies at (2x/3, 2y/3).
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$bin" --content "$content" --prefs "$work/p.sqlite3" \
  --scene Tracing --drawings "$work/drawings" --trace "$work/tracing.jsonl" 2>"$work/stderr" &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tumbletally$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAILED: no tracing window appeared"; cat "$work/stderr"; exit 1; }
# The intro's cover lifts after 3.5 s of the app's time.
for _ in $(seq 150); do grep -q '"object":"InitiationCover","value":false' "$work/tracing.jsonl" && break; sleep 0.1; done
# Points are given in the window; the mouse moves on the screen, where the window has its place.
eval "$(xdotool getwindowgeometry --shell "$window")"
# drag X Y X Y ...: press at the first window point, move through the others, release.
drag() {
  xdotool mousemove $((X + $1)) $((Y + $2)) mousedown 1
  shift 2
  while [ $# -ge 2 ]; do
    sleep 0.03
    xdotool mousemove $((X + $1)) $((Y + $2))
    shift 2
  done
  sleep 0.05
  xdotool mouseup 1
  sleep 0.2
}
# The template "3" (its button's centre (960, 948) lies at (640, 632)); its cover lifts after 1 s.
xdotool mousemove $((X + 640)) $((Y + 632)) click 1
sleep 1.5
# A "3" in three strokes over the template, then a stroke that leaves the window to the left and
# comes back while the button is still held.
drag 576 167 595 144 621 130 651 127 678 135 698 154 704 183 697 211 680 234
drag 680 234 658 249 632 258 658 267 682 281 699 302 709 327
drag 709 327 710 355 701 380 681 402 655 413 626 415 599 407 577 390 569 376
drag 420 533 300 533 150 533 -40 533 -80 533 150 497 300 497
sleep 0.3
if [ -n "${TT_WINDOW_SHOT:-}" ] && command -v xwd >/dev/null && command -v python3 >/dev/null; then
  xwd -id "$window" -silent | python3 "$(dirname "$0")/xwd_to_png.py" >"$TT_WINDOW_SHOT"
fi
# The next-template arrow (design (1788, 948)) leaves the traced "3"; its cover lifts after 1 s, a
# line goes on the "4", and the window is ended at once by SIGTERM, as at logout: the drawing
# being made and the one still on screen are both kept.
xdotool mousemove $((X + 1192)) $((Y + 632)) click 1
sleep 1.5
drag 600 250 650 300 700 350
kill -TERM "$app"
wait "$app"
status=$?
kept=$(ls "$work/drawings" 2>/dev/null | grep -c '^tumbletally-.*\.png$')
[ "$kept" -eq 2 ] || { echo "FAILED: the template left and the one on screen at SIGTERM made $kept drawings, not 2"; failures=1; }
grep -q '"ev":"progress","kind":"traced","number":4' "$work/tracing.jsonl" ||
  { echo "FAILED: the template on screen at SIGTERM was not counted traced"; failures=1; }
lines=$(grep -c '"ev":"object.create","object":"LineTemplate"' "$work/tracing.jsonl")
[ "$lines" -eq 5 ] || { echo "FAILED: the five drags made $lines lines, not 5 (one each; none from coming back)"; failures=1; }
grep -q '"ev":"picture","object":"TracingTemplate","picture":"trace_3"' "$work/tracing.jsonl" ||
  { echo "FAILED: the click on the button of 3 did not show its template"; failures=1; }
[ "$status" -eq 0 ] || { echo "FAILED: the tracing window ended with $status"; cat "$work/stderr"; failures=1; }
[ "$failures" -eq 0 ] && echo "ok: the window opened, drew the menu, took the click, drew the drags on the tracing screen and kept them"
exit "$failures"
