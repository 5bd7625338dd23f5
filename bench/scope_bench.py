#!/usr/bin/env python3
"""The live oscilloscope's figures, from the real window (build/bench/scope/scope_window_run).

Usage: bench/scope_bench.py BUILD/bench/scope/scope_window_run
           [--changes 200] [--loops 1000,100000,1000000] [--window-seconds 60]

  - Field change to new sound: for each Loops, COUNT changes of "Frequenz 2" typed into the
    control window (offscreen); the time from the keystroke to the first frame of the new set
    leaving the player, and to its round being computed: median, 99th percentile, range.
  - The open window: a 3:2 Lissajou figure on a screen of 1009 x 753 under a real X server
    (Xvfb with Openbox), for the seconds given: the process's processor use (all its threads:
    screen, sound, computing) as a share of one core, the frames painted per second, the
    resident memory every ten seconds and the underruns of the sound.
The sound goes to the paced ALSA card the sound tests build (it plays at the sound's own pace
and says when it runs dry); OSZIBEL_ALSA_DEVICE names another ALSA device. Prints the
machine's load before and after each part.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def changes(binary, loops, count):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    before = load()
    result = subprocess.run([binary, "changes", str(loops), str(count)], env=environment,
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"changes at Loops {loops} failed:\n{result.stderr}")
    latency, computed = [], []
    for line in result.stdout.splitlines():
        words = line.split()
        if words and words[0] == "change":
            latency.append(float(words[3]))
            computed.append(float(words[5]))
    for name, values in (("to the player", latency), ("computed", computed)):
        print(f"Loops {loops:>9}: {name:>13}: p50 {statistics.median(values):7.1f} ms, "
              f"p99 {percentile(values, 0.99):7.1f} ms, "
              f"range {min(values):.1f} to {max(values):.1f} ms over {len(values)} changes")
    print(f"    load before {before}, after {load()}")


def window(binary, seconds):
    for tool in ("Xvfb", "openbox"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (scripts/setup.sh installs it)")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24",
                               "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = ":" + os.fdopen(read).readline().strip()
    environment = dict(os.environ, DISPLAY=display)
    environment.pop("QT_QPA_PLATFORM", None)
    manager = subprocess.Popen(["openbox"], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        before = load()
        result = subprocess.run([binary, "window", str(seconds)], env=environment,
                                capture_output=True, text=True, check=False)
    finally:
        manager.terminate()
        manager.wait()
        server.terminate()
        server.wait()
    if result.returncode != 0:
        sys.exit(f"the window run failed:\n{result.stderr}")
    print(result.stdout, end="")
    print(f"    load before {before}, after {load()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--changes", type=int, default=200)
    parser.add_argument("--loops", default="1000,100000,1000000")
    parser.add_argument("--window-seconds", type=int, default=60)
    arguments = parser.parse_args()
    if arguments.changes > 0:
        for loops in arguments.loops.split(","):
            changes(arguments.binary, int(loops), arguments.changes)
    if arguments.window_seconds > 0:
        window(arguments.binary, arguments.window_seconds)


main()
