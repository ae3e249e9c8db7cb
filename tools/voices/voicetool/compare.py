"""Several voices and paces side by side on the same lines: how well a recogniser hears them,
how fast they speak, how loud the voice is before levelling and how much of it lies above
4 kHz, with a spectrogram of each voice saying a few numbers.

python -m voicetool.compare [--content DIR] [--model openai/whisper-base] [--out docs/voices]
"""

import argparse
import json
import subprocess
import tempfile
import time
from pathlib import Path

import numpy as np
from scipy import signal

from . import audio
from .listen import Listener
from .make import RATE, shape
from .recipes import OPUS, PROCESSING, line_of, load_voices
from .speak import Speaker
from .words import same

HUB = {"repo": "rhasspy/piper-voices", "revision": "787e2bde51f316fdd6727dbe37b765f37c766413"}
VOICES = {
    "cori (en_GB, high)": "en/en_GB/cori/high/en_GB-cori-high",
    "ljspeech (en_US, medium)": "en/en_US/ljspeech/medium/en_US-ljspeech-medium",
    "john (en_US, medium)": "en/en_US/john/medium/en_US-john-medium",
}
# (name, length scale for numbers, for everything else): the model's own pace, and two slower.
PACES = [("own pace", 1.0, 1.0), ("slower", 1.2, 1.1), ("slowest", 1.4, 1.25)]
NOISE = {"noise_scale": 0.667, "noise_w": 0.8}
SPECTROGRAM_WORDS = ["2", "6", "7", "12", "16"]
# The recogniser pads every clip to 30 s, so the comparison listens to the numbers and a sample
# of the other lines; the check of the chosen voice hears every line.
SAMPLE_LINES = ["RightAnswer2", "RightAnswer_NextQuestion1", "WrongAnswer2", "WrongAnswer4", "CountingWithFingersIntro",
                "NumbersIntro", "TypeIntro", "Quiz1Intro", "Game1Intro", "Quiz1", "Game1", "describer4", "describer14",
                "describer17", "Hello"]


def configurations(voices: dict) -> list:
    """(voice, model, [(pace, number style, prompt style)]): every voice at three paces with the
    model's own noise, and the voice of voices.json with its own styles, as the clips are made."""
    out = []
    for voice_name, model in VOICES.items():
        paces = [(pace, {"length_scale": n, **NOISE}, {"length_scale": p, **NOISE}) for pace, n, p in PACES]
        out.append((voice_name, model, paces))
    chosen = voices["voice"]
    if chosen.get("repo") == HUB["repo"]:
        name = next((n for n, m in VOICES.items() if m == chosen["model"]), chosen["model"].split("/")[-1])
        styles = voices["styles"]
        noise = f"noise {styles['number']['noise_scale']} / {styles['number']['noise_w']}"
        out.append((name, chosen["model"], [(f"as made, {noise}", styles["number"], styles["prompt"])]))
    return out


def vowels(text: str) -> int:
    """A rough syllable count: groups of vowels, at least one a word."""
    import re

    words = re.findall(r"[a-z']+", text.lower())
    return sum(max(1, len(re.findall(r"[aeiouy]+", w.rstrip("e") or w))) for w in words)


def high_share(x: np.ndarray) -> float:
    """The share of the voice's energy above 4 kHz, in dB below the whole."""
    f, p = signal.welch(x, fs=RATE, nperseg=1024)
    return 10.0 * np.log10(p[f >= 4000].sum() / p.sum())


