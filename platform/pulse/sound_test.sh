#!/usr/bin/env bash
# The window's sound through a sound server of its own (a null sink, read back from its monitor):
# the app plays on its own stream, its song flows without a gap, and each click on the typing
# board's clear key is heard within 60 ms, though a fifth of a second of sound is
# queued ahead (the sound is mixed again over the queue on a tap).
set -uo pipefail

bin=$1
content=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool pulseaudio parec pactl python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is needed"
    exit 77
  fi
done
source "$here/../../tools/checks.sh"
source "$here/../../tools/desktop.sh"
work=$(mktemp -d)
app=""
server=""
xvfb=""
cleanup() { kill $app "$server" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
start_display 200 249 1280x800x24
start_sound_server "$work/pa"
unset SDL_AUDIODRIVER

printf 'tap @MainMenuUIMngr.WelcomeParentsStart\nquit\n' |
  ASAN_OPTIONS=detect_leaks=0 "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" >/dev/null
ASAN_OPTIONS=detect_leaks=0 "$bin" --content "$content" --prefs "$work/p.sqlite3" --scene Type \
  --trace "$work/trace.jsonl" 2>"$work/stderr" &
app=$!
for _ in $(seq 200); do grep -q '"ev":"scene"' "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
window=$(xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 1

check "the app plays on a stream of its own" grep -q 'application.name = "Tumbletally"' <(pactl list sink-inputs)

# Four seconds of the song, read back: loud enough, and no hole of 10 ms or more in it.
timeout 4 parec -d nullsink.monitor --raw --format=s16le --rate=48000 --channels=1 >"$work/song.raw"
song_flows() {
  python3 - "$work/song.raw" <<'EOF'
import array, sys
a = array.array('h')
a.frombytes(open(sys.argv[1], 'rb').read())
a = a[:len(a) - 4800]  # the last blocks may be cut off by the stop
start = next(i for i, v in enumerate(a) if abs(v) > 300)
run = longest = 0
for v in a[start:]:
    run = run + 1 if abs(v) < 2 else 0
    longest = max(longest, run)
rms = (sum(v * v for v in a[start:]) / max(1, len(a) - start)) ** 0.5
print("song: %.1f s from its first sound, RMS %.0f, longest near-silence %.1f ms" % ((len(a) - start) / 48000, rms, longest / 48))
sys.exit(0 if rms > 300 and longest < 480 and len(a) - start > 96000 else 1)
EOF
}
check "the song flows without a gap" song_flows

# The music switch off, then the delete key's click, six times. The window of 1280 x 800 shows
# the design space 1920 x 1200 at two thirds: design (x, y) lies at (2x/3, 2(y + 60)/3), the switch
# (1788, 72) at (1192, 88) and the delete key (1676, 680) at (1117, 493).
xdotool mousemove $((X + 1192)) $((Y + 88)) click 1
sleep 1
taps=$(python3 "$here/tap_to_sound.py" $((X + 1117)) $((Y + 493)) 6)
echo "$taps"
heard_soon() {
  read -r _ clicks _ heard _ median _ <<<"$taps"
  [ "$clicks" = 6 ] && [ "$heard" = 6 ] && awk -v m="$median" 'BEGIN { exit !(m < 60) }'
}
check "every click is heard within 60 ms" heard_soon
check "the app is still running" kill -0 "$app"
kill "$app"
wait "$app" 2>/dev/null
app=""
check "no memory error" bash -c "! grep -q 'AddressSanitizer' '$work/stderr'"
[ "$failures" = 0 ] || { cat "$work/stderr"; exit 1; }
