#!/usr/bin/env python3
"""Times every output of `oszibel render` for two builds of the program, pair by pair.

Usage: bench/points_bench.py NEW/app/oszibel OLD/app/oszibel [--runs N] [--points N ...]
                             [--only PATTERN]

For a Lissajou figure 3:2 in line mode (amplitudes 100) of 10^6 and 10^8 points, each output
alone: PNG, SVG, PDF, the point file, the WAVE of "Audio speichern", the oscilloscope sound and
a build-up film (MP4, 10 s). The two programs run in turn (new, old, new, old, ...), so that a
change in the machine's load falls on both alike, and the ratio new / old is taken pair by
pair. Prints per output and size the median wall and processor times (user + system, all
threads) of each program with their spread, and the median ratios with theirs. Every pair's
outputs are compared byte for byte (the film's too, whose encoder settings make it
reproducible); a difference ends the benchmark. The load average before and after is printed.
"""
import argparse
import filecmp
import os
import re
import statistics
import tempfile

from render_process import run

OUTPUTS = [
    ("PNG", ["--picture", "bild.png"]),
    ("SVG", ["--picture", "bild.svg"]),
    ("PDF", ["--picture", "bild.pdf"]),
    ("points", ["--points", "punkte.txt"]),
    ("WAVE", ["--wave", "klang.wav"]),
    ("scope", ["--scope", "oszi.wav"]),
    ("film", ["--video", "film.mp4"]),
]


def value_file(loops):
    lines = ["Lissajou", str(loops), "1", "100", "100", "3", "2", "0", "0", "1", "1", "1",
             "clBlack", "", "", "", "true", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return "load average " + " ".join(f.read().split()[:3]) + f" on {os.cpu_count()} cores"


def spread(values):
    return f"{statistics.median(values):.3f} ({min(values):.3f}..{max(values):.3f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("new")
    parser.add_argument("old")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--points", type=int, nargs="+", default=[1_000_000, 100_000_000])
    parser.add_argument("--only", metavar="PATTERN",
                        help="run only the outputs whose title this regular expression finds")
    args = parser.parse_args()
    binaries = [os.path.abspath(args.new), os.path.abspath(args.old)]

    print(f"before: {load()}", flush=True)
    with tempfile.TemporaryDirectory() as folder:
        for points in args.points:
            with open(os.path.join(folder, f"werte{points}.osz"), "wb") as f:
                f.write(value_file(points))
            for name, arguments in OUTPUTS:
                title = f"{name}, {points:.0e} points"
                if args.only and not re.search(args.only, title):
                    continue
                wall = [[], []]
                processor = [[], []]
                output = arguments[1]
                for _ in range(args.runs):
                    kept = []
                    for which, binary in enumerate(binaries):
                        elapsed, busy, _ = run(binary, ["render", f"werte{points}.osz"]
                                               + arguments, folder)
                        wall[which].append(elapsed)
                        processor[which].append(busy)
                        kept.append(os.path.join(folder, f"{which}-{output}"))
                        os.replace(os.path.join(folder, output), kept[-1])
                    if not filecmp.cmp(kept[0], kept[1], shallow=False):
                        raise SystemExit(f"{title}: the outputs differ")
                    for path in kept:
                        os.remove(path)
                ratios = [[a / b for a, b in zip(measured[0], measured[1])]
                          for measured in (wall, processor)]
                print(f"{title}: new wall {spread(wall[0])} s, processor "
                      f"{spread(processor[0])} s; old wall {spread(wall[1])} s, processor "
                      f"{spread(processor[1])} s; new / old wall {spread(ratios[0])}, "
                      f"processor {spread(ratios[1])}", flush=True)
    print(f"after: {load()}")


if __name__ == "__main__":
    main()
