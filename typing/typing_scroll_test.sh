#!/usr/bin/env bash
# The typing board as a child types on: a long text scrolls up, three lines shown at a time.
# typing_scroll_test.sh BINARY CONTENT_DIR [OUT_DIR]: with OUT_DIR, the pictures before and
# after the scrolling are kept there as Type-typed.png and Type-scrolled.png.
set -uo pipefail

bin=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${3:-$work}
mkdir -p "$out"
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"

# Keys as the board's buttons: digits by their key, "e" for enter.
keys() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [ "$c" = e ]; then echo "tap EnterKey"; else echo "tap Key$c"; fi
  done
}
{
  echo "wait 2.5"
  keys "1234567e89e"
  echo "wait 0.5"
  echo "screenshot $out/Type-typed.png"
  echo "dump ShownText"
  # Short lines, then a long run without enter that wraps over several lines.
  keys "e321e45e"
  for round in 1 2 3 4 5 6 7; do keys "1234567890"; done
  echo "wait 0.5"
  echo "screenshot $out/Type-scrolled.png"
  echo "dump ShownText"
  echo "dump TypeMngr"
  echo "quit"
} >"$work/script"
"$bin" --headless --content "$content" --scene Type --prefs "$work/p.sqlite3" --seed 1 --script "$work/script" >"$work/answers"
check "every command answered ok" test -z "$(grep -v '^ok' "$work/answers")"

shown_before=$(grep '"name":"ShownText"' "$work/answers" | sed -n 1p | sed 's/.*"text":"\([^"]*\)".*/\1/')
shown_after=$(grep '"name":"ShownText"' "$work/answers" | sed -n 2p | sed 's/.*"text":"\([^"]*\)".*/\1/')
board=$(grep '"name":"TypeMngr"' "$work/answers")
echo "shown before: $shown_before"
echo "shown after:  $shown_after"
check "three short lines are shown whole" test "$shown_before" = '1234567\n89\n_'
word=$(sed 's/.*"word":"\([^"]*\)".*/\1/' <<<"$board")
run=$(printf '1234567890%.0s' 1 2 3 4 5 6 7)
check "the typed text holds all of it" test "$word" = "1234567\\n89\\n\\n321\\n45\\n${run}_"
lines=$(sed 's/.*"lineCount":\([0-9]*\).*/\1/' <<<"$board")
check "the long run wrapped over several lines ($lines lines in all)" test "${lines:-0}" -ge 9
# The last three laid-out lines all belong to the long run: the shown text starts inside it.
check "the shown text is the end of the typed text" test "${word%"$shown_after"}" != "$word"
starts_inside_run() { [[ $shown_after != *'\n'* ]] && [ ${#shown_after} -lt ${#run} ]; }
check "the shown text starts at a wrapped line, inside the run" starts_inside_run

check "the picture changed as the text scrolled" bash -c "! cmp -s '$out/Type-typed.png' '$out/Type-scrolled.png'"

[ $failures -eq 0 ]
