"""Speaks the lines of content/voices.json whose clips are missing or out of date.

python -m voicetool.make [--content DIR] [--all] [--only STEM ...]
                         [--voice MODEL_PATH [--revision REV] [--repo REPO]]
                         [--voice-folder DIR --voice MODEL_NAME]
A new voice is written into voices.json first, so that every clip's recipe changes with it.
"""

import argparse
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

import numpy as np

from . import audio
from .recipes import (OPUS, PROCESSING, VoicesError, clip_dir, leftovers, line_of, load_recipes, load_voices,
                      save_recipes, sha256, stale, wanted_recipe)
from .speak import Speaker

RATE = PROCESSING["rate"]
# The margins a decoded clip may have before it is cut again: a little over those it is cut to,
# well inside what the app's test of the clips allows (20 ms, 150 ms).
LATEST_ONSET_MS = PROCESSING["lead_ms"] + 6
LONGEST_TAIL_MS = PROCESSING["tail_ms"] + 20


def shape(raw: np.ndarray, raw_rate: int, ceiling: float, lufs: float = PROCESSING["loudness_lufs"]) -> np.ndarray:
    """The spoken line at the clips' rate, cut to its speech, levelled to `lufs` and held under
    `ceiling` dBTP."""

    def level(x: np.ndarray) -> np.ndarray:
        return x * 10.0 ** ((lufs - audio.loudness(x, RATE)) / 20.0)

    x = audio.high_pass(audio.resample(raw, raw_rate, RATE), RATE, PROCESSING["highpass_hz"])
    # Cut at the level the clip will have, then level what is left: a short word is measured
    # over its whole length.
    x = level(x)
    x = audio.trim(x, RATE, PROCESSING["speech_dbfs"], PROCESSING["lead_ms"], PROCESSING["tail_ms"])
    x = level(x)
    # The limiter only touches the few loudest syllables, so levelling again after it barely
    # lifts them: a few rounds settle both.
    for _ in range(6):
        if audio.true_peak(x) <= ceiling:
            break
        x = level(audio.limit(x, RATE, ceiling - 0.2))
    return settle(x)


def settle(x: np.ndarray) -> np.ndarray:
    """Cuts the margins again after a change of level moved where speech passes the threshold."""
    return audio.trim(x, RATE, PROCESSING["speech_dbfs"], PROCESSING["lead_ms"], PROCESSING["tail_ms"])


def measure(x: np.ndarray) -> dict:
    first, last = audio.edges(x, PROCESSING["speech_dbfs"]) or (0, len(x))
    return {
        "lufs": round(audio.loudness(x, RATE), 2),
        "true_peak_dbtp": round(audio.true_peak(x), 2),
        "onset_ms": round(1000.0 * first / RATE, 1),
        "tail_ms": round(1000.0 * (len(x) - 1 - last) / RATE, 1),
        "seconds": round(len(x) / RATE, 3),
    }


def make_clip(speaker: Speaker, voices: dict, stem: str, out: Path) -> dict:
    return render(speaker, wanted_recipe(voices, stem), out)


def render(speaker: Speaker, recipe: dict, out: Path) -> dict:
    """Speaks the recipe's line into `out` as the app will play it."""
    raw = speaker.say(recipe["text"], recipe["style"], PROCESSING["sentence_gap_ms"], recipe["take"])
    # Encoding changes a clip a little: it can lift a peak, and the band it leaves out above
    # 10 kHz takes some loudness from the bright consonants. What is heard decides: aim again
    # for a lower ceiling or a louder clip by what the decoded clip missed, and encode again.
    target = PROCESSING["loudness_lufs"]
    lufs = target
    ceiling = PROCESSING["true_peak_dbtp"] - 0.5
    for _ in range(6):
        x = shape(raw, speaker.rate, ceiling, lufs)
        audio.encode_opus(x, RATE, out, OPUS["bitrate_kbps"])
        heard = audio.decode_opus(out, RATE)
        over = audio.true_peak(heard) - PROCESSING["true_peak_dbtp"]
        short = target - audio.loudness(heard, RATE)
        if over <= 0 and abs(short) <= 0.2:
            break
        if over > 0:
            ceiling -= over + 0.2
        lufs += short
    # A quiet first or last sound that sat just over the speech threshold can decode just under
    # it, and then the heard clip starts late or trails long: cut where the heard speech is.
    for _ in range(3):
        m = measure(heard)
        if m["onset_ms"] <= LATEST_ONSET_MS and m["tail_ms"] <= LONGEST_TAIL_MS:
            break
        first, last = audio.edges(heard, PROCESSING["speech_dbfs"])
        x = audio.cut(x, RATE, first, last, PROCESSING["lead_ms"], PROCESSING["tail_ms"])
        audio.encode_opus(x, RATE, out, OPUS["bitrate_kbps"])
        heard = audio.decode_opus(out, RATE)
    return {"recipe": recipe, "sha256": sha256(out), "measured": measure(heard)}


