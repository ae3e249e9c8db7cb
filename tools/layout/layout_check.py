#!/usr/bin/env python3
"""Opens every screen and panel headless at several display shapes and checks what a child or a
parent would meet there: texts that leave their shape, controls off the display or the safe area,
controls on top of each other, targets too small or too close for a finger, and texts too pale to
read against what is drawn behind them (measured on the screenshot's pixels).

  layout_check.py --app BIN --content DIR --shots FILE --out DIR [--shapes 16:9,21:9|all]

The shots file lists the shots (a screen, the taps that bring a panel up, which part of the
screen is checked, which part belongs to the grown-ups), allowances with their reasons, and
findings known to belong to work in progress. Each finding is one line:
  SHAPE SHOT: KIND: OBJECT[, OBJECT]: what is wrong
A shot may also list findings it must produce ("expect"): the planted faults of the fixture.
The exit status is 1 when a finding is neither allowed nor pending, or an expected one is missing.
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import read_png  # noqa: E402

SHAPES = {
    "4:3": (1024, 768),
    "16:10": (1440, 900),
    "16:9": (1920, 1080),
    "19.5:9": (2340, 1080),
    "21:9": (2520, 1080),
}

# A phone of 6 inches across its diagonal, at every shape: 139 x 64 mm at 19.5:9.
DIAGONAL_MM = 6 * 25.4
CHILD_TARGET_MM = 12.0
GROWN_UP_TARGET_MM = 9.0
CHILD_GAP_MM = 3.0
MIN_CONTRAST = 4.5
# The label font's line advance and the height its letters take (ascender to descender), in font
# sizes; the font's own metrics.
LINE_ADVANCE = 1.611
INK_HEIGHT = 1.05
# Design pixels a text or a control may pass its bound by (antialiasing, rounding).
SLACK = 2.0


# --- Colours -------------------------------------------------------------------

def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def luminance(rgb):
    def channel(v):
        v = v / 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def distance(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


# --- Where the design is on the display -----------------------------------------

class Mapping:
    """Design pixels to display pixels, from the screen's canvas (the root rectangle that holds
    the interface): the canvas is scaled to fit the display and centred, whatever shape the
    canvas has. A canvas as wide as the display's shape fills it; a 1920 x 1080 one is letterboxed."""

    def __init__(self, objects, width, height):
        canvas = None
        for o in objects:
            if "/" not in o["path"] and o.get("rect") and o.get("shown"):
                if canvas is None or o["rect"][2] * o["rect"][3] > canvas[2] * canvas[3]:
                    canvas = o["rect"]
        if canvas is None:
            canvas = [0, 0, 1920, 1080]
        self.canvas = canvas
        self.scale = min(width / canvas[2], height / canvas[3])
        self.dx = (width - canvas[2] * self.scale) / 2 - canvas[0] * self.scale
        self.dy = (height - canvas[3] * self.scale) / 2 - canvas[1] * self.scale
        self.mm = DIAGONAL_MM / math.hypot(width, height)

    def rect(self, r):
        return [r[0] * self.scale + self.dx, r[1] * self.scale + self.dy, r[2] * self.scale, r[3] * self.scale]

    def to_mm(self, design_pixels):
        return design_pixels * self.scale * self.mm


def inside(inner, outer, slack):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[0] + inner[2] <= outer[0] + outer[2] + slack and inner[1] + inner[3] <= outer[1] + outer[3] + slack)


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > 0 and h > 0


def gap(a, b):
    dx = max(0.0, max(a[0], b[0]) - min(a[0] + a[2], b[0] + b[2]))
    dy = max(0.0, max(a[1], b[1]) - min(a[1] + a[3], b[1] + b[3]))
    return math.hypot(dx, dy)


# --- Running a shot -------------------------------------------------------------

def run_app(args, shot, width, height, safe, png, work):
    prefs = os.path.join(work, "prefs.sqlite3")
    base = [args.app, "--headless", "--content", args.content, "--prefs", prefs, "--seed", "1",
            "--size", f"{width}x{height}"]
    if safe:
        base += ["--safe-area", ",".join(str(v) for v in safe)]
    earlier = shot.get("launches")
    if earlier:
        for _ in range(earlier["count"]):
            subprocess.run(base + ["--clock", earlier["clock"]], input="tap @MainMenuUIMngr.WelcomeParentsStart\nquit\n",
                           text=True, capture_output=True, timeout=120, check=False)
    commands = list(shot.get("commands", [])) + [f"wait {shot.get('wait', 6)}", "dump", f"screenshot {png}", "quit"]
    run = subprocess.run(base + ["--clock", shot.get("clock", "2024-01-01T09:00:00Z"), "--scene", shot["scene"]],
                         input="\n".join(commands) + "\n", text=True, capture_output=True, timeout=300, check=False)
    answers = run.stdout.splitlines()
    problems = []
    if run.returncode != 0:
        problems.append(f"exited with status {run.returncode}: {run.stderr.strip()[:400]}")
    for command, answer in zip(commands, answers):
        if not answer.startswith("ok"):
            problems.append(f"'{command}' was answered '{answer}'")
    if len(answers) != len(commands):
        problems.append(f"{len(answers)} answers to {len(commands)} commands")
    dump = None
    for command, answer in zip(commands, answers):
        if command == "dump" and answer.startswith("ok "):
            dump = json.loads(answer[3:])
    return dump, problems


