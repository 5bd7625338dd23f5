#!/usr/bin/env python3
"""Vector pictures and the oscilloscope sound of `oszibel render`, read by other programs.

Usage: render_outputs_test.py BUILD/app/oszibel

The SVG is rasterised by rsvg-convert and checked by xmllint, the PDF checked by qpdf and
pdfinfo and rasterised by pdftoppm, the WAVE read by Python's wave module and sox; each is
compared with the raster picture and the point file of the same value file. The peak memory of
large renders shows that no output keeps its points.

A missing program is a failure, not a skip: scripts/setup.sh installs them all, and a check
that quietly does not run is how faults slip through.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import zlib

import render_support
from render_support import RenderFolder, run, value_file

TOOLS = ("rsvg-convert", "pdftoppm", "pdfinfo", "qpdf", "xmllint", "sox")
PEAK = 29490  # 90 % of 32767


# ---------------------------------------------------------------------------------------------
# Pictures as inked pixels, each with how strongly it is inked: how far its most changed channel
# lies from white (0 white, 255 full colour), after putting white behind transparent parts.
# Renderers smooth the edges of lines, so a pixel that a line only grazes gets a trace of ink.

STRONG = 64  # a quarter of full colour: more than a line's grazing edge

def strength(r, g, b):
    return 255 - min(r, g, b)

def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit non-interlaced PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and interlace == 0 and colour_type in (0, 2, 4, 6), header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        method, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if method == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif method == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif method == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif method == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def png_ink(path):
    with open(path, "rb") as f:
        width, height, channels, rows = png_pixels(f.read())
    ink = {}
    white = bytes([255] * channels)
    for y, row in enumerate(rows):
        if row.count(255) == len(row):
            continue
        for x in range(width):
            pixel = row[x * channels:(x + 1) * channels]
            if pixel == white:
                continue
            colour = pixel[:3] if channels >= 3 else pixel[:1] * 3
            alpha = pixel[-1] / 255 if channels in (2, 4) else 1.0
            r, g, b = (round(c * alpha + 255 * (1 - alpha)) for c in colour)
            if strength(r, g, b) > 0:
                ink[(x, y)] = strength(r, g, b)
    return (width, height), ink


def ppm_ink(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    assert fields[0] == b"P6" and fields[3] == b"255"
    width, height = int(fields[1]), int(fields[2])
    ink = {}
    for y in range(height):
        row = data[pos + y * width * 3:pos + (y + 1) * width * 3]
        if row.count(255) == len(row):
            continue
        for x in range(width):
            if row[3 * x:3 * x + 3] != b"\xff\xff\xff":
                ink[(x, y)] = strength(*row[3 * x:3 * x + 3])
    return (width, height), ink


def bmp_ink(path):
    """The raster picture's inked pixels; no smoothing there."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"BM"
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits in (24, 32), bits
    step = bits // 8
    stride = (width * step + 3) & ~3
    ink = set()
    for row in range(abs(height)):
        y = abs(height) - 1 - row if height > 0 else row
        line = data[offset + row * stride:offset + row * stride + width * step]
        for x in range(width):
            if line[x * step:x * step + 3] != b"\xff\xff\xff":
                ink.add((x, y))
    return (width, abs(height)), ink


def strongly(ink):
    return {pixel for pixel, value in ink.items() if value >= STRONG}


def away_from(of, within):
    """The pixels of `of` without a pixel of `within` at most one pixel away."""
    return sorted((x, y) for x, y in of
                  if not any((x + dx, y + dy) in within for dx in (-1, 0, 1) for dy in (-1, 0, 1)))


# ---------------------------------------------------------------------------------------------

