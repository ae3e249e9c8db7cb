#!/usr/bin/env bash
# The window's start always says what is wrong and never hangs: no display, or one that does not
# answer, is named; damaged content is one line on stderr and a plain message in the window; a sound
# server that is not there is named; configuration files that are FIFOs do not hold the start; with
# no home folder the log says that drawings cannot be kept.
set -uo pipefail

bin=$1
content=$2
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xwd >/dev/null; then
  echo "skipped: Xvfb, xdotool and xwd are needed"
  exit 77
fi
work=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/checks.sh
source "$here/../../tools/checks.sh"
source "$here/../../tools/desktop.sh"
app=""
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export ASAN_OPTIONS=detect_leaks=0

# No display at all, and a display named that does not answer: the message names what is missing,
# and not another variable; exit 2 at once.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR= timeout 20 "$bin" --content "$content" \
  --prefs "$work/a.sqlite3" > /dev/null 2> "$work/none.err"
status=$?
check "with no display it exits 2 (status $status)" test "$status" -eq 2
check "and names DISPLAY and WAYLAND_DISPLAY" bash -c "grep -q 'DISPLAY' '$work/none.err' && grep -q 'WAYLAND_DISPLAY' '$work/none.err'"
check "and speaks of no other variable" bash -c "! grep -q 'XDG_RUNTIME_DIR' '$work/none.err'"
for n in $(seq 240 299); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n" XDG_RUNTIME_DIR= timeout 20 "$bin" --content "$content" \
  --prefs "$work/a.sqlite3" > /dev/null 2> "$work/gone.err"
status=$?
check "with a display that does not answer it exits 2 (status $status)" test "$status" -eq 2
check "and names the display :$n and DISPLAY" bash -c "grep -q ':$n' '$work/gone.err' && grep -q 'DISPLAY' '$work/gone.err'"
check "and speaks of no other variable" bash -c "! grep -q 'XDG_RUNTIME_DIR' '$work/gone.err'"
check "and no store was made" test ! -e "$work/a.sqlite3"

start_display 200 239 1280x720x24 || exit 1

# `window NAME ARGS...`: starts the app in the window with its trace in $work/NAME.jsonl and its
# standard error in $work/NAME.err; sets app.
window() {
  local name=$1
  shift
  "$bin" --prefs "$work/$name.sqlite3" --trace "$work/$name.jsonl" "$@" 2> "$work/$name.err" &
  app=$!
}
# Waits up to 15 s for a line of the app's trace; false when it never comes.
trace_has() { for _ in $(seq 150); do grep -q "$2" "$work/$1.jsonl" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
# The app's window, waited for up to 15 s; empty when none appeared.
find_window() {
  local id=""
  for _ in $(seq 150); do
    id=$(xdotool search --pid "$app" --name '^Tumbletally' 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# Ends the app with SIGTERM, or, failing that within 10 s, with SIGKILL; its exit status.
end_app() {
  kill -TERM "$app" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    echo "FAILED: the app did not end within 10 s of SIGTERM"
    failures=$((failures + 1))
    kill -KILL "$app"
  fi
  wait "$app"
  local status=$?
  app=""
  return "$status"
}

# Damaged content, found while the window opens (a screen, a picture cut short) or before it (the
# settings): the parent gets the reason in one line on stderr, and the window shows a plain message
# until it is closed.
for damage in scenes/Counting.json pictures/menu_background.png settings.json; do
  rm -rf "$work/content"
  cp -R "$content" "$work/content"
  if [ "${damage##*.}" = png ]; then
    head -c "$(( $(stat -c %s "$content/$damage") / 2 ))" "$content/$damage" > "$work/content/$damage"
  else
    printf '{"objects": [' > "$work/content/$damage"
  fi
  name=damaged-$(basename "$damage" .json)
  SDL_AUDIODRIVER=dummy window "$name" --content "$work/content"
  id=$(find_window)
  check "with a damaged $damage a window still opens" test -n "$id"
  if [ -n "$id" ]; then
    sleep 1
    xwd -id "$id" -silent | python3 "$here/xwd_to_png.py" > "$work/$name.png"
    check "and shows a message in it" python3 - "$work/$name.png" <<'PY'
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
pos, idat, width, height = 8, b'', 0, 0
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR': width, height = struct.unpack('>II', body[:8])
    if kind == b'IDAT': idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = 1 + width * 3
dark = light = 0
for y in range(0, height, 2):
    row = raw[y * stride + 1:(y + 1) * stride]
    for x in range(0, width * 3, 6):
        level = sum(row[x:x + 3])
        if level < 200: dark += 1
        elif level > 600: light += 1
# Text: dark strokes on a light ground, neither of them all of the window.
sys.exit(0 if dark > 200 and light > dark * 5 else 1)
PY
  fi
  sleep 1
  check "and it is still open after a while" kill -0 "$app"
  end_app
  status=$?
  check "closed, it exits 2 (status $status)" test "$status" -eq 2
  check "the reason is one line on stderr, naming $damage" \
    bash -c "[ \$(grep -c . '$work/$name.err') -eq 1 ] && grep -q '^tumbletally: .*$(basename "$damage")' '$work/$name.err'"
  check "and nothing touched the store" test ! -e "$work/$name.sqlite3"
done

# No sound server where PULSE_SERVER says: the log names the server and where it was looked for,
# and the window runs silent.
PULSE_SERVER="unix:$work/no-server" window nosound --content "$content" --scene Counting
check "with no sound server the window still starts" trace_has nosound '"ev":"scene"'
end_app
check "and one line names the sound server and where it was looked for" \
  grep -q "sound server.*unix:$work/no-server" "$work/nosound.err"

# Configuration files that are FIFOs (user-dirs.dirs, the sound server's client.conf and cookie,
# ALSA's .asoundrc) would block a reader for ever: the window starts all the same, and ends.
mkdir -p "$work/home/.config/pulse"
mkfifo "$work/home/.config/user-dirs.dirs" "$work/home/.config/pulse/client.conf" "$work/home/.config/pulse/cookie" \
  "$work/home/.asoundrc"
HOME="$work/home" XDG_CONFIG_HOME= PULSE_SERVER="unix:$work/no-server" window fifos --content "$content"
check "FIFOs for configuration files do not hold the start" trace_has fifos '"ev":"scene"'
end_app

# With no home folder there is no place for drawings: the log says so once, and the window starts.
env -u HOME -u XDG_PICTURES_DIR -u XDG_DATA_HOME -u XDG_CONFIG_HOME SDL_AUDIODRIVER=dummy "$bin" --content "$content" \
  --prefs "$work/nohome.sqlite3" --trace "$work/nohome.jsonl" 2> "$work/nohome.err" &
app=$!
check "with no HOME the window still starts" trace_has nohome '"ev":"scene"'
end_app
check "and one line says that drawings cannot be kept, and why" \
  bash -c "[ \$(grep -c 'drawings cannot be kept.*HOME' '$work/nohome.err') -eq 1 ]"

# A pictures folder that cannot be made (a file stands in its way): one line says so at the start.
printf 'a file' > "$work/a-file"
XDG_PICTURES_DIR="$work/a-file" SDL_AUDIODRIVER=dummy window unmade --content "$content"
check "with a pictures folder that cannot be made the window still starts" trace_has unmade '"ev":"scene"'
end_app
check "and one line says that drawings cannot be kept there, and why" \
  bash -c "[ \$(grep -c 'drawings cannot be kept now: cannot make the folder $work/a-file/Tumbletally' '$work/unmade.err') -eq 1 ]"

echo "$failures failed"
[ "$failures" -eq 0 ]
