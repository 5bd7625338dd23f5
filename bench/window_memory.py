#!/usr/bin/env python3
"""What the windows hold in memory over their largest jobs.

Usage: bench/window_memory.py BUILD/bench/app/window_memory [--repeats N]
           [--audio-runs 10] [--audio-loops 10000000] [--bild-loops 100000000]

Runs, each in a fresh process and N times over:
  - "Audio" ten times in a row with the "Sinus" panel's Loops at 10,000,000: the resident
    memory after the first run and after the last, their difference (what the runs kept), and
    the peak;
  - "Bild" once, a "Lissajou" figure in lines with Loops 100,000,000: the peak resident
    memory (VmHWM) and the resident memory at the end.
Prints the median and the range of each figure over the repeats, and the machine's load.
The point file (several gigabytes for "Bild") goes to a temporary cache folder, removed
afterwards.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile


def measure(binary, arguments):
    cache = tempfile.mkdtemp(prefix="oszibel-memory-")
    try:
        environment = dict(os.environ, XDG_CACHE_HOME=cache, QT_QPA_PLATFORM="offscreen")
        result = subprocess.run([binary] + arguments, env=environment, capture_output=True,
                                text=True, check=False)
    finally:
        shutil.rmtree(cache, ignore_errors=True)
    if result.returncode != 0:
        raise SystemExit(f"{arguments} failed:\n{result.stderr}")
    runs, seconds, peak = [], [], None
    for line in result.stdout.splitlines():
        words = line.split()
        if words[0] == "run":
            runs.append(int(words[3]) / 1024.0)
            seconds.append(float(words[5]))
        elif words[0] == "peak_kib":
            peak = int(words[1]) / 1024.0
    return runs, seconds, peak


def summary(name, values, unit):
    median = statistics.median(values)
    return f"  {name:<34} median {median:8.1f} {unit}  (range {min(values):.1f} .. {max(values):.1f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--audio-runs", type=int, default=10)
    parser.add_argument("--audio-loops", type=int, default=10_000_000)
    parser.add_argument("--bild-loops", type=int, default=100_000_000)
    parser.add_argument("--only", choices=["audio", "bild"], help="measure one of the jobs")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    print(f"load before: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}"
          f" on {os.cpu_count()} cores")
    first, last, kept, audio_peak, audio_seconds = [], [], [], [], []
    bild_peak, bild_end, bild_seconds = [], [], []
    for _ in range(args.repeats):
        if args.only != "bild":
            runs, seconds, peak = measure(binary, ["audio", str(args.audio_runs),
                                                   str(args.audio_loops)])
            first.append(runs[0])
            last.append(runs[-1])
            kept.append(runs[-1] - runs[0])
            audio_peak.append(peak)
            audio_seconds.append(statistics.median(seconds))
        if args.only != "audio":
            runs, seconds, peak = measure(binary, ["bild", str(args.bild_loops)])
            bild_end.append(runs[-1])
            bild_peak.append(peak)
            bild_seconds.append(seconds[-1])

    if first:
        print(f'"Audio" x {args.audio_runs}, Loops {args.audio_loops:,}, {args.repeats} processes:')
        print(summary("resident after the first run", first, "MiB"))
        print(summary(f"resident after run {args.audio_runs}", last, "MiB"))
        print(summary("kept by the runs after the first", kept, "MiB"))
        print(summary("peak", audio_peak, "MiB"))
        print(summary("seconds per run", audio_seconds, "s"))
    if bild_peak:
        print(f'"Bild", Loops {args.bild_loops:,}, {args.repeats} processes:')
        print(summary("peak", bild_peak, "MiB"))
        print(summary("resident at the end", bild_end, "MiB"))
        print(summary("seconds", bild_seconds, "s"))
    print(f"load after: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")


if __name__ == "__main__":
    main()
