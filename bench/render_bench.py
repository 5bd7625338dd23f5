#!/usr/bin/env python3
"""Times the whole `oszibel render` process on large value files.

Usage: bench/render_bench.py BUILD/app/oszibel [--runs N]

Prints, per scenario, the median wall time over N runs, the spread (min..max) and the
largest peak resident memory, as reported by the kernel for the child process.
"""
import argparse
import os
import statistics
import tempfile
import time


def value_file(kind, loops, antialias, frequencies=("1", "1")):
    lines = [kind, str(loops), "1", "100", "100", frequencies[0], frequencies[1], "0", "0", "1",
             "1", "1", "clBlack", "", "", "", "true" if antialias else "false", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def run(binary, arguments, folder):
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(folder)
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
            os.environ.pop(name, None)
        os.execv(binary, [binary] + arguments)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"render failed: {arguments}")
    return elapsed, usage.ru_maxrss / 1024.0  # MiB


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    # The figure with equal frequencies is a diagonal; 3:2 is a figure that fills the picture.
    scenarios = [
        ("Lissajou 1e6 points, lines, PNG", "Lissajou", 1_000_000, True, ("1", "1"),
         ["--picture", "bild.png"]),
        ("Lissajou 3:2 1e6 points, lines, PNG", "Lissajou", 1_000_000, True, ("3", "2"),
         ["--picture", "bild.png"]),
        ("Lissajou 1e6 points, pixels, PNG", "Lissajou", 1_000_000, False, ("1", "1"),
         ["--picture", "bild.png"]),
        ("Lissajou 1e7 points, lines, PNG + WAVE", "Lissajou", 10_000_000, True, ("1", "1"),
         ["--picture", "bild.png", "--wave", "klang.wav"]),
    ]
    with tempfile.TemporaryDirectory() as folder:
        for title, kind, loops, antialias, frequencies, outputs in scenarios:
            with open(os.path.join(folder, "werte.osz"), "wb") as f:
                f.write(value_file(kind, loops, antialias, frequencies))
            times, peaks = [], []
            for _ in range(args.runs):
                elapsed, peak = run(binary, ["render", "werte.osz"] + outputs, folder)
                times.append(elapsed)
                peaks.append(peak)
            print(f"{title}: median {statistics.median(times):.3f} s "
                  f"(min {min(times):.3f}, max {max(times):.3f}, {args.runs} runs), "
                  f"peak memory {max(peaks):.0f} MiB")


if __name__ == "__main__":
    main()