class VectorPictures(RenderFolder):
    CASES = [
        # name, value file, size
        ("Lissajou 3:2, lines, pen 1", value_file("Lissajou"), None),
        ("Lissajou 3:2, lines, pen 5", value_file("Lissajou", pen_width=5, colour="clRed"), None),
        ("Lissajou 3:2, pixels, pen 1", value_file("Lissajou", lines=False), None),
        ("Lissajou 3:2, pixels, pen 5", value_file("Lissajou", pen_width=5, lines=False), None),
        ("modulated sine, lines, pen 1",
         value_file("modulierter Sinus", loops=30000, amplitudes=(250, 0), frequencies=(50, 10)),
         None),
        ("modulated sine, lines, pen 5",
         value_file("modulierter Sinus", loops=30000, amplitudes=(250, 0), frequencies=(50, 10),
                    pen_width=5, colour="clBlue"), None),
        ("modulated sine, pixels, pen 1",
         value_file("modulierter Sinus", loops=30000, amplitudes=(250, 0), frequencies=(50, 10),
                    lines=False), None),
        ("modulated sine, pixels, pen 5",
         value_file("modulierter Sinus", loops=30000, amplitudes=(250, 0), frequencies=(50, 10),
                    pen_width=5, lines=False), None),
        ("Lissajou reaching beyond a small page, pen 5",
         value_file("Lissajou", pen_width=5), (400, 300)),
    ]

    def test_svg_and_pdf_show_the_raster_picture_within_a_pixel(self):
        for name, content, size in self.CASES:
            with self.subTest(name):
                self.write_values(content)
                width, height = size or (1009, 753)
                extra = ["--size", f"{width}x{height}"] if size else []
                self.render("werte.osz", "--picture", "bild.bmp", *extra)
                self.render("werte.osz", "--picture", "bild.SVG", *extra)
                self.render("werte.osz", "--picture", "bild.pdf", *extra)
                raster_size, raster = bmp_ink(self.path("bild.bmp"))
                self.assertEqual(raster_size, (width, height))
                self.assertTrue(raster, "the raster picture shows the curve")

                lint = subprocess.run(["xmllint", "--noout", self.path("bild.SVG")],
                                      capture_output=True, text=True)
                self.assertEqual(lint.returncode, 0, lint.stderr)
                self.check_pdf(self.path("bild.pdf"), width, height)
                subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height),
                                self.path("bild.SVG"), "-o", self.path("svg.png")], check=True)
                subprocess.run(["pdftoppm", "-r", "72", "-singlefile", self.path("bild.pdf"),
                                self.path("pdf")], check=True)
                for tool, (rendered_size, rendered) in (("rsvg-convert", png_ink(self.path("svg.png"))),
                                                        ("pdftoppm", ppm_ink(self.path("pdf.ppm")))):
                    with self.subTest(tool=tool):
                        self.assertEqual(rendered_size, (width, height))
                        # Every drawn pixel has some ink of the file near it, and every pixel
                        # the file inks clearly has a drawn pixel near it. A grazed pixel at the
                        # page's edge may have its drawn neighbour off the page.
                        missing = away_from(raster, rendered)
                        extra_ink = away_from(strongly(rendered), raster)
                        self.assertEqual(missing[:5], [], f"{len(missing)} picture pixels missing")
                        self.assertEqual(extra_ink[:5], [], f"{len(extra_ink)} pixels not in the picture")

    def check_pdf(self, path, width, height):
        """qpdf finds no fault in the file's structure or streams; pdfinfo reads one page of
        the picture's size."""
        check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertNotIn("WARNING", check.stdout + check.stderr)
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertEqual(info.stderr, "")
        self.assertIn("Pages:           1\n", info.stdout)
        self.assertIn(f"Page size:       {width} x {height} pts\n", info.stdout)

    def test_the_svg_is_lines_or_squares_with_integer_points_on_a_white_page(self):
        self.write_values(value_file("Lissajou", loops=2000, pen_width=5, colour="clRed"))
        self.render("werte.osz", "--picture", "bild.svg")
        with open(self.path("bild.svg"), encoding="utf-8") as f:
            svg = f.read()
        self.assertIn('width="1009" height="753" viewBox="0 0 1009 753"', svg)
        self.assertIn('<rect width="1009" height="753" fill="#ffffff"/>', svg)
        self.assertIn('stroke="#ff0000" stroke-width="5" stroke-linecap="round" '
                      'stroke-linejoin="round"', svg)
        self.assertNotIn("<image", svg)
        points = svg.split('<polyline points="')[1].split('"')[0].split(" ")
        self.assertTrue(all(c.lstrip("-").isdigit() for p in points for c in p.split(",")))
        self.assertTrue(all(a != b for a, b in zip(points, points[1:])),
                        "no point twice in a row")


