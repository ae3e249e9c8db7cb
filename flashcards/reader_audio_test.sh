#!/usr/bin/env bash
# The number reader's read-through as a child hears it: on "Numbers", with the music switched off,
# the read button speaks "one" to "twenty" in order, one every 2 s from 0.1 s after the press, and
# once "twenty" has been heard out, one praise for the whole read-through.
# reader_audio_test.sh BINARY CONTENT_DIR [OUT.wav]
set -uo pipefail

bin=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wav=${3:-$work/numbers.wav}
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"

# The intro's cover lifts after 7 s; then music off, and the read button. The praise ends by 43 s.
printf 'wait 7.5\ntap MusicButton\nwait 0.5\ntap ReadButton\nwait 43\ndump ReaderMngr\ndump AudioManager\nquit\n' |
  "$bin" --headless --content "$content" --scene Numbers --prefs "$work/p.sqlite3" --seed 1 \
    --audio-out "$wav" --trace "$work/trace" >"$work/answers"
check "the run answered every command" test "$(grep -c '^ok' "$work/answers")" -eq 8

# What the trace says was played: registry positions 1 to 20, each the numeral of its position,
# and after them the praise, which is no item of the read-through.
mapfile -t items < <(grep '"ev":"sound"' "$work/trace" | grep -v NumbersIntro | grep -v '"name":"AllDone')
mapfile -t praise < <(grep '"ev":"sound"' "$work/trace" | grep '"name":"AllDone[12]"')
check "twenty items were played" test ${#items[@]} -eq 20
start=$(sed 's/.*"t":\([0-9.]*\).*/\1/' <<<"${items[0]:-}")
ok_order=1
for k in "${!items[@]}"; do
  n=$((k + 1))
  t=$(sed 's/.*"t":\([0-9.]*\).*/\1/' <<<"${items[$k]}")
  grep -q "\"index\":$n,\"name\":\"$n\"" <<<"${items[$k]}" || ok_order=0
  awk -v t="$t" -v s="$start" -v k="$k" 'BEGIN { d = t - s - 2 * k; exit !(d > -0.02 && d < 0.02) }' || ok_order=0
done
check "item N is position N, 2 s after the one before" test $ok_order -eq 1
pressed=$(grep '"ev":"picture"' "$work/trace" | grep '"picture":"stop_round"' | head -1 | sed 's/.*"t":\([0-9.]*\).*/\1/')
check "the first item 0.1 s after the press" awk -v t="${start:-0}" -v p="${pressed:-0}" 'BEGIN { d = t - p - 0.1; exit !(p > 0 && d > -0.02 && d < 0.02) }'
check "the button shows readOff again at the end" grep -q '"isReadingNumbers":false,"readButtonImage":"ReadButton","counter":1' "$work/answers"

# The praise: once, in the first frame after "twenty" has run out (the registry's dump says when
# each entry's last start ends, on the app's clock).
check "one praise for the read-through" test ${#praise[@]} -eq 1
praised=$(sed 's/.*"t":\([0-9.]*\).*/\1/' <<<"${praise[0]:-}")
twenty_ends=$(grep -o '"heardUntil":\[[^]]*\]' "$work/answers" | tr -d '[]' | cut -d: -f2 | cut -d, -f21)
check "the praise comes once \"twenty\" has been heard out" awk -v t="${praised:-0}" -v e="${twenty_ends:-0}" \
  'BEGIN { d = t - e; exit !(t > 0 && e > 0 && d >= 0 && d < 0.02) }'

# What is heard: in each item's two seconds, speech for as long as that number's own clip lasts
# (the whole word, nothing cut off and nothing else over it), and after them the praise. Which
# words the clips say is the voice check's to hear (tools/voices/check).
audible() {  # seconds from the first to the last sample above -40 dB of full scale
  sox "$1" -p remix 1 | sox -p -n silence 1 1s 1% reverse silence 1 1s 1% reverse stat 2>&1 |
    awk '/^Length/ { print $3 }'
}
loud=0
whole=0
for n in $(seq 1 20); do
  from=$(awk -v s="$start" -v k="$n" 'BEGIN { printf "%.3f", s + 2 * (k - 1) - 0.005 }')
  # The last item's two seconds end a little before the praise begins; the clip's last word
  # ends 0.1 s before the clip does.
  length=$(awk -v f="$from" -v p="${praised:-0}" 'BEGIN { l = 1.95; if (p > f && p - f < l) l = p - f - 0.03; printf "%.3f", l }')
  sox "$wav" "$work/item.wav" trim "$from" "$length" 2>/dev/null
  rms=$(sox "$work/item.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.02) }' && loud=$((loud + 1))
  opusdec --quiet --rate 48000 "$content/audio/voice/$n.opus" "$work/clip.wav" 2>/dev/null
  heard=$(audible "$work/item.wav")
  own=$(audible "$work/clip.wav")
  if awk -v h="${heard:-0}" -v o="${own:-9}" 'BEGIN { d = h - o; exit !(d > -0.02 && d < 0.02) }'; then
    whole=$((whole + 1))
  else
    echo "item $n sounds for ${heard:-?} s, its clip for ${own:-?} s"
  fi
done
check "speech sounds in each of the twenty items' two seconds" test $loud -eq 20
check "each item sounds as long as its own number's clip" test $whole -eq 20
sox "$wav" -r 16000 -c 1 -b 16 "$work/praise.wav" trim "${praised:-0}" 1.5 2>/dev/null
rms=$(sox "$work/praise.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
check "the praise is heard" awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.02) }'

[ $failures -eq 0 ]
