"""The layout check's measures: PNG rows under every filter, WCAG contrast at its 4.5:1 edge, and
where the design lands on displays of other shapes."""

import os
import struct
import tempfile
import unittest
import zlib

from layout_check import Mapping, contrast, gap
from png import read_png


def write_png(path, rows, filters, channels=3):
    """A PNG of 8-bit `rows` (lists of bytes values), row y stored with filters[y]."""
    width = len(rows[0]) // channels
    raw = bytearray()
    previous = bytes(len(rows[0]))
    for row, kind in zip(rows, filters):
        out = bytearray()
        for i, v in enumerate(row):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 0:
                predicted = 0
            elif kind == 1:
                predicted = left
            elif kind == 2:
                predicted = up
            elif kind == 3:
                predicted = (left + up) >> 1
            else:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predicted = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
            out.append((v - predicted) & 255)
        raw += bytes([kind]) + out
        previous = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2 if channels == 3 else 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


class PngTest(unittest.TestCase):
    def test_every_row_filter_gives_back_the_pixels(self):
        rows = [bytes((x * 37 + y * 91 + c * 53) % 256 for x in range(5) for c in range(3)) for y in range(5)]
        for channels in (3, 4):
            with self.subTest(channels=channels), tempfile.TemporaryDirectory() as folder:
                stored = rows if channels == 3 else [
                    bytes(v for x in range(5) for v in (*row[3 * x:3 * x + 3], 200)) for row in rows]
                path = os.path.join(folder, "t.png")
                write_png(path, stored, [0, 1, 2, 3, 4], channels)
                image = read_png(path)
                self.assertEqual((image.width, image.height), (5, 5))
                self.assertEqual(image.rows, rows)


class ContrastTest(unittest.TestCase):
    def test_ratios_at_the_edges_that_matter(self):
        cases = [
            ((0, 0, 0), (255, 255, 255), 21.0),
            ((255, 255, 255), (255, 255, 255), 1.0),
            # The palest grey on white that still passes, and the next step that does not.
            ((0x76, 0x76, 0x76), (255, 255, 255), 4.54),
            ((0x77, 0x77, 0x77), (255, 255, 255), 4.48),
        ]
        for a, b, expected in cases:
            with self.subTest(a=a, b=b):
                self.assertAlmostEqual(contrast(a, b), expected, places=2)
                self.assertAlmostEqual(contrast(b, a), expected, places=2)


class MappingTest(unittest.TestCase):
    def canvas(self, w, h):
        return [{"path": "Canvas", "shown": True, "rect": [0, 0, w, h]}, {"path": "Canvas/Button", "shown": True, "rect": [0, 0, 10, 10]}]

    def test_design_to_display_pixels(self):
        cases = [
            # canvas, display, design point (0, 0) lands at, scale
            ((1920, 1080), (1920, 1080), (0, 0), 1.0),
            # A 1920 x 1080 design on wider displays is letterboxed at the sides...
            ((1920, 1080), (2520, 1080), (300, 0), 1.0),
            # ...and on 4:3 above and below.
            ((1920, 1080), (1024, 768), (0, 96), 1024 / 1920),
            # A canvas as wide as the display fills it.
            ((2520, 1080), (2520, 1080), (0, 0), 1.0),
        ]
        for canvas, display, origin, scale in cases:
            with self.subTest(canvas=canvas, display=display):
                m = Mapping(self.canvas(*canvas), *display)
                self.assertAlmostEqual(m.scale, scale)
                shown = m.rect([0, 0, 100, 100])
                self.assertAlmostEqual(shown[0], origin[0])
                self.assertAlmostEqual(shown[1], origin[1])
                self.assertAlmostEqual(shown[2], 100 * scale)

    def test_millimetres_on_a_six_inch_phone(self):
        # 2340 x 1080 at 6 inches is 139 x 64 mm: a full-height object is 64 mm tall.
        m = Mapping(self.canvas(2340, 1080), 2340, 1080)
        self.assertAlmostEqual(m.to_mm(1080), 64.0, delta=0.5)
        self.assertAlmostEqual(m.to_mm(2340), 138.5, delta=0.5)

    def test_gap_between_rectangles(self):
        self.assertEqual(gap([0, 0, 10, 10], [13, 0, 10, 10]), 3)
        self.assertEqual(gap([0, 0, 10, 10], [13, 14, 10, 10]), 5)
        self.assertEqual(gap([0, 0, 10, 10], [5, 5, 10, 10]), 0)


if __name__ == "__main__":
    unittest.main()
