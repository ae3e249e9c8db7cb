"""Transcribes every committed voice clip with a speech recogniser and prints one row a line:
name, text, transcript, match. Exits 1 when a number is misheard or fewer than 98 % of all lines
are heard word for word.

python -m voicetool.check [--content DIR] [--model openai/whisper-small] [--table docs/FILE.md]
"""

import argparse
import sys
import time
from pathlib import Path

from . import audio
from .listen import DEFAULT_MODEL, Listener
from .recipes import clip_dir, line_of, load_voices
from .words import normalise, same

GOAL = 0.98


def table(model: str, rows: list, seconds: float) -> str:
    heard = sum(ok for *_, ok in rows)
    lines = [f"Every voice clip as `{model}` hears it, decoded from the committed Opus at 16 kHz, with no",
             "hint of the text. A match ignores case, punctuation and digits against words.",
             "",
             f"**{heard} of {len(rows)} lines heard word for word ({100.0 * heard / len(rows):.1f} %)**; "
             f"transcribed in {seconds:.0f} s.",
             "",
             "| clip | text | heard | match |",
             "|---|---|---|---|"]
    for stem, text, transcript, ok in rows:
        lines.append(f"| {stem} | {text} | {transcript} | {'yes' if ok else '**no**'} |")
    return "\n".join(lines) + "\n"


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="tools/voices/check", description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=str(Path(__file__).resolve().parents[3] / "content"))
    parser.add_argument("--model", default=DEFAULT_MODEL)
    parser.add_argument("--table", help="also write the rows as a Markdown table to this file")
    parser.add_argument("--quiet", action="store_true", help="print only the lines that were misheard")
    args = parser.parse_args(argv)
    content = Path(args.content)
    voices = load_voices(content)
    stems = list(voices["clips"])
    clips = [audio.decode_opus(clip_dir(content) / f"{s}.opus", 16000) for s in stems]
    try:
        listener = Listener(args.model)
    except OSError as error:
        # No hub and no copy of the model here: nothing was heard, so nothing is judged.
        print(f"{args.model} could not be loaded: {error}")
        return 3
    started = time.monotonic()
    transcripts = listener.hear(clips)
    seconds = time.monotonic() - started
    rows = []
    for stem, transcript in zip(stems, transcripts):
        text = line_of(voices["clips"][stem])[0]
        rows.append((stem, text, transcript, same(text, transcript)))
        mark = "ok " if rows[-1][3] else "NO "
        if args.quiet and rows[-1][3]:
            continue
        print(f"{mark} {stem:28} {text!r:45} heard {transcript!r}" + ("" if rows[-1][3] else f"  ({normalise(transcript)!r})"))
    heard = sum(ok for *_, ok in rows)
    numbers_missed = [s for s, _, _, ok in rows if s.isdigit() and not ok]
    print(f"{heard} of {len(rows)} lines heard word for word ({100.0 * heard / len(rows):.1f} %) by {args.model}")
    if args.table:
        Path(args.table).write_text(table(args.model, rows, seconds), encoding="utf-8")
    if numbers_missed:
        print(f"numbers misheard: {', '.join(numbers_missed)}")
    return 0 if not numbers_missed and heard >= GOAL * len(rows) else 1


if __name__ == "__main__":
    sys.exit(main())