def render(results: list) -> str:
    """The comparison as a Markdown table, one row a voice and pace, each recogniser's score."""
    first = results[0]["rows"]
    lines = ["| voice | pace (length scale: numbers / other lines) | number word, median | syllables a second, other lines "
             "| spread of loudness before levelling (5-95 %) | energy above 4 kHz | "
             + " | ".join(f"heard by {r['model'].split('/')[-1]}: numbers / all" for r in results) + " |",
             "|" + "---|" * (6 + len(results))]
    for i, row in enumerate(first):
        scores = []
        for r in results:
            other = r["rows"][i]
            scores.append(f"{other['numbers_right']}/{other['numbers']} · {other['lines_right']}/{other['lines']}")
        lines.append(f"| {row['voice']} | {row['pace']} ({row['number_scale']} / {row['prompt_scale']}) | "
                     f"{row['number_ms']} ms | {row['syllables_per_s']} | {row['raw_lufs_spread']} LU | "
                     f"{row['above_4k_db']} dB | " + " | ".join(scores) + " |")
    return "\n".join(lines) + "\n"


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="tools/voices/compare", description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=str(Path(__file__).resolve().parents[3] / "content"))
    parser.add_argument("--model", default="openai/whisper-base")
    parser.add_argument("--out", default=str(Path(__file__).resolve().parents[3] / "docs" / "voices"))
    parser.add_argument("--table", nargs="+", metavar="JSON", help="only print the table of earlier results")
    args = parser.parse_args(argv)
    if args.table:
        print(render([json.loads(Path(p).read_text()) for p in args.table]), end="")
        return 0
    voices = load_voices(Path(args.content))
    lines = {stem: line_of(entry)[0] for stem, entry in voices["clips"].items()
             if stem.isdigit() or stem in SAMPLE_LINES}
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    rows = []
    heard_clips = []
    with tempfile.TemporaryDirectory() as work:
        for voice_name, model, settings in configurations(voices):
            speaker = Speaker({**HUB, "model": model})
            for pace, number_style, prompt_style in settings:
                number_scale, prompt_scale = number_style["length_scale"], prompt_style["length_scale"]
                clips, raw_lufs, rates, highs = {}, [], [], []
                number_seconds = []
                for stem, text in lines.items():
                    style = number_style if stem.isdigit() else prompt_style
                    raw = speaker.say(text, style, PROCESSING["sentence_gap_ms"], 1)
                    raw_lufs.append(audio.loudness(raw, speaker.rate))
                    x = shape(raw, speaker.rate, PROCESSING["true_peak_dbtp"] - 0.5)
                    opus = Path(work) / "clip.opus"
                    audio.encode_opus(x, RATE, opus, OPUS["bitrate_kbps"])
                    clips[stem] = audio.decode_opus(opus, 16000)
                    speech = audio.decode_opus(opus, RATE)
                    highs.append(high_share(speech))
                    seconds = len(speech) / RATE - (PROCESSING["lead_ms"] + PROCESSING["tail_ms"]) / 1000
                    if stem.isdigit():
                        number_seconds.append(seconds)
                    else:
                        rates.append(vowels(text) / seconds)
                    if stem in SPECTROGRAM_WORDS:
                        audio.write_wav(Path(work) / f"{stem}.wav", speech, RATE)
                heard_clips.append(clips)
                rows.append({
                    "voice": voice_name, "pace": pace, "number_scale": number_scale, "prompt_scale": prompt_scale,
                    "number_ms": round(1000 * float(np.median(number_seconds))),
                    "syllables_per_s": round(float(np.median(rates)), 2),
                    "raw_lufs_spread": round(float(np.percentile(raw_lufs, 95) - np.percentile(raw_lufs, 5)), 1),
                    "above_4k_db": round(float(np.median(highs)), 1),
                })
                print(json.dumps(rows[-1]), flush=True)
                if pace == "slower" or pace.startswith("as made"):
                    joined = np.concatenate([audio.read_wav(Path(work) / f"{s}.wav")[0] for s in SPECTROGRAM_WORDS])
                    audio.write_wav(Path(work) / "numbers.wav", joined, RATE)
                    suffix = "-as-made" if pace.startswith("as made") else ""
                    png = out / f"sonogram-{model.split('/')[-1]}{suffix}.png"
                    subprocess.run(["sox", str(Path(work) / "numbers.wav"), "-n", "rate", str(RATE), "spectrogram",
                                    "-x", "900", "-y", "257", "-z", "80",
                                    "-t", f"{voice_name}, {pace}: two, six, seven, twelve, sixteen",
                                    "-o", str(png)], check=True)
            # The voice's inference threads would compete with the recogniser's.
            del speaker
    listener = Listener(args.model)
    for row, clips in zip(rows, heard_clips):
        started = time.monotonic()
        heard = listener.hear(list(clips.values()))
        right = [same(lines[s], h) for s, h in zip(clips, heard)]
        row.update({
            "lines_right": sum(right), "lines": len(right),
            "numbers_right": sum(ok for s, ok in zip(clips, right) if s.isdigit()),
            "numbers": sum(s.isdigit() for s in clips),
            "missed": [f"{lines[s]} → {h}" for s, h, ok in zip(clips, heard, right) if not ok],
            "seconds": round(time.monotonic() - started),
        })
        print(json.dumps(row, ensure_ascii=False), flush=True)
    (out / f"compare-{args.model.split('/')[-1]}.json").write_text(json.dumps({"model": args.model, "rows": rows}, indent=1, ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
