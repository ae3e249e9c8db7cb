#!/usr/bin/env bash
# The program as tests outside this repository drive it: flags, answers, launches and kill -9.
set -uo pipefail

bin=$(realpath "$1")
content=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"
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

# Nothing leaves the app without the grown-ups' gate, the 3 s hold and its task: taps and short holds on
# every link button open nothing; a full hold asks the task, and the task passed opens one link. The review panel's close button frees the tiles at once.
taps() { for _ in 1 2 3; do echo "tap $1"; done; printf 'press %s\nwait 2.5\nrelease\n' "$1"; }
# The hold asks the gate's task, new each time: a first run on a copy of the store reads the task that
# the same commands and seed bring, and the second taps its numbers in their order.
gate_taps() {
  local prefs=$1 commands=$2
  shift 2
  rm -f "$work"/probe.sqlite3*
  local file
  for file in "$prefs"*; do [ ! -e "$file" ] || cp "$file" "$work/probe.sqlite3${file#"$prefs"}"; done
  { printf '%s\n' "$commands"; echo 'dump GateMngr'; } | run --prefs "$work/probe.sqlite3" "$@" |
    grep '^ok {"name":"GateMngr"' | tail -1 | python3 -c '
import json, sys
task = next(c for c in json.loads(sys.stdin.read()[3:])["components"] if c["type"] == "GateTask")["fields"]
for n in task["order"]:
    print("tap GateTaskButton%d" % (task["shown"].index(n) + 1))'
}
commands=$( { echo 'wait 1'; taps PrivacyPolicyButton; echo 'dump PrivacyPolicyButton'
              printf 'press PrivacyPolicyButton\nwait 5\nrelease\ndump GateTaskPanel\n'; } )
flags=(--trace - --clock 2024-01-01T09:00:00Z --seed 3)
answer=$(gate_taps "$work/h.sqlite3" "$commands" "${flags[@]}")
first=$( { printf '%s\n' "$commands"; echo "$answer"; echo "$welcome"; } | run --prefs "$work/h.sqlite3" "${flags[@]}")
check "the privacy button opens nothing without the hold" \
  test -z "$(sed -n '/^ok {/q;p' <<<"$first" | grep '"ev":"url"')"
check "the hold alone opens nothing: it asks the gate's task" \
  bash -c 'sed -n "/^ok {\"name\":\"GateTaskPanel\"/q;p" | grep -q "\"ev\":\"url\"" && exit 1; exit 0' <<<"$first"
check "the hold asks the task" grep -q '^ok {"name":"GateTaskPanel".*"shown":true' <<<"$first"
check "the task passed opens the privacy page once" \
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
commands=$( { echo 'wait 1'; taps RateUsFinalButton; printf 'press RateUsFinalButton\nwait 5\nrelease\n'; } )
flags=(--trace - --clock 2024-01-04T10:00:00Z --seed 2)
answer=$(gate_taps "$work/h.sqlite3" "$commands" "${flags[@]}")
third=$( { printf '%s\n' "$commands"; echo "$answer"; echo prefs; } | run --prefs "$work/h.sqlite3" "${flags[@]}")
check "the hold and the task passed open the store page once" \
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
for _ in $(seq 600); do [ "$(wc -l < "$work/e.out")" -ge 4 ] && break; sleep 0.05; done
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
# A loaded machine may take a while over the 5 s of play: the kill waits for the third answer.
for _ in $(seq 600); do [ "$(wc -l < "$work/q.out")" -ge 3 ] && break; sleep 0.05; done
kill -9 "$pid"
wait "$pid" 2>/dev/null
exec 3>&-
check "the answer before kill -9 is kept" grep -q '"asked":1' <<<"$("$bin" --print-progress --prefs "$work/q.sqlite3")"
check "--print-progress creates no store" bash -c "'$bin' --print-progress --prefs '$work/none.sqlite3' | grep -q '\"20\":{\"heard\":0' && test ! -e '$work/none.sqlite3'"

# A traced template left headless is kept beside the --prefs file, or in --drawings; without
# --prefs nothing is kept anywhere, least of all in the user's own pictures folder.
trace3='wait 5\ndrag 700,300 1200,300 0.3\ntap @TracingUIMngr.SelectNextLetter\nquit\n'
printf "$trace3" | run --prefs "$work/d/p.sqlite3" --scene Tracing > /dev/null
check "headless keeps the drawing beside --prefs" test "$(ls "$work/d/drawings" | grep -c '^tumbletally-[0-9]\{8\}-[0-9]\{6\}-000\.png$')" -eq 1
printf "$trace3" | run --prefs "$work/d/p.sqlite3" --drawings "$work/elsewhere" --scene Tracing > /dev/null
check "--drawings DIR takes it there" test "$(ls "$work/elsewhere" | wc -l)" -eq 1
mkdir -p "$work/home"
printf "$trace3" | HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_PICTURES_DIR="$work/home/Pictures" run --scene Tracing > /dev/null
check "headless without --prefs keeps no drawing" test -z "$(find "$work/home" -name 'tumbletally-*.png')"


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

