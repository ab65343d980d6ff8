#!/usr/bin/env python3
"""After the content build step: every picture, sound and font the pipeline lists is in the
build folder, in the format its extension promises, and pictures have their declared size."""

import os
import struct
import sys
import unittest
import zlib

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "content"))

import build  # noqa: E402
import gen_art  # noqa: E402
import manifest as M  # noqa: E402

OUT = None


def png_info(data):
    """(width, height, chunk types) of a PNG; raises on a broken file."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks, size = 8, [], None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        crc, = struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        chunks.append(kind.decode())
        pos += 12 + n
    return size[0], size[1], chunks


class BuiltFiles(unittest.TestCase):
    def test_every_listed_file_is_there(self):
        for f in build.binary_files():
            p = os.path.join(OUT, f)
            self.assertTrue(os.path.isfile(p) and os.path.getsize(p) > 0, f)

    def test_pictures(self):
        sizes = {p: s for p, s in M.LOOSE.items()}
        for sheet in M.SHEETS:
            for name, pic in sheet.frames:
                sizes[name] = pic
        for f, _ in gen_art.jobs():
            with open(os.path.join(OUT, f), "rb") as fh:
                w, h, chunks = png_info(fh.read())
            self.assertNotIn("tIME", chunks, f)  # no dates: rebuilds are byte-identical
            if f in sizes:
                self.assertEqual((w, h), (sizes[f]["w"], sizes[f]["h"]), f)

    def test_sheet_and_page_textures_have_their_packed_size(self):
        # The committed plists and atlases place frames by these sizes.
        import gen_sheets
        import gen_skeletons
        want = {s.texture: gen_sheets.layout(s)[1] for s in M.SHEETS}
        want.update({page: size for page, (size, _) in gen_skeletons.page_regions().items()})
        for f, (w, h) in sorted(want.items()):
            with open(os.path.join(OUT, f), "rb") as fh:
                self.assertEqual(png_info(fh.read())[:2], (w, h), f)

    def test_ground_tiles_are_opaque_diamonds(self):
        # The board hit-tests them by alpha: a corner that caught taps would pick the wrong cell.
        import png2ppm
        inside = [(100, 4), (100, 60), (6, 60), (194, 60), (100, 116), (60, 40)]
        outside = [(2, 2), (197, 2), (2, 117), (197, 117), (60, 18), (140, 102)]
        for n in range(1, 5):
            for row in (1, 2):
                f = "merge/images/bg/%d-%d.png" % (n, row)
                with open(os.path.join(OUT, f), "rb") as fh:
                    w, h, bpp, rows = png2ppm.decode(fh.read())
                self.assertEqual((w, h, bpp), (200, 120, 4), f)
                for x, y in inside:
                    self.assertEqual(rows[y][4 * x + 3], 255, (f, x, y))
                for x, y in outside:
                    self.assertEqual(rows[y][4 * x + 3], 0, (f, x, y))

    def test_backgrounds_are_jpeg(self):
        for f, _ in gen_art.jpeg_jobs():
            with open(os.path.join(OUT, f), "rb") as fh:
                data = fh.read()
            self.assertEqual(data[:3], b"\xff\xd8\xff", f)
            self.assertEqual(data[-2:], b"\xff\xd9", f)

    def test_sounds(self):
        for f in M.sound_files():
            with open(os.path.join(OUT, f), "rb") as fh:
                head = fh.read(4)
            if f.endswith(".ogg"):
                self.assertEqual(head, b"OggS", f)
            else:
                self.assertTrue(head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0), f)

    def test_fonts_with_licences(self):
        for name in M.FONTS:
            with open(os.path.join(OUT, name), "rb") as fh:
                head = fh.read(4)
            self.assertIn(head, (b"\x00\x01\x00\x00", b"ttcf", b"true"), name)
            self.assertTrue(os.path.getsize(os.path.join(OUT, os.path.splitext(name)[0] +
                                                         ".LICENSE.txt")) > 100)


class Rebuild(unittest.TestCase):
    def test_a_second_build_is_byte_identical(self):
        # Encoders and renderers must embed no dates or random serials.
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([sys.executable, os.path.join(REPO, "tools", "content", "build.py"),
                            "--binary", tmp], check=True)
            for f in build.binary_files():
                with open(os.path.join(OUT, f), "rb") as a, open(os.path.join(tmp, f), "rb") as b:
                    self.assertEqual(a.read() == b.read(), True, f)


if __name__ == "__main__":
    OUT = sys.argv.pop(1)
    unittest.main(verbosity=1)
