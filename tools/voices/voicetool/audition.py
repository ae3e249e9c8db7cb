"""Chooses the clearest take of lines: the voice speaks each line in several takes (its noise
seeded differently), the recogniser hears them all, and the first take it hears word for word
is written into voices.json. A line no take of which is heard right keeps its take and is named.

python -m voicetool.audition [--takes 8] [--model openai/whisper-small] STEM ...  (or --misheard)
"""

import argparse
import sys
import tempfile
from pathlib import Path

from . import audio
from .listen import DEFAULT_MODEL, Listener
from .make import render, set_line
from .recipes import clip_dir, line_of, load_voices, take_of, wanted_recipe
from .speak import Speaker
from .words import same


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="tools/voices/audition", description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=str(Path(__file__).resolve().parents[3] / "content"))
    parser.add_argument("--model", default=DEFAULT_MODEL)
    parser.add_argument("--takes", type=int, default=8)
    parser.add_argument("--misheard", action="store_true", help="audition every line whose committed clip is misheard")
    parser.add_argument("stems", nargs="*")
    args = parser.parse_args(argv)
    content = Path(args.content)
    voices = load_voices(content)
    listener = Listener(args.model)
    stems = args.stems
    if args.misheard:
        committed = [audio.decode_opus(clip_dir(content) / f"{s}.opus", 16000) for s in voices["clips"]]
        heard = listener.hear(committed)
        stems = [s for s, h in zip(voices["clips"], heard) if not same(line_of(voices["clips"][s])[0], h)]
        print(f"misheard now: {', '.join(stems) or 'none'}")
    unknown = [s for s in stems if s not in voices["clips"]]
    if unknown:
        print(f"no such lines in voices.json: {', '.join(unknown)}", file=sys.stderr)
        return 1
    speaker = Speaker(voices["voice"])
    unclear = []
    with tempfile.TemporaryDirectory() as work:
        for stem in stems:
            text = line_of(voices["clips"][stem])[0]
            takes = list(range(1, args.takes + 1))
            clips = []
            for take in takes:
                recipe = {**wanted_recipe(voices, stem), "take": take}
                out = Path(work) / f"{stem}-{take}.opus"
                render(speaker, recipe, out)
                clips.append(audio.decode_opus(out, 16000))
            heard = listener.hear(clips)
            right = [take for take, h in zip(takes, heard) if same(text, h)]
            print(f"{stem:28} {text!r}: " + "; ".join(f"{t}: {h!r}" for t, h in zip(takes, heard)))
            if not right:
                unclear.append(stem)
                continue
            entry = voices["clips"][stem]
            if take_of(entry) in right:
                continue
            new = dict(entry) if isinstance(entry, dict) else {"text": entry}
            new["take"] = right[0]
            set_line(content, stem, new, 8)
    if unclear:
        print(f"no take heard right: {', '.join(unclear)}")
    print("now remake the clips: tools/voices/make")
    return 0


if __name__ == "__main__":
    sys.exit(main())
