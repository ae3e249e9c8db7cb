#!/usr/bin/env bash
# The screen at display shapes from 4:3 to 21:9: a screenshot the display's size with the
# background to every edge, the home button in its corner, and a tap by name still reaching it.
set -uo pipefail

bin=$(realpath "$1")
content=$(realpath "$2")
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$here/../tools/checks.sh"
# The colour behind everything (SceneDrawer's backdrop), where no picture reaches.
backdrop=227,245,255

# Each shape, and where the home button's centre is then in design pixels: 140 from the
# top-left corner of the part of the design space that the display shows.
while read -r size home; do
  printf 'wait 6\nscreenshot %s\ndump HomeButton\ntap HomeButton\nwait 1\nquit\n' "$work/$size.png" |
    "$bin" --headless --content "$content" --scene Quiz1 --size "$size" --prefs "$work/$size.sqlite3" --seed 1 \
      --trace "$work/$size.trace" > "$work/$size.out" 2> "$work/$size.err"
  check "$size: every command answered ok" test -z "$(grep -v '^ok' "$work/$size.out")"
  check "$size: the screenshot is ${size/x/ by } with the background to every edge" \
    perl "$here/png_edges.pl" "$work/$size.png" "${size%x*}" "${size#*x}" "$backdrop"
  check "$size: the home button sits in the top-left corner, at $home" \
    grep -q "\"name\":\"HomeButton\".*\"position\":\[$home," "$work/$size.out"
  check "$size: a tap on the home button by name goes to the menu" \
    grep -q '"ev":"scene","name":"MainMenu"' "$work/$size.trace"
done <<'SHAPES'
1024x768 140.0,-40.0
1920x1080 140.0,140.0
2340x1080 -70.0,140.0
2520x1080 -160.0,140.0
SHAPES

# A display that the flags allow but whose picture would take the machine's memory is refused.
answer=$(printf 'screenshot %s\nquit\n' "$work/huge.png" |
  "$bin" --headless --content "$content" --size 20000x10000 --prefs "$work/huge.sqlite3" 2>/dev/null | head -1)
check "a 20000x10000 screenshot is an error answer, and no file" bash -c "grep -q '^error .*too large' <<<'$answer' && [ ! -e '$work/huge.png' ]"

[ "$failures" -eq 0 ]
