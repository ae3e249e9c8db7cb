#!/usr/bin/env bash
# The program as tests outside this repository drive it: flags, answers, launches and kill -9.
set -uo pipefail

bin=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() { "$bin" --headless --content "$content" "$@"; }

# Every command gets exactly one answer line; blank lines and comments get none.
script=$'wait 0.5\nframes 3\n\n# a comment\ntap MusicButton\npress 10,10\nmove 20,20\nrelease\ndrag 10,10 30,30 0.2\ndump\ndump MusicButton\nprefs\nscreenshot '"$work"$'/x.png\nnonsense\ntap NoSuchThing\nquit\nwait 1'
answers=$(printf '%s\n' "$script" | run --prefs "$work/a.sqlite3" --script -)
check "one answer per command, none after quit" test "$(printf '%s\n' "$answers" | wc -l)" -eq 14
check "answers are ok or error lines" test -z "$(printf '%s\n' "$answers" | grep -Ev '^(ok|ok \{.*\}|error .+)$')"
check "an unknown command is an error" grep -q '^error unknown command' <<<"$answers"

# Bad flags and a missing content folder exit 2 and create no store.
"$bin" --headless --bogus --prefs "$work/b.sqlite3" </dev/null 2>/dev/null
check "a bad flag exits 2" test $? -eq 2
"$bin" --headless --content "$work/nowhere" --prefs "$work/b.sqlite3" </dev/null 2>/dev/null
check "a missing content folder exits 2" test $? -eq 2
"$bin" --headless --content "$content" --seed x --prefs "$work/b.sqlite3" </dev/null 2>/dev/null
check "a bad value exits 2" test $? -eq 2
check "no store was created" test ! -e "$work/b.sqlite3"
check "--help lists every flag" bash -c "'$bin' --help | grep -c -- '--' | awk '{exit !(\$1 >= 15)}'"

# Five launches on one fresh store.
for i in 1 2 3 4 5; do echo "wait 0.2" | run --prefs "$work/c.sqlite3" >/dev/null; done
prefs=$("$bin" --print-prefs --prefs "$work/c.sqlite3")
check "five launches count five" grep -q '"SessionCount":5' <<<"$prefs"
check "music is on by default" grep -q '"MusicPref":1' <<<"$prefs"

# The switch pauses and plays the menu's song and stores its choice; off stays off at the next launch.
# The parents' welcome panel covers the menu at the first launch: start dismisses it.
welcome='tap @MainMenuUIMngr.WelcomeParentsStart'
trace=$(printf 'wait 0.5\n%s\ntap MusicButton\nprefs\ntap MusicButton\nprefs\ntap MusicButton\n' "$welcome" |
  run --prefs "$work/d.sqlite3" --trace - --clock 2023-12-30T00:00:00Z)
check "ThemeSong plays at the menu's start" grep -q '"ev":"song","name":"ThemeSong","op":"play"' <<<"$trace"
check "the switch pauses it" grep -q '"ev":"song","name":"ThemeSong","op":"pause"' <<<"$trace"
check "the switch stores 0 then 1" grep -q '"MusicPref":0' <<<"$trace"
check "the review time lies two days ahead" grep -q '"lastReviewTime":"-8584975396854775808"' <<<"$trace"
relaunch=$(echo "wait 2" | run --prefs "$work/d.sqlite3" --trace -)
check "with music off a relaunch plays no song" test -z "$(grep '"ev":"song"' <<<"$relaunch")"

# A preference written one frame before kill -9 is kept.
fifo="$work/fifo"
mkfifo "$fifo"
run --prefs "$work/e.sqlite3" --script "$fifo" > "$work/e.out" &
pid=$!
exec 3>"$fifo"
printf 'wait 0.5\n%s\ntap MusicButton\nframes 1\n' "$welcome" >&3
for _ in $(seq 100); do [ "$(wc -l < "$work/e.out")" -ge 4 ] && break; sleep 0.05; done
kill -9 "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
check "the write before kill -9 is kept" grep -q '"MusicPref":0' <<<"$("$bin" --print-prefs --prefs "$work/e.sqlite3")"

# A store replaced by garbage is set aside, said once, and a fresh one used.
head -c 4096 /dev/urandom > "$work/f.sqlite3"
cp "$work/f.sqlite3" "$work/f.original"
echo "prefs" | run --prefs "$work/f.sqlite3" > "$work/f.out" 2> "$work/f.err"
check "a damaged store does not stop the app" grep -q '^ok {' "$work/f.out"
check "the damaged store is kept aside, unchanged" cmp -s "$work/f.original" "$(ls "$work"/f.sqlite3.damaged-* | head -1)"
check "one log line says so" test "$(grep -c 'damaged' "$work/f.err")" -eq 1

# A broken screen file: one line naming the file and the key, exit 2, and no store.
cp -r "$content" "$work/content"
sed -i 's/"MusicOnOff.MusicSwitch"/"MusicOnOff.Fly"/' "$work/content/scenes/MainMenu.json"
"$bin" --headless --content "$work/content" --prefs "$work/g.sqlite3" </dev/null 2> "$work/g.err"
status=$?
check "a broken screen file exits 2" test "$status" -eq 2
check "its message is one line naming the file and key" \
  bash -c "[ \$(wc -l < '$work/g.err') -eq 1 ] && grep -q 'MainMenu.json.*button\[0\].action.*Fly' '$work/g.err'"
check "and no store is made" test ! -e "$work/g.sqlite3"

# A number quiz round through --audio-out: the intro, the question, a right answer and the
# next question over the song, and not one sample at full scale (the mix has a ceiling).
answer=$(printf 'wait 6\ndump QuizMngr\nquit\n' | run --scene Quiz1 --seed 5 --prefs "$work/h.sqlite3" |
  grep -o '"letterOrderInOptions":[0-9]' | cut -d: -f2)
printf 'wait 6\ntap @Quiz1Mngr.CheckOption%s\nwait 5\nquit\n' "$answer" |
  run --scene Quiz1 --seed 5 --prefs "$work/i.sqlite3" --audio-out "$work/round.wav" >/dev/null
peak=$(sox "$work/round.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { max = $3 } /Minimum amplitude/ { min = -$3 } END { print (max > min ? max : min) }')
check "a quiz round is heard (peak $peak)" awk -v p="$peak" 'BEGIN { exit !(p > 0.3) }'
check "a quiz round never reaches full scale (peak $peak)" awk -v p="$peak" 'BEGIN { exit !(p < 0.95) }'

echo "$failures failed"
[ "$failures" -eq 0 ]
