"""The check that keeps committed clips in step with voices.json: each way a clip can fall out
of step is caught, and a clip in step passes."""

import json
import shutil
import tempfile
import unittest
from pathlib import Path

from . import recipes

VOICES = {
    "voice": {"repo": "hub/voices", "revision": "abc", "model": "en/voice"},
    "styles": {"number": {"length_scale": 1.3}, "prompt": {"length_scale": 1.1}},
    "clips": {"1": {"style": "number", "text": "one"}, "Hello": "Hello!"},
}


class RecipeCheck(unittest.TestCase):
    def setUp(self):
        self.content = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.content)
        self.write_voices(VOICES)
        recipes.clip_dir(self.content).mkdir()
        made = {}
        for stem in VOICES["clips"]:
            opus = recipes.clip_dir(self.content) / f"{stem}.opus"
            opus.write_bytes(f"clip {stem}".encode())
            made[stem] = {"recipe": recipes.wanted_recipe(VOICES, stem), "sha256": recipes.sha256(opus)}
        recipes.save_recipes(self.content, made)

    def write_voices(self, voices):
        (self.content / "voices.json").write_text(json.dumps(voices))

    def problems(self):
        voices = recipes.load_voices(self.content)
        found = recipes.load_recipes(self.content)
        why = {s: recipes.stale(self.content, voices, found, s) for s in voices["clips"]}
        return {s: w for s, w in why.items() if w}, recipes.leftovers(self.content, voices, found)

    def test_clips_in_step_pass(self):
        self.assertEqual(self.problems(), ({}, []))
        self.assertEqual(recipes.check(self.content), 0)

    def test_every_way_out_of_step_is_caught(self):
        def changed_text(v):
            v["clips"]["Hello"] = "Hello there!"

        def changed_style(v):
            v["styles"]["number"]["length_scale"] = 1.5

        def changed_voice(v):
            v["voice"] = {**v["voice"], "revision": "def"}

        def new_line(v):
            v["clips"]["Bye"] = "Bye!"

        cases = [
            ("a line's words changed", changed_text, None, {"Hello": "was made from another text"}),
            ("a style's pace changed", changed_style, None, {"1": "was made from another style"}),
            ("another voice", changed_voice, None, {"1": "was made from another voice", "Hello": "was made from another voice"}),
            ("a line without a clip", new_line, None, {"Bye": "has no clip"}),
            ("a clip replaced by hand", None, "1", {"1": "is not the clip its recipe made (its checksum differs)"}),
        ]
        for what, edit, replaced, expected in cases:
            with self.subTest(what):
                self.setUp()
                voices = json.loads(json.dumps(VOICES))
                if edit:
                    edit(voices)
                self.write_voices(voices)
                if replaced:
                    (recipes.clip_dir(self.content) / f"{replaced}.opus").write_bytes(b"other")
                self.assertEqual(self.problems()[0], expected)
                self.assertEqual(recipes.check(self.content), 1)

    def test_a_clip_without_a_line_is_caught(self):
        voices = json.loads(json.dumps(VOICES))
        del voices["clips"]["Hello"]
        self.write_voices(voices)
        self.assertEqual(self.problems(), ({}, ["Hello"]))
        self.assertEqual(recipes.check(self.content), 1)

    def test_a_line_naming_an_unknown_style_is_refused(self):
        voices = json.loads(json.dumps(VOICES))
        voices["clips"]["1"]["style"] = "shout"
        self.write_voices(voices)
        with self.assertRaisesRegex(recipes.VoicesError, "style 'shout'"):
            recipes.load_voices(self.content)


if __name__ == "__main__":
    unittest.main()
