#!/usr/bin/env bash
# The back key in the real window under Xvfb: Escape on an activity goes home as the home button
# does (its click, the menu), and on the menu it leaves full screen; a second Escape on the menu,
# out of full screen, does nothing. Full screen needs a window manager: without
# matchbox-window-manager only the way home is checked.
set -uo pipefail

bin=$1
content=$2
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb and xdotool are needed"
  exit 77
fi
work=$(mktemp -d)
source "$(dirname "$0")/../../tools/desktop.sh"
source "$(dirname "$0")/../../tools/checks.sh"
start_display 200 249 1920x1080x24
app="" wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if command -v matchbox-window-manager >/dev/null; then
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi

# The parents' welcome is dismissed once, so that the menu is the child's.
echo "tap @MainMenuUIMngr.WelcomeParentsStart" | "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" >/dev/null

ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$bin" --content "$content" --prefs "$work/p.sqlite3" \
  --fullscreen --scene Quiz1 --trace "$work/trace.jsonl" 2>"$work/stderr" &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tumbletally$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAILED: no window appeared"; cat "$work/stderr"; exit 1; }
for _ in $(seq 150); do grep -q '"ev":"scene","name":"Quiz1"' "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
# The window's size and whether it is full screen, as "WxH" or "WxH FULLSCREEN".
size() {
  echo $(xdotool getwindowgeometry "$window" | sed -n "s/.*Geometry: //p") \
    $(xprop -id "$window" _NET_WM_STATE | grep -o FULLSCREEN)
}
full=$(size)

xdotool key --window "$window" Escape
for _ in $(seq 50); do grep -q '"ev":"scene","name":"MainMenu"' "$work/trace.jsonl" && break; sleep 0.1; done
sleep 0.5
check "Escape on the quiz goes to the menu" grep -q '"ev":"scene","name":"MainMenu"' "$work/trace.jsonl"
check "with the home button's click" grep -q '"ev":"sound","index":[0-9]*,"name":"Click"' "$work/trace.jsonl"
if [ -n "$wm" ]; then
  check "the window was full screen on the quiz ($full)" test "$full" = "1920x1080 FULLSCREEN"
  check "the window is still full screen on the menu ($(size), full screen $full)" test "$(size)" = "$full"

  xdotool key --window "$window" Escape
  for _ in $(seq 50); do [ "$(size)" != "$full" ] && break; sleep 0.1; done
  windowed=$(size)
  check "Escape on the menu leaves full screen ($full, then $windowed)" test "$windowed" != "$full"
  check "and stays on the menu" test "$(grep -c '"ev":"scene"' "$work/trace.jsonl")" -eq 2

  xdotool key --window "$window" Escape
  sleep 0.5
  check "Escape on the menu out of full screen changes nothing ($(size))" test "$(size)" = "$windowed"
  check "and opens no screen" test "$(grep -c '"ev":"scene"' "$work/trace.jsonl")" -eq 2
else
  echo "skipped: leaving full screen needs matchbox-window-manager"
fi

kill -TERM "$app"
wait "$app"
status=$?
app=""
check "the program ended cleanly (status $status)" test "$status" -eq 0
[ "$failures" -eq 0 ] || { cat "$work/stderr"; exit 1; }
