#!/usr/bin/env bash
# The app's end counts as leaving the screen, however it comes: the end of the commands, quit, or a
# signal to end (SIGTERM at logout or shutdown, SIGHUP). A drawing on the tracing screen is kept,
# with its trace event and its count, before the program ends.
set -uo pipefail

bin=$(realpath "$1")
content=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"
draw=$'wait 4\ndrag 900,300 1000,500 0.3\n'

# One run per way to end; "TERM" and "HUP" send the signal while the app waits for its next command.
for end in input quit TERM HUP; do
  dir="$work/$end"
  mkdir "$dir"
  if [ "$end" = input ] || [ "$end" = quit ]; then
    extra=""
    [ "$end" = quit ] && extra=$'quit\nwait 1\n'
    printf '%s%s' "$draw" "$extra" | "$bin" --headless --content "$content" --prefs "$dir/p.sqlite3" --scene Tracing \
      --trace "$dir/trace.jsonl" > "$dir/answers" 2> "$dir/stderr"
    status=$?
  else
    # The commands come through a FIFO that this script holds open, so the app waits for more.
    mkfifo "$dir/commands"
    "$bin" --headless --content "$content" --prefs "$dir/p.sqlite3" --scene Tracing \
      --trace "$dir/trace.jsonl" < "$dir/commands" > "$dir/answers" 2> "$dir/stderr" &
    app=$!
    exec 4> "$dir/commands"
    printf '%s' "$draw" >&4
    for _ in $(seq 100); do [ "$(wc -l < "$dir/answers")" -ge 2 ] && break; sleep 0.1; done
    kill "-$end" "$app"
    wait "$app"
    status=$?
    exec 4>&-
  fi
  kept=$(ls "$dir/drawings" 2>/dev/null | grep -c '^tumbletally-.*\.png$')
  check "the end by $end keeps the drawing on screen (status $status, $kept kept)" test "$kept" -eq 1 -a "$status" -eq 0
  check "its trace event is written" grep -q '"ev":"drawing".*"op":"saved"' "$dir/trace.jsonl"
  check "its count is kept" grep -q '"1":{"heard":0,"asked":0,"first_try":0,"after_miss":0,"traced":1}' \
    <<<"$("$bin" --print-progress --prefs "$dir/p.sqlite3")"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