_worker_speaker = None


def _start_worker(voice: dict) -> None:
    global _worker_speaker
    _worker_speaker = Speaker(voice)


def _make_in_worker(voices: dict, stem: str, out: Path) -> dict:
    return make_clip(_worker_speaker, voices, stem, out)


def make_all(voices: dict, stems: list, content: Path, jobs: int):
    """(stem, recipe entry) of each clip made, in the order asked, on `jobs` processes."""
    outs = [clip_dir(content) / f"{stem}.opus" for stem in stems]
    if jobs <= 1 or len(stems) < 2:
        speaker = Speaker(voices["voice"])
        for stem, out in zip(stems, outs):
            yield stem, make_clip(speaker, voices, stem, out)
        return
    with ProcessPoolExecutor(jobs, initializer=_start_worker, initargs=(voices["voice"],)) as pool:
        yield from zip(stems, pool.map(_make_in_worker, [voices] * len(stems), stems, outs))


def set_line(content: Path, key: str, value, indent: int) -> None:
    """Rewrites the one line of voices.json that holds `key`, keeping the rest as it is written."""
    path = content / "voices.json"
    lines = path.read_text(encoding="utf-8").splitlines()
    prefix = " " * indent + json.dumps(key) + ":"
    for i, line in enumerate(lines):
        if line.startswith(prefix):
            comma = "," if line.rstrip().endswith(",") else ""
            lines[i] = f"{prefix} {json.dumps(value, ensure_ascii=False)}{comma}"
            break
    else:
        raise VoicesError(f"{path} has no line for {key!r}")
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def set_voice(content: Path, voice: dict) -> None:
    set_line(content, "voice", voice, 4)


def chosen_voice(args) -> dict:
    if args.voice_folder:
        folder = Path(args.voice_folder).expanduser().resolve()
        onnx = folder / f"{args.voice}.onnx"
        if not onnx.exists() or not Path(f"{onnx}.json").exists():
            raise VoicesError(f"{folder} needs {args.voice}.onnx and {args.voice}.onnx.json")
        # A voice of one's own is named by its folder and told apart by its checksum.
        return {"folder": str(folder), "model": args.voice, "sha256": sha256(onnx)}
    revision = args.revision
    if revision is None:
        from huggingface_hub import HfApi

        revision = HfApi().model_info(args.repo).sha
    return {"repo": args.repo, "revision": revision, "model": args.voice}


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="tools/voices/make", description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=str(Path(__file__).resolve().parents[3] / "content"))
    parser.add_argument("--all", action="store_true", help="remake every clip, up to date or not")
    parser.add_argument("--only", nargs="+", metavar="STEM", help="remake only these lines' clips")
    parser.add_argument("--voice", help="another voice: its model path in the hub repository, or its name in --voice-folder")
    parser.add_argument("--repo", default="rhasspy/piper-voices")
    parser.add_argument("--revision", help="the hub revision of --voice (default: the newest)")
    parser.add_argument("--voice-folder", help="a folder holding VOICE.onnx and VOICE.onnx.json")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1), help="clips made at once")
    args = parser.parse_args(argv)
    content = Path(args.content)
    try:
        if args.voice:
            set_voice(content, chosen_voice(args))
        elif args.voice_folder:
            parser.error("--voice-folder needs --voice")
        voices = load_voices(content)
        recipes = load_recipes(content)
    except VoicesError as error:
        print(error, file=sys.stderr)
        return 1
    clip_dir(content).mkdir(exist_ok=True)
    todo = [s for s in voices["clips"] if args.all or stale(content, voices, recipes, s)]
    if args.only:
        unknown = [s for s in args.only if s not in voices["clips"]]
        if unknown:
            print(f"no such lines in voices.json: {', '.join(unknown)}", file=sys.stderr)
            return 1
        todo = args.only
    gone = leftovers(content, voices, recipes)
    for stem in gone:
        (clip_dir(content) / f"{stem}.opus").unlink(missing_ok=True)
        recipes.pop(stem, None)
        print(f"removed {stem}: no line of voices.json")
    for stem, made in make_all(voices, todo, content, args.jobs):
        recipes[stem] = made
        m = made["measured"]
        print(f"{stem:28} {m['seconds']:5.2f} s  {m['lufs']:6.2f} LUFS  {m['true_peak_dbtp']:6.2f} dBTP  "
              f"onset {m['onset_ms']:4.1f} ms  tail {m['tail_ms']:5.1f} ms  {line_of(voices['clips'][stem])[0]}", flush=True)
    # Kept in the order of voices.json.
    save_recipes(content, {s: recipes[s] for s in voices["clips"] if s in recipes})
    print(f"{len(todo)} clip(s) made, {len(voices['clips']) - len(todo)} up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