class ScopeSound(RenderFolder):
    def points(self, name):
        with open(self.path(name), encoding="ascii") as f:
            numbers = [int(line) for line in f.read().split()]
        return list(zip(numbers[0::2], numbers[1::2]))

    @staticmethod
    def scaled(points):
        largest = max(max(abs(x), abs(y)) for x, y in points)
        scale = PEAK / largest if largest else 0.0

        def sample(v):  # to the nearest, halves away from zero
            return int(math.copysign(math.floor(abs(v * scale) + 0.5), v))
        return [(sample(x), -sample(y)) for x, y in points]

    def read(self, name):
        with wave.open(self.path(name), "rb") as w:
            frames = w.readframes(w.getnframes())
            header = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),
                      w.getcomptype())
        samples = struct.unpack(f"<{len(frames) // 2}h", frames)
        return header, list(zip(samples[0::2], samples[1::2]))

    def test_frames_are_the_scaled_points_repeated_to_the_length_asked_for(self):
        cases = [
            # name, value file, options, expected frames given the points n
            ("once by default", value_file("Lissajou", loops=5000), [], None, lambda n: n),
            ("0.25 s at 44100: whole rounds and a part", value_file("Lissajou", loops=5000),
             ["--rate", "44100", "--seconds", "0,25"], 44100, lambda n: 11025),
            ("a duration shorter than one round", value_file("Sinus", loops=5000),
             ["--rate", "8000", "--seconds", "0.1"], 8000, lambda n: n),
            ("modulated sine at 192000",
             value_file("modulierter Sinus", loops=3001, amplitudes=(250, 0),
                        frequencies=(50, 10)), ["--rate=192000", "--seconds=0.05"], 192000,
             lambda n: 9600),
        ]
        for name, content, options, rate, frames_for in cases:
            with self.subTest(name):
                self.write_values(content)
                self.render("werte.osz", "--scope", "scope.wav", "--points", "punkte.txt",
                            *options)
                points = self.points("punkte.txt")
                expected = self.scaled(points)
                (channels, width, read_rate, count, compression), frames = self.read("scope.wav")
                self.assertEqual((channels, width, compression), (2, 2, "NONE"))
                self.assertEqual(read_rate, rate or 48000)
                self.assertEqual(count, frames_for(len(points)))
                self.assertEqual(len(frames), count)
                wrong = [i for i, frame in enumerate(frames)
                         if frame != expected[i % len(points)]]
                self.assertEqual(wrong[:5], [], f"{len(wrong)} frames differ from the points")
                self.assertEqual(max(max(abs(l), abs(r)) for l, r in frames), PEAK)
                sox = subprocess.run(["sox", "--i", self.path("scope.wav")],
                                     capture_output=True, text=True)
                self.assertEqual(sox.returncode, 0, sox.stderr)
                self.assertIn("Channels       : 2", sox.stdout)
                self.assertIn(f"Sample Rate    : {rate or 48000}", sox.stdout)
                self.assertIn("16-bit Signed Integer PCM", sox.stdout)
                self.assertIn(f"{count} samples", sox.stdout)

    def test_the_frames_drawn_as_x_y_points_give_the_figure(self):
        self.write_values(value_file("Lissajou", loops=20000, lines=False))
        self.render("werte.osz", "--scope", "scope.wav", "--picture", "bild.bmp", "--points",
                    "punkte.txt")
        _, picture = bmp_ink(self.path("bild.bmp"))
        _, frames = self.read("scope.wav")
        largest = max(max(abs(x), abs(y)) for x, y in self.points("punkte.txt"))
        # Back to pixels, y downwards again, around the page's middle (504, 376).
        plotted = {(504 + round(left * largest / PEAK), 376 + round(-right * largest / PEAK))
                   for left, right in frames}
        self.assertEqual(away_from(picture, plotted)[:5], [])
        self.assertEqual(away_from(plotted, picture)[:5], [])

    def test_a_curve_at_zero_is_silence(self):
        self.write_values(value_file("Lissajou", loops=1000, amplitudes=(0, 0)))
        self.render("werte.osz", "--scope", "scope.wav", "--seconds", "0.1")
        (channels, _, _, count, _), frames = self.read("scope.wav")
        self.assertEqual(channels, 2)
        self.assertEqual(count, 4800)
        self.assertTrue(all(frame == (0, 0) for frame in frames))


