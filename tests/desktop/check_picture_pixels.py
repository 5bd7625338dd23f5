#!/usr/bin/env python3
"""The picture window's pixels on a real X server, as the user sees them.

Usage: check_picture_pixels.py BUILD/app/oszibel

Runs the program on a private Xvfb, once under a window manager (Openbox) and once without
one, presses its keys with xdotool and grabs the picture window's own pixels from the X
server (ImageMagick's import). After every "Bild" they must equal the PNG that
`oszibel render` writes for the same values, pixel for pixel: the first picture, pictures
drawn again with the window open, at 300, 200,000 and 2,000,000 Loops and pen widths 1 and 3.
Then "Live" follows the fields (a knob step and a typed value), and Escape stops a long
picture, whose pixels must equal the picture that "Bild speichern" writes of it.

Nothing brings the picture window forward or exposes it anew before a grab: a window system
that repaints on exposure would show a right picture that the program itself never painted.
A missing tool skips the check (status 77); scripts/setup.sh installs them all.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

TOOLS = ("Xvfb", "openbox", "xdotool", "import", "compare", "convert")
IMAGE = "1009x753+0+0"  # the picture in the window's top left corner, the bar below it


def value_file(loops, steps, pen_width):
    rows = ["Lissajou", str(loops), str(steps), "300", "200", "3", "2,000001", "0", "0", "1",
            "1", str(pen_width), "clBlack", "", "", "", "true", "false"]
    return "".join(row + "\r\n" for row in rows).encode("cp1252")


class Failure(Exception):
    pass


class Session:
    """One X server, with or without a window manager, and the program on it."""

    def __init__(self, binary, work, window_manager):
        self.binary, self.work, self.window_manager = binary, work, window_manager
        self.processes = []
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
                    "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=":" + number, LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="")
        if subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                          capture_output=True, timeout=30).returncode != 0:
            self.close()
            raise Failure(f"the X server on :{number} does not answer")
        if window_manager:
            self.start(["openbox"])
            time.sleep(1)
        self.program = None

    def start(self, arguments, **options):
        process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def close(self):
        # Only the processes started here, newest first.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                              text=True, timeout=30).stdout.strip()

    def run_program(self, values):
        # A program that ends before its first window is started once more: under ctest's load
        # with other X servers starting and ending, a program twice aborted at its start (once
        # saying that it could not connect to its display). What it said is printed either
        # way; a program that ends early twice fails the check.
        for attempt in (1, 2):
            with open(os.path.join(self.work, "program.log"), "a") as log:
                self.program = subprocess.Popen([self.binary, values], env=self.env,
                                                stdout=log, stderr=log)
            self.processes.append(self.program)
            try:
                # A sanitizer build on a busy machine can take many seconds to map its window.
                self.control = self.find("^Oszibel ", timeout=60, process=self.program)
                return
            except Failure as failure:
                if attempt == 2 or self.program.poll() is None:
                    raise
                print(f"again: {failure}")

    def end_program(self):
        self.program.terminate()
        self.program.wait(10)

    def find(self, name, timeout=20, process=None):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name).split()
            if found:
                return found[0]
            if process is not None and process.poll() is not None:
                with open(os.path.join(self.work, "program.log"), errors="replace") as log:
                    said = log.read()[-2000:]
                raise Failure(f"the program ended with status {process.returncode} before "
                              f"showing {name!r}, having said:\n{said}")
            time.sleep(0.05)
        raise Failure(f"no window named {name!r}")

    def title(self, window):
        return self.xdotool("getwindowname", window)

    def keys_to(self, window, *keys):
        # The keyboard goes to the window without raising it, so that nothing is exposed.
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.15)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.05)

    def type_to(self, window, text):
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.15)
        self.xdotool("type", "--delay", "20", text)

    def wait_for_title(self, window, title, timeout=120):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.title(window) == title:
                return
            time.sleep(0.05)
        raise Failure(f"the caption stayed {self.title(window)!r}, not {title!r}")

    def grab(self, window, name):
        path = os.path.join(self.work, name)
        subprocess.run(["import", "-window", window, "-crop", IMAGE, "+repage", path],
                       env=self.env, check=True, capture_output=True, timeout=30)
        return path

    def differing_pixels(self, window, expected, name):
        grabbed = self.grab(window, name)
        result = subprocess.run(["compare", "-metric", "AE", grabbed, expected, "null:"],
                                capture_output=True, text=True, timeout=60)
        try:
            return int(float(result.stderr.split()[0]))
        except (IndexError, ValueError):
            raise Failure(f"compare failed: {result.stderr}")

    def expect_pixels(self, window, expected, label, within=1.5):
        """The window shows `expected` now, or within a moment of painting."""
        deadline = time.time() + within
        while True:
            differing = self.differing_pixels(window, expected, "grab.png")
            if differing == 0:
                return
            if time.time() > deadline:
                shutil.copy(os.path.join(self.work, "grab.png"),
                            os.path.join(self.work, "failed-" + label.replace(" ", "-") + ".png"))
                raise Failure(f"{label}: {differing} pixels differ from the expected picture")
            time.sleep(0.1)


def render(binary, work, loops, steps, pen_width):
    values = os.path.join(work, f"v-{loops}-{steps}-{pen_width}.osz")
    with open(values, "wb") as f:
        f.write(value_file(loops, steps, pen_width))
    picture = values[:-4] + ".png"
    if not os.path.exists(picture):
        subprocess.run([binary, "render", values, "--picture", picture], check=True,
                       env={k: v for k, v in os.environ.items() if k != "DISPLAY"}, timeout=300)
    return values, picture


def final_caption(loops):
    return f"Zeichnen von: Art: Lissajou; x: 0; y: 0; Zählvariable: {(loops + 1) // 2}"


def check(binary, work, window_manager):
    label = "Openbox" if window_manager else "no window manager"
    session = Session(binary, work, window_manager)
    failures = []
    try:
        for pen in (1, 3):
            start_values, _ = render(binary, work, 300, 1, pen)
            session.run_program(start_values)
            # The selector has the keyboard; Tab goes on to the "Loops" field.
            session.keys_to(session.control, "Tab")
            picture = None
            for loops in (300, 2_000_000, 200_000):
                _, expected = render(binary, work, loops, 1, pen)
                case = f"{label}, pen {pen}, {loops} Loops"
                try:
                    if loops != 300:
                        session.keys_to(session.control, "ctrl+a")
                        session.type_to(session.control, str(loops))
                    session.keys_to(session.control, "alt+b")
                    picture = picture or session.find("von: Art: Lissajou")
                    session.wait_for_title(picture, final_caption(loops))
                    session.expect_pixels(picture, expected, case)
                    print(f"ok: {case}{'' if loops == 300 else ', window open'}")
                except Failure as failure:
                    failures.append(str(failure))
            if pen == 1 and picture is not None:
                failures += check_live(session, binary, work, label, picture)
                failures += check_escape(session, label, picture)
            session.end_program()
    finally:
        session.close()
    return failures


def check_live(session, binary, work, label, picture):
    """"Live" on, then "Steps" turned up by a knob step and typed: each is drawn at once."""
    failures = []
    session.keys_to(picture, "alt+l")
    for steps, how in ((2, "Up"), (5, "typed")):
        _, expected = render(binary, work, 200_000, steps, 1)
        case = f"{label}, Live, Steps {steps} ({how})"
        try:
            if how == "Up":
                session.keys_to(session.control, "Tab", "Up")
            else:
                session.keys_to(session.control, "ctrl+a")
                session.type_to(session.control, str(steps))
            session.expect_pixels(picture, expected, case, within=20)
            if not session.title(picture).startswith("Live von: Art: Lissajou"):
                raise Failure(f"{case}: caption {session.title(picture)!r}")
            print(f"ok: {case}")
        except Failure as failure:
            failures.append(str(failure))
    # Back to "Loops" for the next command, "Steps" back to 1, Live off.
    session.keys_to(session.control, "ctrl+a")
    session.type_to(session.control, "1")
    session.keys_to(session.control, "shift+Tab")
    session.keys_to(picture, "alt+l")
    return failures


def check_escape(session, label, picture):
    """Escape while a long picture is drawn: the window shows what was drawn, as saved."""
    case = f"{label}, Escape while drawing"
    try:
        session.keys_to(session.control, "ctrl+a")
        session.type_to(session.control, "6000000")
        session.keys_to(session.control, "alt+b")
        deadline = time.time() + 120
        while not session.title(picture).startswith("Zeichnen von"):
            if time.time() > deadline:
                raise Failure(f"{case}: the drawing pass never came")
            time.sleep(0.02)
        session.xdotool("key", "Escape")
        # Stopped: the caption stands still.
        last, still_since = session.title(picture), time.time()
        while time.time() - still_since < 1:
            time.sleep(0.1)
            now = session.title(picture)
            if now != last:
                last, still_since = now, time.time()
        if last == final_caption(6_000_000):
            raise Failure(f"{case}: the picture ended before Escape stopped it")
        grabbed = session.grab(picture, "stopped.png")
        saved = os.path.join(session.work, f"gespeichert-{int(session.window_manager)}.png")
        if os.path.exists(saved):
            os.remove(saved)
        # "Bild speichern": the graph window's picture first (cancelled), then this one.
        session.keys_to(session.control, "alt+i")
        first = session.find("^Speichern unter$")
        session.keys_to(first, "Escape")
        time.sleep(0.5)
        second = session.find("^Speichern unter$")
        session.type_to(second, saved)
        session.keys_to(second, "Return")
        deadline = time.time() + 20
        while not os.path.exists(saved) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.exists(saved):
            raise Failure(f"{case}: the picture was not saved")
        time.sleep(0.3)
        differing = subprocess.run(["compare", "-metric", "AE", grabbed, saved, "null:"],
                                   capture_output=True, text=True).stderr.split()[0]
        if differing != "0":
            shutil.copy(grabbed, os.path.join(session.work, "failed-stopped.png"))
            shutil.copy(saved, os.path.join(session.work, "failed-saved.png"))
            raise Failure(f"{case}: {differing} pixels differ from the saved picture")
        white = subprocess.run(["convert", grabbed, "-format", "%[fx:minima.r]", "info:"],
                               capture_output=True, text=True).stdout.strip()
        if white == "1":
            raise Failure(f"{case}: the window is white")
        print(f"ok: {case} ({last})")
    except Failure as failure:
        return [str(failure)]
    return []


def own_home(folder):
    """Points the home, the desktop's folders and the temporary folder of everything started
    from here into folder, so that the window manager's log and sessions and the program's
    settings and point file go with it and never into the user's home."""
    for variable, name in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                           ("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data"),
                           ("XDG_STATE_HOME", "state"), ("XDG_RUNTIME_DIR", "runtime"),
                           ("TMPDIR", "tmp")):
        os.environ[variable] = os.path.join(folder, name)
        os.mkdir(os.environ[variable], 0o700)


def main():
    binary = os.path.abspath(sys.argv[1])
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"SKIP: {' '.join(missing)} not installed (scripts/setup.sh installs them)")
        return 77
    failures = []
    # OSZIBEL_KEEP_PIXELS=FOLDER keeps the pictures there, failed grabs too, to look at.
    kept = os.environ.get("OSZIBEL_KEEP_PIXELS")
    with tempfile.TemporaryDirectory() as temporary:
        own_home(temporary)
        work = kept or temporary
        os.makedirs(work, exist_ok=True)
        for window_manager in (True, False):
            failures += check(binary, work, window_manager)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
