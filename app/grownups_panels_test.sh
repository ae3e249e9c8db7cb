#!/usr/bin/env bash
# A launch with every grown-ups' panel due at once (the parents' welcome not yet dismissed, the
# review panel past its due time, the third launch's rate-us window), driven through the headless
# program: one panel is up at a time, welcome, review, rate-us, each when the one before closes,
# each writes its marks when its own panel comes and goes, and "Hello" waits for the last.
# grownups_panels_test.sh BINARY CONTENT_DIR [TRACE_OUT]: with TRACE_OUT the trace is kept there.
set -uo pipefail

bin=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trace=${3:-$work/trace.jsonl}
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"

# Two launches on the first day: the review falls due two days on, and the third launch reminds.
for _ in 1 2; do
  echo quit | "$bin" --headless --content "$content" --prefs "$work/p.sqlite3" --clock 2024-01-01T10:00:00Z >/dev/null
done
# The third launch, a week later; with this seed the menu's review draw puts the panel up.
# Each panel is closed by its own button a second after it is up; the rate-us window also gets
# a tap on its fourth star, which must open nothing.
"$bin" --headless --content "$content" --prefs "$work/p.sqlite3" --clock 2024-01-10T10:00:00Z --seed 1 \
  --script - --trace "$trace" >"$work/answers" 2>"$work/stderr" <<'COMMANDS'
wait 2
dump MenuMngr
tap WelcomeStartButton
wait 1
tap RateLaterButton
wait 1
tap RateUsStar4
wait 0.5
tap RateUsCloseButton
wait 4
quit
COMMANDS

check "every command was answered ok" test "$(grep -cv '^ok' "$work/answers")" -eq 0
check "the rate-us window and the review panel wait behind the welcome" \
  grep -q '"waiting":\["RatePanel","RateUsPanel"\],"up":"WelcomeParentsPanel"' "$work/answers"
check "the only log line is the review panel's close" test "$(cat "$work/stderr")" = "tumbletally: hideself"

# What the trace says, read as a timeline of the three panels.
verdicts=$(python3 - "$trace" <<'PY'
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
# The review panel closes by hiding the object that carries its requester.
flags = {"WelcomeParentsPanel": False, "RatePanel": False, "ReviewPrompt": True, "RateUsPanel": False}
def up():
    shown = {"welcome": flags["WelcomeParentsPanel"], "review": flags["RatePanel"] and flags["ReviewPrompt"],
             "rateus": flags["RateUsPanel"]}
    return [name for name, on in shown.items() if on]
order, opened, closed, most, hello, marks, urls = [], {}, {}, 0, None, {}, 0
for e in events:
    if e["ev"] == "active" and e["object"] in flags:
        before = up()
        flags[e["object"]] = e["value"]
        after = up()
        for name in after:
            if name not in before:
                order.append(name)
                opened[name] = e["t"]
        for name in before:
            if name not in after:
                closed[name] = e["t"]
        most = max(most, len(after))
    if e["ev"] == "pref":
        marks.setdefault(e["key"], e["t"])
    if e["ev"] == "sound" and e["name"] == "Hello" and hello is None:
        hello = e["t"]
    if e["ev"] == "url":
        urls += 1
def say(ok, what):
    print(("ok " if ok else "FAILED ") + what)
say(order == ["welcome", "review", "rateus"], "the panels came in the order welcome, review, rate-us (%s)" % order)
say(most == 1, "never more than one panel up (at most %d)" % most)
if len(order) == 3:
    say(opened["review"] == closed.get("welcome", -1), "the review panel came as the welcome closed")
    say(abs(opened["rateus"] - closed.get("review", -1) - 0.5) < 0.001, "the rate-us window came its own 0.5 s after the review panel closed")
    say(marks.get("WelcomeParents") == closed.get("welcome", -1), "the welcome is marked dismissed as it closes")
    say(marks.get("lastReviewTime") == closed.get("review", -1), "the review's due time moves as its panel closes")
    say(abs(marks.get("RateUsNotificationDay3", -1) - (opened["rateus"] - 0.5)) < 0.001,
        "the rate-us reminder is marked given as it is scheduled, 0.5 s before its window")
    say(hello is not None and hello >= closed.get("rateus", -1), "hello waits for the last panel to close (hello at %s)" % hello)
say(urls == 0, "a star tap opens nothing")
PY
)
echo "$verdicts"
check "the trace's timeline holds" test "$(grep -c '^FAILED' <<<"$verdicts")" -eq 0

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the panels' events were:"
  grep -E 'WelcomeParentsPanel|RatePanel|ReviewPrompt|RateUsPanel|"pref"|"Hello"' "$trace"
  exit 1
fi