class PeakMemory(RenderFolder):
    """Outputs of many points cost no memory per point: a render of 2,000,000 points peaks
    within a few megabytes of one of 1,000 (a point kept costs 8 to 30 bytes)."""
    SMALL, LARGE = 1_000, 2_000_000
    ALLOWED_GROWTH_MIB = 12

    def peak_mib(self, loops, lines, arguments):
        self.write_values(value_file("Lissajou", loops=loops, frequencies=("0.997", "1.013"),
                                     lines=lines))
        status, peak = render_support.peak_mib(["render", "werte.osz"] + arguments, self.folder)
        self.assertEqual(status, 0, arguments)
        return peak

    def test_outputs_do_not_grow_with_the_points(self):
        cases = [
            ("SVG lines", True, ["--picture", "bild.svg"]),
            ("SVG pixels", False, ["--picture", "bild.svg"]),
            ("PDF lines", True, ["--picture", "bild.pdf"]),
            ("PDF pixels", False, ["--picture", "bild.pdf"]),
            ("scope", True, ["--scope", "scope.wav"]),
            ("WAVE", True, ["--wave", "klang.wav"]),
            ("PNG, points and scope together", True,
             ["--picture", "bild.png", "--points", "punkte.txt", "--scope", "scope.wav"]),
        ]
        for name, lines, arguments in cases:
            with self.subTest(name):
                small = self.peak_mib(self.SMALL, lines, arguments)
                large = self.peak_mib(self.LARGE, lines, arguments)
                self.assertLess(large - small, self.ALLOWED_GROWTH_MIB,
                                f"{small:.1f} MiB for {self.SMALL} points, "
                                f"{large:.1f} MiB for {self.LARGE}")


class Help(RenderFolder):
    def test_help_describes_vector_pictures_and_the_scope(self):
        result = run(["--help"], self.folder)
        self.assertEqual(result.returncode, 0)
        for text in (".svg und .pdf", "--scope KLANG", "--rate RATE", "8000 bis 192000",
                     "--seconds S", "links x", "rechts -y", "90 %"):
            with self.subTest(text):
                self.assertIn(text, result.stdout)


class Failures(RenderFolder):
    def test_failures_name_their_file_and_leave_nothing(self):
        self.write_values(value_file("Lissajou", loops=1000))
        before = self.files()
        cases = [
            # name, arguments, status, start of standard error
            ("unwritable scope", ["--scope", "fehlt/s.wav"], 1,
             'oszibel: fehlt/s.wav: Cannot create file "fehlt/s.wav". '),
            ("unwritable vector picture", ["--scope", "s.wav", "--picture", "fehlt/b.svg"], 1,
             'oszibel: fehlt/b.svg: Cannot create file "fehlt/b.svg". '),
            ("unwritable PDF", ["--picture", "fehlt/b.pdf"], 1, "oszibel: fehlt/b.pdf: "),
            ("more than 4 GiB", ["--scope", "s.wav", "--picture", "b.svg", "--seconds", "22370"],
             1, "oszibel: s.wav: Die Audiodaten wären größer als 4 GiB"),
            ("rate too low", ["--scope", "s.wav", "--rate", "7999"], 2,
             "oszibel: Ungültige Abtastrate: 7999 (erlaubt 8000 bis 192000)\nAufruf:"),
            ("rate too high", ["--scope", "s.wav", "--rate=192001"], 2,
             "oszibel: Ungültige Abtastrate: 192001"),
            ("rate not a number", ["--scope", "s.wav", "--rate", "48k"], 2,
             "oszibel: Ungültige Abtastrate: 48k"),
            ("seconds zero", ["--scope", "s.wav", "--seconds", "0"], 2,
             "oszibel: Ungültige Dauer: 0 (erwartet eine positive Zahl von Sekunden)"),
            ("seconds negative", ["--scope", "s.wav", "--seconds=-1"], 2,
             "oszibel: Ungültige Dauer: -1"),
            ("seconds not a number", ["--scope", "s.wav", "--seconds", "lang"], 2,
             "oszibel: Ungültige Dauer: lang"),
            ("seconds infinite", ["--scope", "s.wav", "--seconds", "inf"], 2,
             "oszibel: Ungültige Dauer: inf"),
            ("seconds without a scope", ["--picture", "b.svg", "--seconds", "1"], 2,
             "oszibel: --rate und --seconds gelten nur zusammen mit --scope"),
            ("scope and picture in one file", ["--scope", "x", "--picture", "x"], 2,
             "oszibel: Zwei Ausgaben in dieselbe Datei: x"),
        ]
        for name, arguments, status, message in cases:
            with self.subTest(name):
                result = run(["render", "werte.osz"] + arguments, self.folder)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stderr.startswith(message), result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(self.files(), before, "no output and no temporary file")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    render_support.configure(sys.argv.pop(1))
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("missing: " + ", ".join(missing) + " (scripts/setup.sh installs them)")
    unittest.main()
