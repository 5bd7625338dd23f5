#!/usr/bin/python3
"""The build-up film made with matplotlib's FuncAnimation and its FFmpeg writer, against ours.

Usage: /usr/bin/python3 bench/film_matplotlib.py BUILD/app/oszibel [--runs N] [--points N]

(Debian's /usr/bin/python3 has python3-matplotlib; a python3 of its own first on PATH may not.)

Both make the same film: the points of Lissajou 3:2 (amplitudes 300 and 250; 10^6 points
unless --points says otherwise) appearing over 10 s at 30 frames per second, frame k showing
the first ceil(k * N / 300) points joined by lines, black on white, at 1009 x 753 pixels (the
picture's pixel mapping), encoded as H.264 in MP4 with the same encoder settings (ultrafast,
CRF 18, yuv420p). The points come from our own point file (--points), read before the clock
starts, so matplotlib is timed for drawing and writing the film only; ours for the whole
`oszibel render --video` process, the computing of the points included.

Prints the median wall time of each over N runs, their spread, the load average and the ratio
of the medians.
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402
from matplotlib.animation import FFMpegWriter, FuncAnimation  # noqa: E402

WIDTH, HEIGHT = 1009, 753
MIDDLE_COLUMN, MIDDLE_ROW = 504, 376  # round(W / 2), round(H / 2), halves to even
FPS, FRAMES = 30, 300


def value_file(loops):
    lines = ["Lissajou", str(loops), "1", "300", "250", "3", "2", "0", "0", "1", "1", "1",
             "clBlack", "", "", "", "true", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def run_ours(binary, folder):
    start = time.perf_counter()
    subprocess.run([binary, "render", "werte.osz", "--video", "ours.mp4"], cwd=folder,
                   check=True, env={k: v for k, v in os.environ.items()
                                    if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")})
    return time.perf_counter() - start


def run_matplotlib(columns, rows, path):
    start = time.perf_counter()
    figure = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes = figure.add_axes([0, 0, 1, 1])
    axes.set_axis_off()
    axes.set_xlim(0, WIDTH)
    axes.set_ylim(HEIGHT, 0)  # rows count downwards, as in the picture
    line, = axes.plot([], [], color="black", linewidth=0.72, antialiased=False)  # 1 pixel
    count = len(columns)

    def frame(k):
        shown = math.ceil((k + 1) * count / FRAMES)
        line.set_data(columns[:shown], rows[:shown])
        return (line,)

    animation = FuncAnimation(figure, frame, frames=FRAMES, blit=False)
    # H.264 in yuv420p needs an even size: a white column and row more, as ours has.
    writer = FFMpegWriter(fps=FPS, codec="libx264",
                          extra_args=["-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p",
                                      "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2:color=white"])
    animation.save(path, writer=writer, dpi=100)
    plt.close(figure)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--keep", metavar="FOLDER",
                        help="leave both films there, to look at them side by side")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    print(f"load average before: {' '.join(f'{v:.2f}' for v in os.getloadavg())}, "
          f"{os.cpu_count()} cores", flush=True)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "werte.osz"), "wb") as f:
            f.write(value_file(args.points))
        subprocess.run([binary, "render", "werte.osz", "--points", "punkte.txt"], cwd=folder,
                       check=True)
        with open(os.path.join(folder, "punkte.txt")) as f:
            values = numpy.array(f.read().split(), dtype=numpy.int64)
        # Pixel centres of the mapped points.
        columns = values[0::2] + MIDDLE_COLUMN + 0.5
        rows = values[1::2] + MIDDLE_ROW + 0.5
        ours, theirs = [], []
        for number in range(args.runs):
            ours.append(run_ours(binary, folder))
            theirs.append(run_matplotlib(columns, rows, os.path.join(folder, "matplotlib.mp4")))
            print(f"run {number + 1}: ours {ours[-1]:.2f} s, matplotlib {theirs[-1]:.2f} s",
                  flush=True)
        for name, times in (("oszibel render --video", ours), ("matplotlib FuncAnimation", theirs)):
            print(f"{name}: median {statistics.median(times):.2f} s "
                  f"(min {min(times):.2f}, max {max(times):.2f}, {args.runs} runs)")
        print(f"matplotlib takes {statistics.median(theirs) / statistics.median(ours):.1f} "
              f"times as long ({len(columns)} points, {FRAMES} frames)")
        if args.keep:
            for name in ("ours.mp4", "matplotlib.mp4"):
                shutil.copy(os.path.join(folder, name), args.keep)
    print(f"load average after: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")


if __name__ == "__main__":
    main()
