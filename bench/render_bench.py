#!/usr/bin/env python3
"""Times the whole `oszibel render` process on large value files.

Usage: bench/render_bench.py BUILD/app/oszibel [--runs N] [--only PATTERN] [--memory]

Prints, per scenario, the median wall time over N runs, the spread (min..max) and the
largest peak resident memory, as reported by the kernel for the child process (ru_maxrss).
The runs of all scenarios alternate, so their ratios hold on a machine whose load changes;
for pairs that are compared (a PDF and the SVG of the same points) the ratio is taken in each
round and its median printed. The machine's load is printed before and after.

--memory runs the outputs of 10^8 points instead (one run each unless --runs says otherwise):
the table output x points x peak memory, which must not grow with the points.
"""
import argparse
import os
import re
import statistics
import tempfile

from render_process import run


def value_file(kind, loops, antialias, frequencies=("1", "1"), pen=1):
    lines = [kind, str(loops), "1", "100", "100", frequencies[0], frequencies[1], "0", "0", "1",
             "1", str(pen), "clBlack", "", "", "", "true" if antialias else "false", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return "load average " + " ".join(f.read().split()[:3]) + f" on {os.cpu_count()} cores"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--only", metavar="PATTERN",
                        help="run only the scenarios whose title this regular expression finds")
    parser.add_argument("--memory", action="store_true",
                        help="the peak memory of outputs of 10^8 points")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    # The figure with equal frequencies is a diagonal; 3:2 is a figure that fills the picture.
    # Pen 3525 is the widest the 1009 x 753 picture draws (twice its width and height, plus 1);
    # wide pens should cost about what the thin one does.
    scenarios = [
        ("Lissajou 1e6 points, lines, PNG", "Lissajou", 1_000_000, True, ("1", "1"), 1,
         ["--picture", "bild.png"]),
        ("Lissajou 3:2 1e6 points, lines, PNG", "Lissajou", 1_000_000, True, ("3", "2"), 1,
         ["--picture", "bild.png"]),
        ("Lissajou 3:2 1e6 points, lines, pen 1000, PNG", "Lissajou", 1_000_000, True,
         ("3", "2"), 1000, ["--picture", "bild.png"]),
        ("Lissajou 3:2 1e6 points, lines, pen 3525, PNG", "Lissajou", 1_000_000, True,
         ("3", "2"), 3525, ["--picture", "bild.png"]),
        ("Lissajou 1e6 points, pixels, PNG", "Lissajou", 1_000_000, False, ("1", "1"), 1,
         ["--picture", "bild.png"]),
        ("Lissajou 1e7 points, lines, PNG + WAVE", "Lissajou", 10_000_000, True, ("1", "1"), 1,
         ["--picture", "bild.png", "--wave", "klang.wav"]),
        # Vector files keep every point that differs from the one before (and each pixel once).
        # Integer frequencies repeat the figure every 360 points; 0.997:1.013 wanders and
        # rarely comes back to a point, which gives the largest files.
        ("Lissajou 3:2 1e6 points, lines, SVG", "Lissajou", 1_000_000, True, ("3", "2"), 1,
         ["--picture", "bild.svg"]),
        ("Lissajou 0.997:1.013 1e6 points, lines, SVG", "Lissajou", 1_000_000, True,
         ("0.997", "1.013"), 1,
         ["--picture", "bild.svg"]),
        ("Lissajou 0.997:1.013 1e6 points, pixels, SVG", "Lissajou", 1_000_000, False,
         ("0.997", "1.013"), 1,
         ["--picture", "bild.svg"]),
        ("Lissajou 0.997:1.013 1e6 points, lines, PDF", "Lissajou", 1_000_000, True,
         ("0.997", "1.013"), 1,
         ["--picture", "bild.pdf"]),
        ("Lissajou 0.997:1.013 1e6 points, pixels, PDF", "Lissajou", 1_000_000, False,
         ("0.997", "1.013"), 1, ["--picture", "bild.pdf"]),
        ("Lissajou 0.997:1.013 1e6 points, scope WAVE", "Lissajou", 1_000_000, True,
         ("0.997", "1.013"), 1, ["--scope", "scope.wav"]),
    ]
    # A PDF is compared with the SVG of the same points in the same round.
    pairs = [("Lissajou 0.997:1.013 1e6 points, lines, PDF",
              "Lissajou 0.997:1.013 1e6 points, lines, SVG"),
             ("Lissajou 0.997:1.013 1e6 points, pixels, PDF",
              "Lissajou 0.997:1.013 1e6 points, pixels, SVG")]
    # Every output of 10^8 points at the default size: none may keep its points.
    memory_scenarios = [
        (f"Lissajou 0.997:1.013 1e8 points, {mode}, {name}", "Lissajou", 100_000_000,
         mode == "lines", ("0.997", "1.013"), 1, arguments)
        for name, arguments in (("SVG", ["--picture", "bild.svg"]),
                                ("PDF", ["--picture", "bild.pdf"]),
                                ("PNG", ["--picture", "bild.png"]),
                                ("points", ["--points", "punkte.txt"]),
                                ("WAVE", ["--wave", "klang.wav"]),
                                ("scope WAVE", ["--scope", "scope.wav"]))
        for mode in ("lines", "pixels")
        if mode == "lines" or name in ("SVG", "PDF", "PNG")
    ]
    if args.memory:
        scenarios = memory_scenarios
    runs = args.runs or (1 if args.memory else 7)
    chosen = [s for s in scenarios if not args.only or re.search(args.only, s[0])]
    with tempfile.TemporaryDirectory() as folder:
        for number, (_, kind, loops, antialias, frequencies, pen, _) in enumerate(chosen):
            with open(os.path.join(folder, f"werte{number}.osz"), "wb") as f:
                f.write(value_file(kind, loops, antialias, frequencies, pen))
        # Round by round through all scenarios, so that a change in the machine's load
        # (other work on a shared machine) falls on all of them alike and their ratios hold.
        times = [[] for _ in chosen]
        processor = [[] for _ in chosen]
        peaks = [[] for _ in chosen]
        sizes = [0 for _ in chosen]
        print(f"before: {load()}", flush=True)
        for _ in range(runs):
            for number, scenario in enumerate(chosen):
                output = os.path.join(folder, scenario[6][1])
                elapsed, busy, peak = run(binary, ["render", f"werte{number}.osz"] + scenario[6],
                                          folder)
                times[number].append(elapsed)
                processor[number].append(busy)
                peaks[number].append(peak)
                sizes[number] = os.path.getsize(output)
                # Files of 10^8 points take gigabytes; only their size is wanted.
                os.remove(output)
        for number, scenario in enumerate(chosen):
            t = times[number]
            print(f"{scenario[0]}: median {statistics.median(t):.3f} s "
                  f"(min {min(t):.3f}, max {max(t):.3f}, {runs} runs), "
                  f"processor {statistics.median(processor[number]):.3f} s, peak memory {max(peaks[number]):.0f} MiB, "
                  f"file {sizes[number] / 1e6:.1f} MB")
        titles = [scenario[0] for scenario in chosen]
        for pdf, svg in pairs:
            if pdf in titles and svg in titles:
                for what, measured in (("time", times), ("processor time", processor)):
                    ratios = [a / b for a, b in zip(measured[titles.index(pdf)],
                                                    measured[titles.index(svg)])]
                    print(f"{pdf} / SVG, {what}: median ratio {statistics.median(ratios):.2f} "
                          f"(min {min(ratios):.2f}, max {max(ratios):.2f})")
        print(f"after: {load()}")

if __name__ == "__main__":
    main()