# Text that is not UTF-8 never aborts: a store path with a 0xFF byte, logged to the trace,
# and a store whose rows are not text (left out, said once).
bad=$'\xff'
touch "$work/plain"
echo prefs | run --prefs "$work/plain/$bad/p.sqlite3" --trace "$work/u.trace" > "$work/u.out" 2>/dev/null
check "a store path with a 0xFF byte does not stop the app" grep -q '^ok {' "$work/u.out"
check "its log line reaches the trace as valid UTF-8" \
  bash -c "grep -q '\"ev\":\"log\"' '$work/u.trace' && iconv -f UTF-8 -t UTF-8 '$work/u.trace' >/dev/null"
sqlite3 "$work/u.sqlite3" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
  INSERT INTO prefs VALUES (CAST(x'ff' AS TEXT), 1), ('MusicPref', CAST(x'c0' AS TEXT)), ('WelcomeParents', 1);"
"$bin" --print-prefs --prefs "$work/u.sqlite3" > "$work/u.print" 2> "$work/u.err"
check "--print-prefs leaves out rows that are not text" test "$(cat "$work/u.print")" = '{"WelcomeParents":1}'
check "and says so in one line" test "$(grep -c 'not valid text' "$work/u.err")" -eq 1
check "prefs answers without them" grep -q '^ok {.*"WelcomeParents":1' <<<"$(echo prefs | run --prefs "$work/u.sqlite3" 2>/dev/null)"

# --print-prefs only reads: nothing is made, moved or changed, and a store it cannot read is exit 2.
mkdir -p "$work/ro"
"$bin" --print-prefs --prefs "$work/ro/new/p.sqlite3" > "$work/ro.out"
check "--print-prefs of no store prints {} and makes nothing" \
  bash -c "[ \"\$(cat '$work/ro.out')\" = '{}' ] && [ ! -e '$work/ro/new' ]"
