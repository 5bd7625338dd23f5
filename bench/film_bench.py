#!/usr/bin/env python3
"""Times whole `oszibel render --video` processes: the build-up film and the oscilloscope film.

Usage: bench/film_bench.py BUILD/app/oszibel [--runs N] [--only PATTERN] [--limits]

Every scenario is a film of 10 s at 30 frames per second (300 frames) at 1009 x 753 pixels,
from 10^6 points. Prints per scenario the median wall time over N runs with its spread
(min..max), the median processor time (user + system, all threads; about what the wall time
would be on one idle core), the largest peak resident memory as the kernel reports it for the
child, and the film's size. The runs of all scenarios alternate, so that a change in the
machine's load falls on all of them alike. The load average before and after is printed too.

--limits makes each format's films at the largest size it accepts instead (2 s at 10 frames a
second, enough frames for every encoder thread to hold one; one run each unless --runs says
otherwise): their peak memory must stay within the 2 GiB the help promises.
"""
import argparse
import os
import re
import statistics
import tempfile

from render_process import run


def value_file(loops, frequencies, colour="clBlack"):
    lines = ["Lissajou", str(loops), "1", "300", "250", frequencies[0], frequencies[1], "0", "0",
             "1", "1", "1", colour, "", "", "", "true", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--limits", action="store_true",
                        help="the films at each format's largest accepted size")
    parser.add_argument("--only", metavar="PATTERN",
                        help="run only the scenarios whose title this regular expression finds")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    # 3:2 closes after 360 points, so the figure is complete in the first frame and the other
    # frames repeat it; 0.997:1.013 wanders and adds pixels to every frame.
    closed = ("3", "2")
    wandering = ("0.997", "1.013")
    scenarios = [
        ("build-up 3:2, GIF", closed, ["--video", "film.gif"]),
        ("build-up 3:2, MP4", closed, ["--video", "film.mp4"]),
        ("build-up 3:2, WebM", closed, ["--video", "film.webm"]),
        ("build-up 0.997:1.013, GIF", wandering, ["--video", "film.gif"]),
        ("build-up 0.997:1.013, MP4", wandering, ["--video", "film.mp4"]),
        ("build-up 0.997:1.013, WebM", wandering, ["--video", "film.webm"]),
        ("scope 3:2, GIF", closed, ["--video", "film.gif", "--style", "scope"]),
        ("scope 3:2, MP4 with AAC", closed, ["--video", "film.mp4", "--style", "scope"]),
        ("scope 3:2, WebM with Opus", closed, ["--video", "film.webm", "--style", "scope"]),
    ]
    at_limits = ["--fps", "10", "--seconds", "2"]
    limit_scenarios = [
        ("build-up 8192x4352, MP4", closed, ["--video", "film.mp4", "--size", "8192x4352"]),
        ("scope 16384x2176, MP4", closed,
         ["--video", "film.mp4", "--size", "16384x2176", "--style", "scope"]),
        ("build-up 5780x4352, WebM", closed, ["--video", "film.webm", "--size", "5780x4352"]),
        ("scope 5512x4352, WebM", closed,
         ["--video", "film.webm", "--size", "5512x4352", "--style", "scope"]),
        ("build-up 12640x12640, GIF", closed, ["--video", "film.gif", "--size", "12640x12640"]),
        ("scope 11060x11060, GIF", closed,
         ["--video", "film.gif", "--size", "11060x11060", "--style", "scope"]),
    ]
    if args.limits:
        scenarios = [(title, frequencies, options + at_limits)
                     for title, frequencies, options in limit_scenarios]
    args.runs = args.runs or (1 if args.limits else 5)
    chosen = [s for s in scenarios if not args.only or re.search(args.only, s[0])]
    print(f"load average before: {' '.join(f'{v:.2f}' for v in os.getloadavg())}, "
          f"{os.cpu_count()} cores")
    with tempfile.TemporaryDirectory() as folder:
        for name, frequencies in (("closed", closed), ("wandering", wandering)):
            with open(os.path.join(folder, f"{name}.osz"), "wb") as f:
                f.write(value_file(10_000 if args.limits else 1_000_000, frequencies))
        walls = [[] for _ in chosen]
        processor = [[] for _ in chosen]
        peaks = [[] for _ in chosen]
        sizes = [0 for _ in chosen]
        for _ in range(args.runs):
            for number, (_, frequencies, options) in enumerate(chosen):
                values = "closed.osz" if frequencies == closed else "wandering.osz"
                elapsed, used, peak = run(binary, ["render", values] + options, folder)
                walls[number].append(elapsed)
                processor[number].append(used)
                peaks[number].append(peak)
                sizes[number] = os.path.getsize(os.path.join(folder, options[1]))
        for number, (title, _, _) in enumerate(chosen):
            t = walls[number]
            print(f"{title}: median {statistics.median(t):.2f} s "
                  f"(min {min(t):.2f}, max {max(t):.2f}, {args.runs} runs), "
                  f"processor {statistics.median(processor[number]):.2f} s, "
                  f"peak memory {max(peaks[number]):.0f} MiB, "
                  f"film {sizes[number] / 1e6:.2f} MB")
    print(f"load average after: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")


if __name__ == "__main__":
    main()
