#!/usr/bin/env python3
"""The time in which a render's outputs take their names, and a bad output's early refusal.

Usage: bench/commit_window.py BUILD/app/oszibel [--runs N]

Rename window: a render of five outputs, two of them replacing old files, traced by strace; the
window runs from the start of the first call that puts an output in place (a rename over an old
file, or the link of a new file's unnamed bytes to its name) to the end of the last. Only in
this window can a SIGKILL leave some outputs new and some old (SIGINT, SIGTERM and SIGHUP wait
for its end). strace stops the program at every traced call, so its figures are an upper bound.

Early refusal: a render of 10^8 points whose picture's folder is missing, timed from start to
its exit with status 1; the computation it refuses would take about a minute.

Prints medians, the spread (min..max) and the machine's load before and after.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile
import time

OUTPUTS = ["bild.png", "punkte.txt", "klang.wav", "oszi.wav", "film.gif"]
REPLACED = ["bild.png", "klang.wav"]


def value_file(loops):
    lines = ["Lissajou", str(loops), "1", "300", "200", "3", "2", "0", "0", "1", "1", "1",
             "clBlack", "", "", "", "true", "false"]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return "load average " + " ".join(f.read().split()[:3]) + f" on {os.cpu_count()} cores"


def environment():
    return {k: v for k, v in os.environ.items()
            if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}


CALL = re.compile(r'^(\d+\.\d+) (rename|linkat)\(.*"([^"]*)"(?:, AT_SYMLINK_FOLLOW)?\) = 0 <(\d+\.\d+)>')


def window_ms(binary, folder):
    for name in os.listdir(folder):
        if name in OUTPUTS:
            os.remove(os.path.join(folder, name))
    for name in REPLACED:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"old")
    trace = os.path.join(folder, "trace.log")
    subprocess.run(["strace", "-ttt", "-T", "-e", "trace=rename,linkat", "-o", trace, binary,
                    "render", "werte.osz", "--picture", "bild.png", "--points", "punkte.txt",
                    "--wave", "klang.wav", "--scope", "oszi.wav", "--video", "film.gif",
                    "--seconds", "1", "--size", "64x48"],
                   cwd=folder, env=environment(), check=True)
    into_place = []
    with open(trace, encoding="utf-8") as f:
        for line in f:
            match = CALL.match(line)
            if match and os.path.basename(match.group(3)) in OUTPUTS:
                into_place.append((float(match.group(1)), float(match.group(4))))
    os.remove(trace)
    assert len(into_place) == len(OUTPUTS), into_place
    first = into_place[0][0]
    last = into_place[-1][0] + into_place[-1][1]
    return (last - first) * 1000


def refusal_s(binary, folder):
    start = time.perf_counter()
    result = subprocess.run([binary, "render", "gross.osz", "--picture", "fehlt/bild.png",
                             "--wave", "k.wav"], cwd=folder, env=environment(),
                            capture_output=True)
    elapsed = time.perf_counter() - start
    assert result.returncode == 1, result.stderr
    return elapsed


def summary(values, unit):
    return (f"median {statistics.median(values):.3f} {unit} (min {min(values):.3f}, "
            f"max {max(values):.3f}, {len(values)} runs)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "werte.osz"), "wb") as f:
            f.write(value_file(3000))
        with open(os.path.join(folder, "gross.osz"), "wb") as f:
            f.write(value_file(100_000_000))
        print(f"before: {load()}", flush=True)
        windows = [window_ms(binary, folder) for _ in range(args.runs)]
        refusals = [refusal_s(binary, folder) for _ in range(args.runs)]
        print(f"rename window of {len(OUTPUTS)} outputs ({len(REPLACED)} replacing old files), "
              f"under strace: {summary(windows, 'ms')}")
        print(f"early refusal of a missing folder at 10^8 points: {summary(refusals, 's')}")
        print(f"after: {load()}")


if __name__ == "__main__":
    main()
