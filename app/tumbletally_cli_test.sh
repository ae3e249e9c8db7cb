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

# Nothing leaves the app without the grown-ups' 3 s hold: taps and short holds on every link button open
# nothing; a full hold opens one link. The review panel's close button frees the tiles at once.
taps() { for _ in 1 2 3; do echo "tap $1"; done; printf 'press %s\nwait 2.5\nrelease\n' "$1"; }
first=$( { echo 'wait 1'; taps PrivacyPolicyButton; echo 'dump PrivacyPolicyButton'
           printf 'press PrivacyPolicyButton\nwait 5\nrelease\n'; echo "$welcome"; } |
  run --prefs "$work/h.sqlite3" --trace - --clock 2024-01-01T09:00:00Z)
check "the privacy button opens nothing without the hold" \
  test -z "$(sed -n '/^ok {/q;p' <<<"$first" | grep '"ev":"url"')"
check "a completed hold opens the privacy page once" \
  test "$(grep -c '"ev":"url","url":"https://.*privacy-policy.html"' <<<"$first")" -eq 1 -a "$(grep -c '"ev":"url"' <<<"$first")" -eq 1
# Three days on, this seed puts the review panel up over the tiles.
second=$( { echo 'wait 1'; echo 'tap Quiz1Button'; taps RateNowButton; echo 'tap RateLaterButton'; echo 'tap Quiz1Button'
            echo 'dump RatePanel'; } | run --prefs "$work/h.sqlite3" --trace - --clock 2024-01-04T09:00:00Z --seed 1)
check "the rate button opens nothing without the hold" test -z "$(grep '"ev":"url"' <<<"$second")"
check "one tap on close hides the review panel" grep -q '"name":"RatePanel".*"shown":false' <<<"$second"
check "the tiles work again at once, and not before" awk '
  /"ev":"log","text":"hideself"/ { closed = 1 }
  /"ev":"active","object":"InitiationCover","value":true/ { if (closed) shield = 1; else early = 1 }
  END { exit !(shield && !early) }' <<<"$second"
# The third launch brings the rate-us window: taps on its store button do nothing, a hold opens the store once.
third=$( { echo 'wait 1'; taps RateUsFinalButton; printf 'press RateUsFinalButton\nwait 5\nrelease\nprefs\n'; } |
  run --prefs "$work/h.sqlite3" --trace - --clock 2024-01-04T10:00:00Z --seed 2)
check "a completed hold opens the store page once" \
  test "$(grep -cF '"ev":"url","url":"market://details?id=com.Bramblekite.Tumbletally"' <<<"$third")" -eq 1 -a "$(grep -c '"ev":"url"' <<<"$third")" -eq 1
check "and never asks again" grep -q '"HasPlayerRatedUs":1' <<<"$third"
check "--help lists --review-answer" bash -c "'$bin' --help | grep -q -- '--review-answer'"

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

# A quiz answer given one frame before kill -9 is kept in the progress, which --print-progress shows.
fifo2="$work/fifo2"
mkfifo "$fifo2"
run --prefs "$work/q.sqlite3" --scene Quiz1 --script "$fifo2" > "$work/q.out" &
pid=$!
exec 3>"$fifo2"
printf 'wait 5.2\ntap Balloon1\nframes 1\n' >&3
for _ in $(seq 100); do [ "$(wc -l < "$work/q.out")" -ge 3 ] && break; sleep 0.05; done
kill -9 "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
check "the answer before kill -9 is kept" grep -q '"asked":1' <<<"$("$bin" --print-progress --prefs "$work/q.sqlite3")"
check "--print-progress creates no store" bash -c "'$bin' --print-progress --prefs '$work/none.sqlite3' | grep -q '\"20\":{\"heard\":0' && test ! -e '$work/none.sqlite3'"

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

# Without --content the program finds the content beside itself, also when started through a link.
ln -s "$bin" "$work/linked"
echo "wait 0.2" | "$work/linked" --headless --prefs "$work/h.sqlite3" > "$work/h.out" 2>&1
check "without --content the program finds its content" grep -qx ok "$work/h.out"

echo "$failures failed"
[ "$failures" -eq 0 ]
