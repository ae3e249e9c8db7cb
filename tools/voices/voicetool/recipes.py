"""What defines each voice clip, and whether the committed clips still match it.

Standard library only: the test suite runs `python3 -m voicetool.recipes check CONTENT` with
the system's Python, without the voice tool's environment or any model.
"""

import hashlib
import json
import re
import sys
from pathlib import Path

# Bump when the processing below changes in a way that changes the sound of a clip.
TOOL_VERSION = "tumbletally-voices 7"

# How every clip is cut, levelled and encoded after the voice has spoken it.
PROCESSING = {
    # The rate the clips are stored and decoded at: Opus decodes 24 kHz directly, and it keeps
    # the voice's whole band (the models speak at 22.05 kHz).
    "rate": 24000,
    "highpass_hz": 60,
    # Integrated loudness (mono, as a single channel), and the ceiling for true peaks after
    # encoding; a gentle limiter holds the few clips whose peaks would pass it.
    "loudness_lufs": -16.5,
    "true_peak_dbtp": -1.5,
    # Speech starts where the level first passes this; the clip starts this much before it and
    # ends this long after the last such sample, with raised-cosine fades over both margins.
    "speech_dbfs": -40.0,
    "lead_ms": 6,
    "tail_ms": 100,
    # The pause between the sentences of a line ("Well done! Let's try another one.").
    "sentence_gap_ms": 220,
}

OPUS = {"bitrate_kbps": 32}

STEM = re.compile(r"^[A-Za-z0-9_]+$")
DEFAULT_STYLE = "prompt"


class VoicesError(Exception):
    pass


def load_voices(content: Path) -> dict:
    path = content / "voices.json"
    try:
        voices = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise VoicesError(f"{path}: {error}") from error
    for key in ("voice", "styles", "clips"):
        if not isinstance(voices.get(key), dict):
            raise VoicesError(f"{path}: '{key}' must be an object")
    for stem, entry in voices["clips"].items():
        if not STEM.match(stem):
            raise VoicesError(f"{path}: clip '{stem}': names may only use letters, digits and _")
        text, style = line_of(entry)
        if not isinstance(text, str) or not text.strip():
            raise VoicesError(f"{path}: clip '{stem}' has no text")
        if style not in voices["styles"]:
            raise VoicesError(f"{path}: clip '{stem}' names the style '{style}', which 'styles' lacks")
        take = take_of(entry)
        if not isinstance(take, int) or isinstance(take, bool) or take < 1:
            raise VoicesError(f"{path}: clip '{stem}': a take is a whole number from 1")
    return voices


def line_of(entry) -> tuple:
    """(text, style) of one entry of `clips`: a text, or {"text": ..., "style": ..., "take": N}."""
    if isinstance(entry, dict):
        return entry.get("text"), entry.get("style", DEFAULT_STYLE)
    return entry, DEFAULT_STYLE


def take_of(entry) -> int:
    """Which take of the line the clip is: the voice speaks each line a little differently for
    every seed of its noise, and tools/voices/audition keeps the first take a recogniser hears
    word for word."""
    return entry.get("take", 1) if isinstance(entry, dict) else 1


def wanted_recipe(voices: dict, stem: str) -> dict:
    text, style = line_of(voices["clips"][stem])
    return {
        "text": text,
        "take": take_of(voices["clips"][stem]),
        "voice": voices["voice"],
        "style": {"name": style, **voices["styles"][style]},
        "processing": PROCESSING,
        "opus": OPUS,
        "tool": TOOL_VERSION,
    }


def clip_dir(content: Path) -> Path:
    return content / "voice"


def recipes_path(content: Path) -> Path:
    return clip_dir(content) / "recipes.json"


def load_recipes(content: Path) -> dict:
    path = recipes_path(content)
    if not path.exists():
        return {}
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except ValueError as error:
        raise VoicesError(f"{path}: {error}") from error


def save_recipes(content: Path, recipes: dict) -> None:
    # One clip a line, in the order of voices.json, so that a change shows as a change of its lines.
    lines = ["{"]
    items = list(recipes.items())
    for i, (stem, entry) in enumerate(items):
        comma = "," if i < len(items) - 1 else ""
        lines.append(f"    {json.dumps(stem)}: {json.dumps(entry, ensure_ascii=False, sort_keys=True)}{comma}")
    lines.append("}")
    path = recipes_path(content)
    part = path.with_suffix(".json.part")
    part.write_text("\n".join(lines) + "\n", encoding="utf-8")
    part.replace(path)


def sha256(path: Path) -> str:
    return hashlib.sha256(path.read_bytes()).hexdigest()


def stale(content: Path, voices: dict, recipes: dict, stem: str):
    """Why the committed clip of `stem` no longer matches its line, or None when it does."""
    opus = clip_dir(content) / f"{stem}.opus"
    entry = recipes.get(stem)
    if not opus.exists():
        return "has no clip"
    if entry is None:
        return "has a clip but no recipe"
    wanted = wanted_recipe(voices, stem)
    if entry.get("recipe") != wanted:
        old = entry.get("recipe") or {}
        changed = sorted(k for k in set(old) | set(wanted) if old.get(k) != wanted.get(k))
        return "was made from another " + ", ".join(changed)
    if entry.get("sha256") != sha256(opus):
        return "is not the clip its recipe made (its checksum differs)"
    return None


def leftovers(content: Path, voices: dict, recipes: dict) -> list:
    """Clips and recipes of lines that voices.json no longer has."""
    found = {p.stem for p in clip_dir(content).glob("*.opus")} | set(recipes)
    return sorted(found - set(voices["clips"]))


def check(content: Path) -> int:
    try:
        voices = load_voices(content)
        recipes = load_recipes(content)
    except VoicesError as error:
        print(error)
        return 1
    problems = []
    for stem in voices["clips"]:
        why = stale(content, voices, recipes, stem)
        if why:
            problems.append(f"voice line '{stem}' ({line_of(voices['clips'][stem])[0]!r}) {why}")
    for stem in leftovers(content, voices, recipes):
        problems.append(f"voice clip '{stem}' belongs to no line of voices.json")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} voice clip(s) out of date: remake them with tools/voices/make")
        return 1
    print(f"all {len(voices['clips'])} voice clips match their lines")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "check":
        print("usage: python3 -m voicetool.recipes check CONTENT_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(check(Path(sys.argv[2])))
