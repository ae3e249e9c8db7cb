#!/usr/bin/env bash
# --print-progress as careful as --print-prefs: it only reads, refuses what is not a store of this app
# at once and with a non-zero exit, and never prints zeros for progress it could not read.
set -uo pipefail

bin=$(realpath "$1")
content=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"
run() { "$bin" --headless --content "$content" "$@"; }
# The folder's names and bytes, to show that printing changed nothing.
state() { (cd "$1" && ls -la --time-style=+ && find . -maxdepth 1 -type f -exec md5sum {} + | sort); }

# The app's own store, as a run leaves it (WAL mode, no log beside it): printed, and nothing made beside it.
mkdir "$work/own"
printf 'wait 0.2\nquit\n' | run --prefs "$work/own/p.sqlite3" >/dev/null 2>&1
sqlite3 "$work/own/p.sqlite3" "INSERT INTO progress VALUES (4, 'heard', 3)"
before=$(state "$work/own")
"$bin" --print-progress --prefs "$work/own/p.sqlite3" > "$work/own.out" 2> "$work/own.err"
status=$?
check "the app's store is printed" bash -c "[ $status -eq 0 ] && grep -q '\"4\":{\"heard\":3' '$work/own.out'"
check "printing it makes no file beside it and changes none" test "$before" = "$(state "$work/own")"

# No store: the empty progress, and nothing made.
"$bin" --print-progress --prefs "$work/none/p.sqlite3" > "$work/none.out"
check "no store prints no progress and makes nothing" \
  bash -c "[ $? -eq 0 ] && grep -q '\"20\":{\"heard\":0' '$work/none.out' && [ ! -e '$work/none' ]"

# What is not a store of this app: a FIFO (refused at once, not waited on), a folder, garbage, one
# byte, another program's database, the app's store with a progress row it could not have written.
mkdir "$work/bad"
mkfifo "$work/bad/fifo.sqlite3"
mkdir "$work/bad/folder.sqlite3"
head -c 3000 /dev/urandom > "$work/bad/garbage.sqlite3"
printf 'x' > "$work/bad/byte.sqlite3"
sqlite3 "$work/bad/other.sqlite3" "CREATE TABLE progress (id INTEGER PRIMARY KEY, percent REAL); INSERT INTO progress VALUES (1, 0.5)"
cp "$work/own/p.sqlite3" "$work/bad/damaged.sqlite3"
sqlite3 "$work/bad/damaged.sqlite3" "PRAGMA journal_mode = DELETE; INSERT INTO progress VALUES (99, 'heard', 1)" >/dev/null
before=$(state "$work/bad")
for store in fifo folder garbage byte other damaged; do
  started=$(date +%s%N)
  timeout 10 "$bin" --print-progress --prefs "$work/bad/$store.sqlite3" > "$work/bad.out" 2> "$work/bad.err"
  status=$?
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  check "a $store store exits non-zero (status $status) with a message naming it, and prints nothing" \
    bash -c "[ $status -ne 0 ] && [ $status -ne 124 ] && [ ! -s '$work/bad.out' ] && grep -q '$store.sqlite3' '$work/bad.err'"
  check "a $store store is refused at once (${took} ms)" test "$took" -lt 3000
done
check "and nothing in their folder changed" test "$before" = "$(state "$work/bad")"

echo "$failures failed"
[ "$failures" -eq 0 ]