head -c 3000 /dev/urandom > "$work/ro/garbage.sqlite3"
sqlite3 "$work/ro/other.sqlite3" "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"
mkdir "$work/ro/folder.sqlite3"
printf 'x' > "$work/ro/byte.sqlite3"
before=$(cd "$work/ro" && ls -la --time-style=+ && md5sum ./*.sqlite3 2>/dev/null)
for store in garbage other folder byte; do
  "$bin" --print-prefs --prefs "$work/ro/$store.sqlite3" > "$work/ro.out" 2> "$work/ro.err"
  check "--print-prefs of a $store store exits 2 with a message" \
    bash -c "[ $? -eq 2 ] && [ ! -s '$work/ro.out' ] && grep -q '$store.sqlite3' '$work/ro.err'"
done
check "and changes nothing in its folder" test "$before" = "$(cd "$work/ro" && ls -la --time-style=+ && md5sum ./*.sqlite3 2>/dev/null)"
sqlite3 "$work/lock.sqlite3" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"
{ echo "BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('k', 1);"; sleep 4; } | sqlite3 "$work/lock.sqlite3" &
holder=$!
sleep 0.5
"$bin" --print-prefs --prefs "$work/lock.sqlite3" > "$work/lock.out" 2> "$work/lock.err"
check "--print-prefs of a locked store exits 2, not {}" bash -c "[ $? -eq 2 ] && grep -q locked '$work/lock.err'"
wait "$holder"

# A run on another program's database leaves it exactly as it was.
sqlite3 "$work/other.sqlite3" "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"
cp "$work/other.sqlite3" "$work/other.copy"
echo prefs | run --prefs "$work/other.sqlite3" > "$work/other.out" 2> "$work/other.err"
check "another program's database does not stop the app" grep -q '^ok {' "$work/other.out"
check "it is left byte for byte as it was, with no journal beside it" \
  bash -c "cmp -s '$work/other.sqlite3' '$work/other.copy' && [ ! -e '$work/other.sqlite3-wal' ]"
check "one log line says so" test "$(grep -c 'another program' "$work/other.err")" -eq 1

# One file named twice is refused before anything is written.
echo "wait 0.2" | run --prefs "$work/twice.sqlite3" >/dev/null 2>&1
cp "$work/twice.sqlite3" "$work/twice.copy"
printf 'wait 0.1\n' > "$work/twice.script"
for flags in "--trace $work/twice.sqlite3" "--audio-out $work/twice.sqlite3" "--trace $work/./twice.sqlite3-wal" \
             "--script $work/twice.script --trace $work/twice.script" \
             "--audio-out $work/twice.script --script $work/twice.script"; do
  # shellcheck disable=SC2086
  run --prefs "$work/twice.sqlite3" $flags </dev/null >/dev/null 2> "$work/twice.err"
  check "$flags on a file of the run exits 2" bash -c "[ $? -eq 2 ] && grep -q 'same file' '$work/twice.err'"
done
check "and leaves the store and the script as they were" \
  bash -c "cmp -s '$work/twice.sqlite3' '$work/twice.copy' && [ \"\$(cat '$work/twice.script')\" = 'wait 0.1' ]"
answer=$(echo "screenshot $work/twice.sqlite3" | run --prefs "$work/twice.sqlite3" 2>/dev/null)
check "a screenshot onto the store is an error answer" grep -q '^error .*--prefs' <<<"$answer"
check "and the store is still a store" grep -q '"SessionCount":2' <<<"$("$bin" --print-prefs --prefs "$work/twice.sqlite3")"

# Output that cannot be written is reported, never a success.
answer=$(echo "screenshot /dev/full" | run --prefs "$work/h.sqlite3" 2>/dev/null)
check "a screenshot to a full disk is an error answer" grep -q '^error ' <<<"$answer"
echo "wait 1" | run --prefs "$work/h.sqlite3" --trace /dev/full >/dev/null 2> "$work/h.err"
check "a trace to a full disk exits 1 and says so" bash -c "[ $? -eq 1 ] && grep -q trace '$work/h.err'"
printf 'wait 0.1\nwait 0.1\n' | run --prefs "$work/h.sqlite3" > /dev/full 2> "$work/h.err"
check "answers to a full disk exit 1 and say so" bash -c "[ $? -eq 1 ] && grep -q answers '$work/h.err'"
(ulimit -f 4; printf 'wait 2\nscreenshot %s\n' "$work/big.png" |
  run --prefs "$work/h.sqlite3" --trace "$work/h.trace" --audio-out "$work/h.wav" > "$work/h.out" 2> "$work/h.err")
status=$?
check "a file size limit is a failed write (exit 1), not a kill by SIGXFSZ" test "$status" -eq 1
check "the sound file's failure is named, the screenshot's answered" \
  bash -c "grep -q 'h.wav' '$work/h.err' && grep -q '^error .*big.png' '$work/h.out'"
check "and no half picture is left" test ! -e "$work/big.png"

# --audio-out goes to its file as the sound is mixed; a path that cannot be written stops the start.
echo "wait 3" | run --prefs "$work/i.sqlite3" --audio-out "$work/i.wav" >/dev/null
check "the sound file holds the run's three seconds" bash -c "[ \"\$(soxi -s '$work/i.wav')\" -ge 144000 ]"
run --prefs "$work/j.sqlite3" --audio-out "$work/nowhere/j.wav" </dev/null >/dev/null 2> "$work/j.err"
check "an --audio-out that cannot be written exits 2 at the start" bash -c "[ $? -eq 2 ] && grep -q 'j.wav' '$work/j.err'"
run --prefs "$work/j.sqlite3" --script "$work" </dev/null >/dev/null 2> "$work/j.err"
check "a --script that is a folder exits 2" bash -c "[ $? -eq 2 ] && grep -q folder '$work/j.err'"
check "neither makes a store" test ! -e "$work/j.sqlite3"

# With no HOME and no XDG_DATA_HOME the store does not land in the current folder.
(cd "$work/ro" && env -u HOME -u XDG_DATA_HOME "$bin" --headless --content "$content" </dev/null >/dev/null 2> "$work/k.err")
check "no place for the store is exit 2 with a message" bash -c "[ $? -eq 2 ] && grep -q -- '--prefs' '$work/k.err'"
check "and nothing is written to the current folder" test ! -e "$work/ro/prefs.sqlite3"

# Answers: a hidden object cannot be tapped, and bad input comes back quoted and short.
printf 'wait 0.5\ntap ParentsCornerCard\ntap \xff\x01\ndump %s\n' "$(head -c 2000000 /dev/zero | tr '\0' x)" |
  run --prefs "$work/l.sqlite3" > "$work/l.out" 2>/dev/null
answers=$(cat "$work/l.out")
check "tap on a hidden object is an error" grep -q '^error ParentsCornerCard is not shown$' <<<"$answers"
check "answers repeat input short and as valid UTF-8" \
  bash -c "[ \$(wc -L < '$work/l.out') -lt 400 ] && iconv -f UTF-8 -t UTF-8 '$work/l.out' >/dev/null"
check "and each command still gets exactly one answer" test "$(printf '%s\n' "$answers" | wc -l)" -eq 4

# Two copies on one store: the one that has it keeps it; the other says so and keeps its run in memory.
mkfifo "$work/m.fifo"
run --prefs "$work/m.sqlite3" --script "$work/m.fifo" > "$work/m1.out" 2> "$work/m1.err" &
first=$!
exec 4>"$work/m.fifo"
echo "wait 0.5" >&4
for _ in $(seq 100); do [ -s "$work/m1.out" ] && break; sleep 0.05; done
echo "wait 0.5" | run --prefs "$work/m.sqlite3" >/dev/null 2> "$work/m2.err"
echo quit >&4
exec 4>&-
wait "$first"
check "the second copy on a store says another copy uses it" \
  bash -c "grep -q 'another copy' '$work/m2.err' && ! grep -q 'another copy' '$work/m1.err'"
check "and the store counts the launch of the copy that kept it" \
  grep -q '"SessionCount":1' <<<"$("$bin" --print-prefs --prefs "$work/m.sqlite3")"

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
