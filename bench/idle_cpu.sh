#!/usr/bin/env bash
# Measures the CPU the app's real window uses on a still screen under Xvfb: bench/idle_cpu.sh BINARY [ARGS...]
#
# Starts Xvfb on a free display, runs BINARY there with a fresh preference store (and any
# further arguments, e.g. --scene NAME), lets it start for 3 s, then reads the process's
# user and system time from /proc over 10 s. The target is under 2% of one core; the exit
# status is 1 when the app uses more, 2 when the measurement could not be made.
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BINARY [ARGS...]" >&2
    exit 2
fi
binary=$1
shift
startup_seconds=3
sample_seconds=10
target_percent=2

if [ ! -x "$binary" ]; then
    echo "$0: $binary is not an executable program" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$0: Xvfb is not installed (Debian package xvfb)" >&2
    exit 2
fi

work=$(mktemp -d)
source "$(dirname "$0")/../tools/desktop.sh"
xvfb_pid=""
app_pid=""
sleep_pid=""
# Ends the app and the X server this script started, whatever way it exits.
cleanup() {
    local pid
    for pid in "$sleep_pid" "$app_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM


# Prints the process's user plus system time in clock ticks (all its threads).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The command name may hold spaces and parentheses: the fields after it start after the last ')'.
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    # After the name, field 1 is the state; utime and stime are fields 12 and 13.
    echo $((fields[11] + fields[12]))
}

now_ns() { date +%s%N; }

# Sleeps in the background, so a signal ends the script at once instead of after the sleep.
pause() {
    sleep "$1" &
    sleep_pid=$!
    wait "$sleep_pid"
    sleep_pid=""
}

start_display 90 140 "${TT_XVFB_SCREEN:-1920x1080x24}" || exit 2
xvfb_pid=$xvfb
display=$DISPLAY
DISPLAY=$display SDL_AUDIODRIVER=dummy "$binary" --prefs "$work/prefs.sqlite3" "$@" \
    >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!

pause "$startup_seconds"
if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    echo "$0: $binary ended during start-up (status $?):" >&2
    tail -n 20 "$work/app.err" >&2
    app_pid=""
    exit 2
fi

ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks "$app_pid")
start_ns=$(now_ns)
pause "$sample_seconds"
end_ticks=$(cpu_ticks "$app_pid")
end_ns=$(now_ns)
if [ -z "$start_ticks" ] || [ -z "$end_ticks" ]; then
    echo "$0: $binary ended while it was being measured:" >&2
    tail -n 20 "$work/app.err" >&2
    exit 2
fi

# Per mille of one core, so the percentage keeps one decimal in integer arithmetic.
used_ns=$(( (end_ticks - start_ticks) * 1000000000 / ticks_per_second ))
per_mille=$(( (used_ns * 1000 + (end_ns - start_ns) / 2) / (end_ns - start_ns) ))
echo "idle CPU: $((per_mille / 10)).$((per_mille % 10))% of one core (target: under ${target_percent}%)"
[ "$per_mille" -lt $((target_percent * 10)) ]
