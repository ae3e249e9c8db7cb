#!/usr/bin/env bash
# Measures the app's start, warm: bench/start_time.sh PROBE BINARY CONTENT [RUNS]
#
# PROBE is build/release/bench/start_probe. Under Xvfb (1280 x 800, the dummy sound driver, a store
# with the parents' welcome dismissed) it times RUNS window starts from exec to the window mapped and
# to the menu's first whole frame, then RUNS headless runs of `frames 1` from exec to exit, and
# prints the medians. Runs are half a second apart: a window started just as the last one closes
# waits on the X server. The goals are a first frame within 100 ms and `frames 1` within 40 ms; the
# exit status is 1 when a median is above its goal, 2 when the measurement could not be made.
set -uo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 PROBE BINARY CONTENT [RUNS]" >&2
    exit 2
fi
probe=$1
binary=$2
content=$3
runs=${4:-15}
frame_goal_ms=100
headless_goal_ms=40

for program in "$probe" "$binary"; do
    if [ ! -x "$program" ]; then
        echo "$0: $program is not an executable program" >&2
        exit 2
    fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$0: Xvfb is not installed (Debian package xvfb)" >&2
    exit 2
fi

work=$(mktemp -d)
source "$(dirname "$0")/../tools/desktop.sh"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM


# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_display 90 140 1280x800x24 || exit 2
xvfb_pid=$xvfb
display=$DISPLAY
prefs="$work/prefs.sqlite3"
echo "tap @MainMenuUIMngr.WelcomeParentsStart" |
    "$binary" --headless --content "$content" --prefs "$prefs" >/dev/null || { echo "$0: the app did not start headless" >&2; exit 2; }
printf 'frames 1\nquit\n' >"$work/frames1.txt"

# One start of each first, to warm the caches.
DISPLAY=$display SDL_AUDIODRIVER=dummy "$probe" window "$binary" --content "$content" --prefs "$prefs" >/dev/null 2>&1
"$probe" run "$binary" --headless --content "$content" --prefs "$prefs" <"$work/frames1.txt" >/dev/null
for _ in $(seq "$runs"); do
    sleep 0.5
    line=$(DISPLAY=$display SDL_AUDIODRIVER=dummy "$probe" window "$binary" --content "$content" --prefs "$prefs" 2>"$work/probe.err") ||
        { echo "$0: no first frame:" >&2; cat "$work/probe.err" >&2; exit 2; }
    echo "$line" | sed -n 's/.*mapped_ms=\([0-9.]*\).*/\1/p' >>"$work/mapped"
    echo "$line" | sed -n 's/.*frame_ms=\([0-9.]*\).*/\1/p' >>"$work/frame"
done
for _ in $(seq "$runs"); do
    line=$("$probe" run "$binary" --headless --content "$content" --prefs "$prefs" <"$work/frames1.txt" 2>/dev/null)
    case "$line" in *status=0*) ;; *) echo "$0: the headless run failed: $line" >&2; exit 2 ;; esac
    echo "$line" | sed -n 's/.*run_ms=\([0-9.]*\).*/\1/p' >>"$work/headless"
    sleep 0.1
done

mapped=$(median <"$work/mapped")
frame=$(median <"$work/frame")
headless=$(median <"$work/headless")
echo "exec -> window mapped: median $mapped ms of $runs"
echo "exec -> first whole frame of the menu: median $frame ms (goal: within $frame_goal_ms ms)"
echo "headless frames 1, exec -> exit: median $headless ms (goal: within $headless_goal_ms ms)"
awk -v f="$frame" -v h="$headless" -v fg="$frame_goal_ms" -v hg="$headless_goal_ms" 'BEGIN { exit !(f <= fg && h <= hg) }'
