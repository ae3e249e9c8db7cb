#!/bin/bash
# Renders a .notes song file to a 48 kHz, 16-bit stereo WAV with sox, repeatably.
#
# Usage: make_song.sh SOX NOTES_FILE OUT_WAV WORK_DIR
#
# The .notes format is documented at the top of every file in content/music/.
# In short: "tempo BPM", then one or more "part NAME INSTRUMENT LEVEL PAN" blocks,
# each followed by "NOTE BEATS" pairs (several pairs may share a line); "R" is a rest.
# Every part is rendered to its own mono float file, note by note, with each note's
# start and length counted in samples from the beat grid so parts stay aligned
# exactly. The parts are then panned, mixed, levelled to -6 dBFS peak and written
# as 16-bit stereo. The last note of each part ends like every other note, with a
# short release right at the loop point, so the song runs on into its first bar
# without a gap.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 SOX NOTES_FILE OUT_WAV WORK_DIR" >&2
    exit 2
fi
sox=$1
notes=$2
out=$3
work=$4
rate=48000

mkdir -p "$work" "$(dirname "$out")"
rm -f "$work"/part-*.args "$work"/part-*.wav "$work"/parts.list

# Parse the notes file and write, for each part, the sox effect arguments one per
# line (part-N.args), plus parts.list with "N LEVEL PAN" per part.
awk -v rate="$rate" -v work="$work" -v src="$notes" '
function fail(msg) {
    printf "%s:%d: %s\n", src, NR, msg > "/dev/stderr"
    failed = 1
    exit 1
}
function is_number(s) { return s ~ /^[0-9]+(\.[0-9]+)?$/ }
# Semitones from A4 (440 Hz) for names like C4, F#3, Bb5; returns "" if malformed.
function semitones(name,    letter, acc, octave, base) {
    if (name !~ /^[A-G](#|b)?[0-8]$/) return ""
    letter = substr(name, 1, 1)
    acc = (length(name) == 3) ? substr(name, 2, 1) : ""
    octave = substr(name, length(name), 1) + 0
    base = (letter == "C") ? -9 : (letter == "D") ? -7 : (letter == "E") ? -5 : \
           (letter == "F") ? -4 : (letter == "G") ? -2 : (letter == "A") ? 0 : 2
    if (acc == "#") base++
    if (acc == "b") base--
    return base + (octave - 4) * 12
}
function sample_at(beat) { return int(beat * 60 / tempo * rate + 0.5) }
function emit(s) { print s > argsfile }
function start_part(name, instrument, level, pan,    n, i, parts) {
    if (tempo == "") fail("the tempo line must come before the first part")
    n = split(instrument, parts, "+")
    if (n < 1 || n > 2) fail("instrument must be one name or two joined by +: " instrument)
    for (i = 1; i <= n; i++)
        if (parts[i] !~ /^(pluck|sine|triangle|bell)$/) fail("unknown instrument " parts[i])
    if (!is_number(level)) fail("part level must be a number from 0 to 1: " level)
    if (pan !~ /^-?[0-9]+(\.[0-9]+)?$/ || pan + 0 < -1 || pan + 0 > 1)
        fail("part pan must be a number from -1 to 1: " pan)
    finish_part()
    partcount++
    argsfile = work "/part-" partcount ".args"
    print partcount, level, pan > (work "/parts.list")
    inst1 = parts[1]
    inst2 = (n == 2) ? parts[2] : ""
    beat = 0
    pending = 0
    partname = name
}
# Notes are written one behind, so the last note of a part is written when the part ends.
function queue_note(name, beats,    st) {
    if (partcount == 0) fail("a note comes before the first part line")
    if (!is_number(beats) || beats + 0 <= 0) fail("bad length in beats: " beats)
    if (name != "R") {
        st = semitones(name)
        if (st == "") fail("bad note name " name " (use e.g. C4, F#3, Bb5, or R for a rest)")
    }
    flush_note(0)
    pend_name = name
    pend_semi = st
    pend_start = sample_at(beat)
    beat += beats
    pend_len = sample_at(beat) - pend_start
    pending = 1
}
function tone(inst, semi, len, combine) {
    if (inst == "bell") {
        emit("synth"); emit(len "s"); emit("sine"); if (combine != "") emit(combine); emit("%" semi)
        emit("synth"); emit(len "s"); emit("sine"); emit("mix"); emit("%" (semi + 19))
    } else {
        emit("synth"); emit(len "s"); emit(inst); if (combine != "") emit(combine); emit("%" semi)
    }
}
function flush_note(last,    len, attack, release) {
    if (!pending) return
    len = pend_len
    if (notecount > 0) emit(":")
    notecount++
    if (pend_name == "R") {
        emit("synth"); emit(len "s"); emit("sine"); emit("vol"); emit("0")
        pending = 0
        return
    }
    tone(inst1, pend_semi, len, "")
    if (inst2 != "") tone(inst2, pend_semi, len, "mix")
    # Short attack for struck sounds, softer for held tones; a release at the end of
    # every note keeps joins between notes free of clicks.
    attack = (inst1 == "pluck" || inst1 == "bell") ? int(rate * 0.003) : int(rate * 0.02)
    release = int(rate * 0.06)
    if (inst1 == "bell") release = len - attack
    if (attack > len / 4) attack = int(len / 4)
    if (release > len - attack) release = len - attack
    emit("fade"); emit((inst1 == "bell") ? "l" : "h")
    emit(attack "s"); emit(len "s"); emit(release "s")
    emit("gain"); emit("-6")
    pending = 0
}
function finish_part() {
    if (partcount == 0) return
    flush_note(1)
    if (notecount == 0) fail("part " partname " has no notes")
    close(argsfile)
    if (partcount == 1) total_beats = beat
    else if (beat != total_beats)
        fail("part " partname " lasts " beat " beats but the first part lasts " total_beats)
    notecount = 0
}
{
    sub(/(^|[ \t])#.*/, "")
    if (NF == 0) next
    if ($1 == "tempo") {
        if (NF != 2 || !is_number($2) || $2 + 0 <= 0) fail("expected: tempo BPM")
        if (partcount > 0) fail("the tempo is set once, before the parts")
        tempo = $2 + 0
        next
    }
    if ($1 == "part") {
        if (NF != 5) fail("expected: part NAME INSTRUMENT LEVEL PAN")
        start_part($2, $3, $4, $5)
        next
    }
    if (NF % 2 != 0) fail("notes come in pairs: NOTE BEATS")
    for (i = 1; i < NF; i += 2) queue_note($i, $(i + 1))
}
END {
    if (failed) exit 1
    if (partcount == 0) { NR = 0; fail("no parts in the song") }
    finish_part()
    if (failed) exit 1
}
' "$notes"

# Render each part, then pan and mix them: left = LEVEL*(1-PAN), right = LEVEL*(1+PAN).
inputs=()
left=""
right=""
while read -r n level pan; do
    mapfile -t args < "$work/part-$n.args"
    "$sox" -R -n -r "$rate" -c 1 -e floating-point -b 32 "$work/part-$n.wav" "${args[@]}"
    inputs+=("$work/part-$n.wav")
    gl=$(awk -v l="$level" -v p="$pan" 'BEGIN { printf "%.4f", l * (1 - p) }')
    gr=$(awk -v l="$level" -v p="$pan" 'BEGIN { printf "%.4f", l * (1 + p) }')
    left+="${left:+,}${n}v${gl}"
    right+="${right:+,}${n}v${gr}"
done < "$work/parts.list"

combine=()
if [ ${#inputs[@]} -gt 1 ]; then
    combine=(-M)
fi
"$sox" -R "${combine[@]}" "${inputs[@]}" -b 16 "$out.tmp.wav" remix "$left" "$right" norm -6
mv -f "$out.tmp.wav" "$out"
