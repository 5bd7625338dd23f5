"""One whole `oszibel render` process as the benchmarks time it."""
import os
import time


def run(binary, arguments, folder):
    """Runs the program in folder without a display; returns its wall time and processor time
    in seconds and its peak memory in MiB. A failing render ends the benchmark."""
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
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0