def in_subtree(obj, names):
    parts = obj["path"].split("/")
    return any(n in parts for n in names)


# --- The checks -----------------------------------------------------------------

def text_box(image, rect, colour):
    """The box of the pixels in `rect` (display pixels) drawn in the text's colour, or None."""
    x0, y0 = max(0, int(rect[0])), max(0, int(rect[1]))
    x1, y1 = min(image.width, int(math.ceil(rect[0] + rect[2]))), min(image.height, int(math.ceil(rect[1] + rect[3])))
    box = None
    count = 0
    for y in range(y0, y1):
        row = image.rows[y]
        for x in range(x0, x1):
            p = (row[3 * x], row[3 * x + 1], row[3 * x + 2])
            if distance(p, colour) < 40:
                count += 1
                box = [x, y, x, y] if box is None else [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    return box, count


def background(image, box, colour):
    """The dominant colour around a text's letters: the most frequent colour (in steps of 16 a
    channel) among the pixels of the text's box that are not drawn in the text's colour."""

    def around():
        for y in range(box[1], box[3] + 1):
            row = image.rows[y]
            for x in range(box[0], box[2] + 1):
                p = (row[3 * x], row[3 * x + 1], row[3 * x + 2])
                if distance(p, colour) >= 40:
                    yield p

    return dominant(around())


def dominant(colours):
    """The most frequent colour (in steps of 16 a channel), as the mean of its pixels."""
    buckets = {}
    for p in colours:
        entry = buckets.setdefault((p[0] >> 4, p[1] >> 4, p[2] >> 4), [0, 0, 0, 0])
        entry[0] += 1
        entry[1] += p[0]
        entry[2] += p[1]
        entry[3] += p[2]
    if not buckets:
        return None
    n, r, g, b = max(buckets.values())
    return (r / n, g / n, b / n)


def picture_contrast(image, shown, picture):
    """A numeral drawn as a picture: the dominant colour drawn where the picture is opaque against
    the dominant colour drawn around it, inside its rectangle, where the picture is clear."""
    ink, around = [], []
    x0, y0 = max(0, int(shown[0])), max(0, int(shown[1]))
    x1, y1 = min(image.width, int(shown[0] + shown[2])), min(image.height, int(shown[1] + shown[3]))
    for y in range(y0, y1):
        py = min(picture.height - 1, int((y - shown[1]) * picture.height / shown[3]))
        row, alpha = image.rows[y], picture.alpha[py]
        for x in range(x0, x1):
            a = alpha[min(picture.width - 1, int((x - shown[0]) * picture.width / shown[2]))]
            p = (row[3 * x], row[3 * x + 1], row[3 * x + 2])
            if a >= 250:
                ink.append(p)
            elif a == 0:
                around.append(p)
    a, b = dominant(ink), dominant(around)
    return (a, b) if a and b else None


def check_shot(shot, dump, image, mapping, width, height, safe, pictures=None):
    findings = []
    # The screenshot may be drawn at another size than the display's (the design frame): its
    # pixels are found with a mapping of their own; millimetres and the safe area use the display's.
    pixels = Mapping(dump["objects"], image.width, image.height)

    def find(kind, names, what):
        findings.append((kind, ", ".join(names), what))

    objects = [o for o in dump["objects"] if o.get("shown") and o.get("rect") and o.get("opacity", 1) > 0.5]
    scope = shot.get("scope")
    if scope:
        objects = [o for o in objects if in_subtree(o, scope)]
    ignored = set(shot.get("ignore", []))
    objects = [o for o in objects if o["name"] not in ignored]
    grown_ups = shot.get("grownUps", [])
    by_path = {o["path"]: o for o in dump["objects"]}

    # Texts: laid-out lines that do not fit the label, words broken across lines, letters that
    # leave the picture the label sits on, and the letters' contrast with what is behind them.
    for o in objects:
        text = o.get("text", "")
        if not text.strip() or "textStyle" not in o:
            continue
        style = o["textStyle"]
        rect = o["rect"]
        scale_y = rect[3] / o["size"][1] if o["size"][1] else 1
        size = style["size"] * scale_y
        lines = o.get("lines") or [text]
        needed = (len(lines) - 1) * LINE_ADVANCE * size + INK_HEIGHT * size
        if needed > rect[3] + SLACK:
            find("text overflow", [o["name"]],
                 f"{len(lines)} line(s) of '{text}' need {needed:.0f} px, the label is {rect[3]:.0f} px high")
        for start in (o.get("lineStarts") or [])[1:]:
            before = text.encode("utf-16-le")[2 * start - 2:2 * start].decode("utf-16-le", "replace")
            if before not in (" ", "\n"):
                find("word broken", [o["name"]], f"'{text}' is broken inside a word at {start}")
        colour = hex_colour(style["color"])
        shown = pixels.rect(rect)
        box, count = text_box(image, shown, colour)
        if box is None or count < 4:
            find("text not seen", [o["name"]], f"'{text}' in {style['color']} is not drawn in its rectangle")
            continue
        parent = by_path.get(o["path"].rsplit("/", 1)[0]) if "/" in o["path"] else None
        holder = o if o.get("picture") else parent if parent and parent.get("picture") and parent.get("rect") else None
        if holder is not None:
            bound = pixels.rect(holder["rect"])
            # Sideways the letters are as drawn (the lines wrap at the label's width); up and down
            # they take the height of their lines, centred on the label, as the drawer centres them.
            tall = needed * pixels.scale
            middle = shown[1] + shown[3] / 2
            letters = [box[0], middle - tall / 2, box[2] - box[0] + 1, tall]
            if not inside(letters, bound, SLACK * pixels.scale):
                find("text leaves its picture", [o["name"], holder["name"]],
                     f"the letters of '{text}' reach {letters} outside {[round(v) for v in bound]}")
        back = background(image, box, colour)
        if back is not None:
            ratio = contrast(colour, back)
            if ratio < MIN_CONTRAST:
                shade = "#%02x%02x%02x" % tuple(int(round(v)) for v in back)
                find("low contrast", [o["name"]],
                     f"'{text}' in {style['color']} on {shade}: {ratio:.2f}:1, below {MIN_CONTRAST}:1")

    # Numbers drawn as pictures, read like text.
    for o in objects:
        name = o.get("picture") or ""
        if pictures is None or not any(re.fullmatch(p, name) for p in shot.get("readPictures", [])):
            continue
        picture = pictures(name)
        if picture is None or picture.alpha is None:
            continue
        measured = picture_contrast(image, pixels.rect(o["rect"]), picture)
        if measured is None:
            continue
        ratio = contrast(*measured)
        if ratio < MIN_CONTRAST:
            ink, back = ("#%02x%02x%02x" % tuple(int(round(v)) for v in c) for c in measured)
            find("low contrast", [o["name"]], f"the picture {name} shows {ink} on {back}: {ratio:.2f}:1, below {MIN_CONTRAST}:1")

    # Controls: on the display and in its safe area, apart from each other, big enough for a finger.
    controls = [o for o in objects if o.get("button") and o["name"] not in set(shot.get("notControls", []))]
    display = [0, 0, width, height]
    # The safe area comes bottom-up, as displays report it; the check works top-down.
    area = [safe[0], height - safe[1] - safe[3], safe[2], safe[3]] if safe else display
    for o in controls:
        shown = mapping.rect(o["rect"])
        if not inside(shown, display, SLACK):
            find("control off the display", [o["name"]], f"at {[round(v) for v in shown]} on a {width}x{height} display")
        elif not inside(shown, area, SLACK):
            find("control outside the safe area", [o["name"]], f"at {[round(v) for v in shown]}, safe area {area}")
        least = GROWN_UP_TARGET_MM if in_subtree(o, grown_ups) else CHILD_TARGET_MM
        side = mapping.to_mm(min(o["rect"][2], o["rect"][3]))
        if side < least:
            find("target too small", [o["name"]], f"{side:.1f} mm across, needs {least:.0f} mm")
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            # A control inside another is one target (a label's own button within its tile).
            if a["path"].startswith(b["path"] + "/") or b["path"].startswith(a["path"] + "/"):
                continue
            if overlap(a["rect"], b["rect"]):
                find("controls overlap", [a["name"], b["name"]], "their rectangles overlap")
            elif not in_subtree(a, grown_ups) and not in_subtree(b, grown_ups):
                apart = mapping.to_mm(gap(a["rect"], b["rect"]))
                if apart < CHILD_GAP_MM:
                    find("controls too close", [a["name"], b["name"]], f"{apart:.1f} mm apart, needs {CHILD_GAP_MM:.0f} mm")
    return findings


# --- Allowances and known work --------------------------------------------------

def matches(rule, shape, shot, kind, names):
    return ((rule.get("shape") in (None, shape)) and (rule.get("shot") in (None, shot)) and
            (rule.get("kind") in (None, kind)) and (rule.get("object") is None or rule["object"] in names.split(", ")))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--shapes", default="16:9", help="comma-separated shapes of " + ", ".join(SHAPES) + ", or all")
    parser.add_argument("--only", default="", help="comma-separated shot names to run")
    parser.add_argument("--extra-scenes", default="", help="a folder of screen files to add to the content's")
    parser.add_argument("--jobs", type=int, default=0, help="shots run side by side (default: one a core)")
    args = parser.parse_args()
    if args.extra_scenes:
        with tempfile.TemporaryDirectory() as overlay:
            args.content = with_scenes(args.content, args.extra_scenes, overlay)
            return check(args, parser)
    return check(args, parser)


def with_scenes(content, extra, overlay):
    """A content folder that is `content` with the screen files of `extra` added, made of links."""
    for entry in os.listdir(content):
        if entry != "scenes":
            os.symlink(os.path.abspath(os.path.join(content, entry)), os.path.join(overlay, entry))
    os.mkdir(os.path.join(overlay, "scenes"))
    for folder in (os.path.join(content, "scenes"), extra):
        for entry in os.listdir(folder):
            os.symlink(os.path.abspath(os.path.join(folder, entry)), os.path.join(overlay, "scenes", entry))
    return overlay


def check(args, parser):
    with open(args.shots) as f:
        config = json.load(f)
    shapes = list(SHAPES) if args.shapes == "all" else args.shapes.split(",")
    for shape in shapes:
        if shape not in SHAPES:
            parser.error(f"unknown shape {shape}")
    only = set(filter(None, args.only.split(",")))
    os.makedirs(args.out, exist_ok=True)
    for shape in shapes:
        os.makedirs(os.path.join(args.out, shape.replace(":", "x")), exist_ok=True)

    # Each shot at each shape is an app run of its own and a look at its pixels: they run side by
    # side, and their findings are told in the order of the shapes and the shots file.
    jobs = [(shape, shot) for shape in shapes for shot in config["shots"] if not only or shot["name"] in only]
    workers = max(1, min(args.jobs or os.cpu_count() or 1, len(jobs) or 1))
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        outcomes = list(pool.map(run_shot, [args] * len(jobs), [config] * len(jobs), *zip(*jobs))) if jobs else []

    failed = []
    pending = []
    allowed = 0
    for (shape, shot), (label, problem, findings) in zip(jobs, outcomes):
        if problem:
            failed.append(f"{label}: {problem}")
            continue
        seen = set()
        for kind, names, what in findings:
            seen.add((kind, names))
            line = f"{label}: {kind}: {names}: {what}"
            if any(matches(r, shape, shot["name"], kind, names) for r in config.get("allow", [])):
                allowed += 1
            elif any(matches(r, shape, shot["name"], kind, names) for r in config.get("pending", [])):
                owner = next(r for r in config["pending"] if matches(r, shape, shot["name"], kind, names))["owner"]
                pending.append(f"{line} [{owner}]")
            elif any(e["kind"] == kind and e["object"] in names.split(", ") for e in shot.get("expect", [])):
                print(f"flagged as planted: {line}")
            else:
                failed.append(line)
        for e in shot.get("expect", []):
            if not any(kind == e["kind"] and e["object"] in names.split(", ") for kind, names in seen):
                failed.append(f"{label}: the planted {e['kind']} of {e['object']} was not flagged")

    for line in pending:
        print(f"pending: {line}")
    for line in failed:
        print(f"FAIL {line}")
    print(f"layout check: {len(failed)} failing, {len(pending)} pending, {allowed} allowed; screenshots in {args.out}")
    return 1 if failed else 0


_pictures = {}


def run_shot(args, config, shape, shot):
    """One shot at one shape: its label, why it could not be checked (or None), and its findings."""

    def pictures(name):
        if name not in _pictures:
            path = os.path.join(args.content, "pictures", name + ".png")
            _pictures[name] = read_png(path) if os.path.exists(path) else None
        return _pictures[name]

    width, height = SHAPES[shape]
    safe = config.get("safeAreas", {}).get(shape)
    png = os.path.join(args.out, shape.replace(":", "x"), shot["name"] + ".png")
    label = f"{shape} {shot['name']}"
    with tempfile.TemporaryDirectory() as work:
        dump, problems = run_app(args, shot, width, height, safe, png, work)
    if problems or dump is None:
        return label, f"did not run: {'; '.join(problems)}", []
    if dump["scene"] != shot["scene"]:
        return label, f"the screen shown is {dump['scene']}, not {shot['scene']}", []
    mapping = Mapping(dump["objects"], width, height)
    image = read_png(png)
    findings = check_shot(dict(shot, readPictures=config.get("readPictures", [])), dump, image, mapping,
                          width, height, safe, pictures)
    return label, None, findings


if __name__ == "__main__":
    sys.exit(main())
