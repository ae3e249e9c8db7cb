#!/usr/bin/env bash
# Two whole balloon games played through the program's headless driver, popping in counting order
# by reading each deal with `dump`: the trace must speak 1 to 10 in order in each game, with no
# wrong-answer sound, and show the right bird after the first game and the left one after the second.
set -uo pipefail

bin=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"

coproc APP { "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" --seed 5 --scene Game1 \
  --trace "$work/trace.jsonl" --script - 2>"$work/stderr"; }
answer=""
say() {  # one command, one answer
  echo "$1" >&"${APP[1]}"
  IFS= read -r answer <&"${APP[0]}"
  [[ $answer == ok* ]] || echo "\"$1\" was answered \"$answer\""
}

say "wait 3.2"  # the intro's cover is down
for game in 1 2; do
  say "dump GameMngr"
  deal=$answer
  for k in 1 2 3 4 5 6 7 8 9 10; do
    balloon=$(grep -o "\"baloon[0-9]*NumberInt\":$k[,}]" <<<"$deal" | sed -E 's/"baloon([0-9]+)NumberInt".*/\1/')
    say "tap Balloon$balloon"
    # Each pop blocks input for 1.5 s; the last one waits for the next game, 6 s on.
    if [ "$k" -lt 10 ]; then say "wait 1.6"; else say "wait 6.2"; fi
  done
done
say "quit"
wait "$APP_PID" 2>/dev/null

trace=$work/trace.jsonl
numbers=$(grep '"ev":"sound"' "$trace" | grep -oE '"name":"[0-9]+"' | sed -E 's/.*"([0-9]+)"/\1/' | tr '\n' ' ')
check "each game speaks 1 to 10 in order" test "$numbers" = "1 2 3 4 5 6 7 8 9 10 1 2 3 4 5 6 7 8 9 10 "
check "no tap was wrong" test "$(grep -c '"name":"WrongAnswer' "$trace")" -eq 0
birds=$(grep '"ev":"anim"' "$trace" | grep -oE '"clip":"(Right|Left)Bird"' | tr '\n' ' ')
check "the right bird, then the left" test "$birds" = '"clip":"RightBird" "clip":"LeftBird" '
check "praise after each game" test "$(grep -c '"name":"RightAnswer_NextQuestion' "$trace")" -eq 2
check "nothing asked for is missing" test "$(grep -c '"ev":"sound.missing"\|"ev":"song.missing"' "$trace")" -eq 0
check "the program said nothing on stderr" test ! -s "$work/stderr"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the sounds spoken were: $numbers"
  exit 1
fi
