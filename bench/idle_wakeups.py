#!/usr/bin/env python3
"""How often the idle program wakes up.

Starts the program with only its control window open (headless on Qt's offscreen platform,
or under Xvfb with --xvfb), waits until it has settled, then counts the voluntary context
switches of all its threads over a measuring window: every time a thread sleeps and is woken
again, its count goes up by one. Several runs give a median and the spread between runs.

    bench/idle_wakeups.py build/app/oszibel [--seconds 10] [--settle 3] [--runs 3]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def switches(pid):
    """Voluntary and involuntary context switches of every thread of the process now."""
    voluntary = involuntary = 0
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/status", encoding="ascii") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        voluntary += int(line.split()[1])
                    elif line.startswith("nonvoluntary_ctxt_switches:"):
                        involuntary += int(line.split()[1])
        except FileNotFoundError:
            # A thread that ended between the listing and the read.
            pass
    return voluntary, involuntary


def thread_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def measure_once(binary, seconds, settle, use_xvfb):
    env = dict(os.environ)
    command = [binary]
    if use_xvfb:
        command = ["xvfb-run", "-a", binary]
        env.pop("QT_QPA_PLATFORM", None)
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    with tempfile.TemporaryDirectory(prefix="oszibel-idle-") as folder:
        process = subprocess.Popen(command, cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            pid = process.pid
            if use_xvfb:
                # xvfb-run starts Xvfb and then the program; find the program among its children.
                pid = find_child(process.pid, os.path.basename(binary), settle)
            time.sleep(settle)
            if process.poll() is not None:
                raise RuntimeError(f"the program ended during the settling time ({process.returncode})")
            threads = thread_count(pid)
            v0, i0 = switches(pid)
            start = time.monotonic()
            time.sleep(seconds)
            v1, i1 = switches(pid)
            elapsed = time.monotonic() - start
            return (v1 - v0) / elapsed, (i1 - i0) / elapsed, threads
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def find_child(parent, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/comm", encoding="ascii", errors="replace") as comm:
                    command = comm.read().strip()
            except OSError:
                continue
            # The kernel keeps the first 15 characters of a command's name.
            if command == name[:15] and is_descendant(int(pid), parent):
                return int(pid)
        time.sleep(0.1)
    raise RuntimeError("the program did not start under xvfb-run")


def is_descendant(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
                pid = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary", help="the program, e.g. build/app/oszibel")
    parser.add_argument("--seconds", type=float, default=10.0, help="measuring window")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds to wait after the start before measuring")
    parser.add_argument("--runs", type=int, default=3, help="how many separate starts")
    parser.add_argument("--xvfb", action="store_true", help="run under xvfb-run")
    args = parser.parse_args()
    if args.xvfb and shutil.which("xvfb-run") is None:
        sys.exit("xvfb-run is not installed")

    rates = []
    for run in range(args.runs):
        voluntary, involuntary, threads = measure_once(os.path.abspath(args.binary),
                                                       args.seconds, args.settle, args.xvfb)
        rates.append(voluntary)
        print(f"run {run + 1}: {voluntary:8.1f} wake-ups/s "
              f"({involuntary:.1f}/s involuntary), {threads} threads", flush=True)
    spread = max(rates) - min(rates)
    print(f"median {statistics.median(rates):.1f} wake-ups/s over {args.seconds:g} s, "
          f"spread between runs {spread:.1f}/s, {args.runs} runs; "
          f"load average {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
