#!/usr/bin/env python3
"""`oszibel render` at the edges a script or a careful user reaches: outputs that are streams,
one file under two names, signals while the outputs take their names, a WAVE of many points,
bad outputs found before the work, control characters in names, and the line of progress on a
terminal.

Usage: render_edges_test.py BUILD/app/oszibel BUILD/.../liboszibel_file_faults.so

The fault library (tests/support/FileFaults.h) is preloaded into the program to raise a signal
at the exact moment an output takes its name. Bind mounts need a private mount namespace
(`unshare -m`), which only root may make: CI runs as root; elsewhere those cases are skipped
and say so.
"""
import errno
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import threading
import time
import unittest

import render_support
from render_support import RenderFolder, environment, run, value_file

FAULTS = None


def with_faults(**faults):
    """The environment with the fault library preloaded and armed; a sanitizer build wants its
    own library first, and a preloaded one is fine here."""
    sanitizer = os.environ.get("ASAN_OPTIONS", "")
    return environment(LD_PRELOAD=FAULTS, ASAN_OPTIONS=(sanitizer + ":" if sanitizer else "")
                       + "verify_asan_link_order=0", **faults)


def read_all(fd):
    """Everything a pseudo-terminal's master gives until the other side is closed."""
    data = b""
    while True:
        try:
            ready, _, _ = select.select([fd], [], [], 60)
        except InterruptedError:
            continue
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError as error:
            if error.errno == errno.EIO:  # the slave side is closed
                break
            raise
        if not chunk:
            break
        data += chunk
    return data


class SpecialOutputs(RenderFolder):
    """Standard output, pipes, FIFOs and devices are written straight to, in order; nothing is
    renamed over what a shell redirected to."""

    def setUp(self):
        super().setUp()
        self.write_values(value_file("Lissajou", loops=3000))
        self.render("werte.osz", "--points", "punkte.txt", "--wave", "klang.wav", "--scope",
                    "oszi.wav")
        self.expected = {name: self.read(name) for name in ("punkte.txt", "klang.wav", "oszi.wav")}

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_standard_output_redirected_with_append_keeps_the_file(self):
        for name in ("-", "/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"):
            with self.subTest(name):
                log = self.path("log.txt")
                with open(log, "wb") as f:
                    f.write(b"KEEP\n")
                with open(log, "ab") as f:
                    result = subprocess.run(
                        [render_support.BINARY, "render", "werte.osz", "--points", name],
                        cwd=self.folder, env=environment(), stdout=f, stderr=subprocess.PIPE,
                        timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(log, "rb") as f:
                    self.assertEqual(f.read(), b"KEEP\n" + self.expected["punkte.txt"])
                self.assertEqual(os.stat(log).st_ino, os.stat(log).st_ino)

    def test_a_pipe_gets_the_same_bytes_and_sox_reads_the_wave(self):
        for option, name in (("--wave", "klang.wav"), ("--scope", "oszi.wav"),
                             ("--points", "punkte.txt")):
            with self.subTest(option):
                result = run(["render", "werte.osz", option, "-"], self.folder, text=False)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, self.expected[name])
        pipeline = subprocess.run(
            f"'{render_support.BINARY}' render werte.osz --wave - | sox -t wav - -n stat",
            shell=True, cwd=self.folder, env=environment(), capture_output=True, text=True,
            timeout=120)
        self.assertEqual(pipeline.returncode, 0, pipeline.stderr)
        # Lissajou: two 32-bit values a point, read as 8-bit samples.
        self.assertRegex(pipeline.stderr, rf"Samples read: +{3000 * 8}\n")

    def test_a_fifo_and_dev_null_are_written_not_replaced(self):
        fifo = self.path("fifo.wav")
        os.mkfifo(fifo)
        received = []
        def read():
            with open(fifo, "rb") as f:
                received.append(f.read())
        reader = threading.Thread(target=read)
        reader.start()
        self.render("werte.osz", "--scope", "fifo.wav", "--points", "/dev/null", "--wave",
                    "neu.wav")
        reader.join(60)
        self.assertEqual(len(received), 1, "the reader got to the FIFO's end")
        self.assertEqual(received[0], self.expected["oszi.wav"])
        self.assertTrue(os.path.exists(fifo) and not os.path.isfile(fifo), "still a FIFO")
        self.assertTrue(os.path.exists("/dev/null") and not os.path.isfile("/dev/null"))
        self.assertEqual(self.read("neu.wav"), self.expected["klang.wav"])

    def test_a_stream_cannot_be_taken_back_when_another_output_fails(self):
        result = run(["render", "werte.osz", "--points", "-", "--wave", "neu.wav"], self.folder,
                     text=False,
                     env=with_faults(OSZIBEL_FAIL_RENAME_TO="neu.wav"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b'oszibel: neu.wav: Cannot create file "neu.wav". '
                                        b'Input/output error.\n')
        self.assertEqual(result.stdout, self.expected["punkte.txt"], "already on its way")
        self.assertNotIn("neu.wav", self.files())

    def test_two_outputs_into_standard_output_are_refused(self):
        for first, second in (("-", "-"), ("-", "/dev/stdout"), ("/proc/self/fd/1", "/dev/fd/1")):
            with self.subTest(f"{first} and {second}"):
                result = run(["render", "werte.osz", "--points", first, "--scope", second],
                             self.folder)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.startswith(
                    f"oszibel: Zwei Ausgaben in dieselbe Datei: {first} (--points) und {second} "
                    f"(--scope)\n"), result.stderr)
                self.assertEqual(result.stdout, "")


class SameFile(RenderFolder):
    """One file is one output however it is named: bind mounts of its folder, links to a file
    that does not exist yet, links in folders deeper than PATH_MAX."""

    def setUp(self):
        super().setUp()
        self.write_values(value_file("Lissajou", loops=2000))

    def test_bind_mounted_folders_are_one_folder(self):
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "-m", "--propagation", "private", "true"],
                capture_output=True).returncode != 0:
            self.skipTest("a private mount namespace needs root (CI runs as root); the bind "
                          "mount cases are not run here")
        os.mkdir(self.path("A"))
        os.mkdir(self.path("B"))
        with open(self.path("A/alt.png"), "wb") as f:
            f.write(b"old")
        cases = [
            ("a new file", "A/n.png", "B/n.png"),
            ("an existing file", "A/alt.png", "B/alt.png"),
            ("a new file beside the value file", "n.png", "B/../A/../n.png"),
        ]
        for name, picture, points in cases:
            with self.subTest(name):
                script = (f"mount --bind A B && exec '{render_support.BINARY}' render werte.osz "
                          f"--picture {picture} --points {points}")
                result = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                                         script], cwd=self.folder, env=environment(),
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertTrue(result.stderr.startswith(
                    f"oszibel: Zwei Ausgaben in dieselbe Datei: {picture} (--picture) und "
                    f"{points} (--points)\n"), result.stderr)
                self.assertEqual(sorted(os.listdir(self.path("A"))), ["alt.png"])
                with open(self.path("A/alt.png"), "rb") as f:
                    self.assertEqual(f.read(), b"old")

    def test_a_link_to_a_missing_file_is_written_through(self):
        os.mkdir(self.path("sub"))
        os.symlink("ziel.png", self.path("bild.png"))
        os.symlink("sub/neu.txt", self.path("punkte.txt"))
        self.render("werte.osz", "--picture", "bild.png", "--points", "punkte.txt")
        self.assertTrue(os.path.islink(self.path("bild.png")), "the link stays")
        self.assertTrue(os.path.islink(self.path("punkte.txt")))
        with open(self.path("ziel.png"), "rb") as f:
            self.assertTrue(f.read().startswith(b"\x89PNG"))
        self.assertGreater(os.path.getsize(self.path("sub/neu.txt")), 0)
        result = run(["render", "werte.osz", "--picture", "bild.png", "--points", "ziel.png"],
                     self.folder)
        self.assertEqual(result.returncode, 2, "the link and its target are one file")

    def test_links_in_a_folder_deeper_than_path_max_are_written_through(self):
        # Made and entered step by step: no single name of it would be taken.
        top = os.open(self.folder, os.O_RDONLY)
        fd = top
        depth = 0
        while depth * 101 < os.pathconf(self.folder, "PC_PATH_MAX") + 200:
            name = "d" * 100
            os.mkdir(name, dir_fd=fd)
            inner = os.open(name, os.O_RDONLY, dir_fd=fd)
            if fd != top:
                os.close(fd)
            fd = inner
            depth += 1
        with open(os.open("werte.osz", os.O_WRONLY | os.O_CREAT, dir_fd=fd), "wb") as f:
            f.write(value_file("Lissajou", loops=2000))
        with open(os.open("alt.png", os.O_WRONLY | os.O_CREAT, dir_fd=fd), "wb") as f:
            f.write(b"old")
        os.symlink("alt.png", "bild.png", dir_fd=fd)
        os.symlink("fehlt.txt", "punkte.txt", dir_fd=fd)
        result = subprocess.run([render_support.BINARY, "render", "werte.osz", "--picture",
                                 "bild.png", "--points", "punkte.txt"],
                                env=environment(), capture_output=True, text=True, timeout=120,
                                preexec_fn=lambda: os.fchdir(fd))
        self.assertEqual(result.returncode, 0, result.stderr)
        names = sorted(os.listdir(fd))
        self.assertEqual(names, ["alt.png", "bild.png", "fehlt.txt", "punkte.txt", "werte.osz"])
        self.assertEqual(os.readlink("bild.png", dir_fd=fd), "alt.png")
        self.assertEqual(os.readlink("punkte.txt", dir_fd=fd), "fehlt.txt")
        with open(os.open("alt.png", os.O_RDONLY, dir_fd=fd), "rb") as f:
            self.assertTrue(f.read().startswith(b"\x89PNG"))
        os.close(fd)
        os.close(top)


class SignalWhileNaming(RenderFolder):
    """A signal before the first output takes its name ends the run with nothing changed; one
    after that waits until every output has its name, then ends the run with a message."""
    NOTE = "oszibel: Unterbrochen, nachdem alle Ausgaben geschrieben waren.\n"

    def test_the_run_ends_before_anything_changed_or_after_all_did(self):
        cases = [
            # name, fault, signal, all written
            ("Ctrl+C while the first output is flushed", "OSZIBEL_RAISE_AT_FSYNC", "1",
             signal.SIGINT, False),
            ("Ctrl+C while the last output is flushed", "OSZIBEL_RAISE_AT_FSYNC", "3",
             signal.SIGINT, False),
            ("Ctrl+C as the first output takes its name", "OSZIBEL_RAISE_AT_NAMING", "bild.png",
             signal.SIGINT, True),
            ("SIGTERM as a new output takes its name", "OSZIBEL_RAISE_AT_NAMING", "punkte.txt",
             signal.SIGTERM, True),
            ("SIGHUP as the last output takes its name", "OSZIBEL_RAISE_AT_NAMING", "klang.wav",
             signal.SIGHUP, True),
            ("SIGTERM while the folder is made lasting", "OSZIBEL_RAISE_AT_FSYNC", "4",
             signal.SIGTERM, True),
        ]
        self.write_values(value_file("Lissajou", loops=3000))
        for name, fault, where, number, written in cases:
            with self.subTest(name):
                for old in ("bild.png", "klang.wav", "punkte.txt"):
                    if os.path.exists(self.path(old)):
                        os.remove(self.path(old))
                for old in ("bild.png", "klang.wav"):
                    with open(self.path(old), "wb") as f:
                        f.write(b"old")
                result = run(["render", "werte.osz", "--picture", "bild.png", "--points",
                              "punkte.txt", "--wave", "klang.wav"], self.folder,
                             env=with_faults(**{fault: f"{where}:{int(number)}"}))
                # Ends by the signal, as it would have without us: a shell sees 128 + n.
                self.assertEqual(result.returncode, -int(number), result.stderr)
                self.assertEqual(result.stderr, self.NOTE if written else "")
                self.assertEqual(self.files(), ["bild.png", "klang.wav", "punkte.txt",
                                                "werte.osz"] if written else
                                 ["bild.png", "klang.wav", "werte.osz"],
                                 "every output or none, and no hidden file")
                with open(self.path("bild.png"), "rb") as f:
                    self.assertEqual(f.read(4) == b"\x89PNG", written)
                with open(self.path("klang.wav"), "rb") as f:
                    self.assertEqual(f.read(4) == b"RIFF", written)


class StreamedWave(RenderFolder):
    """--wave is written as it is made: its memory does not grow with the points."""

    def test_a_wave_of_ten_million_points_costs_what_the_point_file_costs(self):
        self.write_values(value_file("Lissajou", loops=10_000_000))
        status, points = render_support.peak_mib(["render", "werte.osz", "--points", "p.txt"],
                                                 self.folder)
        self.assertEqual(status, 0)
        status, wave = render_support.peak_mib(["render", "werte.osz", "--wave", "k.wav"],
                                               self.folder)
        self.assertEqual(status, 0)
        self.assertEqual(os.path.getsize(self.path("k.wav")), 46 + 8 * 10_000_000)
        self.assertLess(wave - points, 10, f"--points {points:.1f} MiB, --wave {wave:.1f} MiB")


class EarlyRefusal(RenderFolder):
    """A bad output is refused before the first point: a run of a billion points that would take
    many minutes ends at once."""

    def test_bad_outputs_are_refused_before_the_work(self):
        # 3 * 10^8 points: minutes of work, and a sound still below the 4 GiB of a WAVE file.
        self.write_values(value_file("Lissajou", loops=300_000_000))
        os.mkdir(self.path("ordner"))
        cases = [
            ("a picture in a missing folder", ["--picture", "fehlt/b.png"], 1,
             'oszibel: fehlt/b.png: Cannot create file "fehlt/b.png". No such file or directory.\n'),
            ("a sound named as a folder", ["--points", "p.txt", "--wave", "ordner"], 1,
             'oszibel: ordner: Cannot create file "ordner". Is a directory.\n'),
            ("a scope in a missing folder", ["--scope", "fehlt/s.wav"], 1,
             'oszibel: fehlt/s.wav: Cannot create file "fehlt/s.wav". No such file or directory.\n'),
            ("a film in a missing folder", ["--wave", "k.wav", "--video", "fehlt/f.mp4"], 1,
             'oszibel: fehlt/f.mp4: Cannot create file "fehlt/f.mp4". No such file or directory.\n'),
            ("a film too large for players", ["--video", "f.mp4", "--size", "16250x16250"], 2,
             "oszibel: Filmgröße 16250x16250 zu groß für MP4 (H.264): "),
        ]
        for name, arguments, status, message in cases:
            with self.subTest(name):
                start = time.monotonic()
                result = run(["render", "werte.osz"] + arguments, self.folder, timeout=60)
                elapsed = time.monotonic() - start
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stderr.startswith(message), result.stderr)
                self.assertEqual(self.files(), ["ordner", "werte.osz"])
                # The computation alone would take minutes; this is only the program's start.
                self.assertLess(elapsed, 10)


class ControlCharacters(RenderFolder):
    """Control characters of names and values reach the terminal as codes, never raw; a failure
    to write is the failing output's, and says so."""

    def test_names_and_values_show_their_control_characters_as_codes(self):
        self.write_values(value_file("Lissajou", loops=1000))
        cases = [
            ("a name that would clear the screen", ["--picture", "no\x1b[2Jdir/x.png"], 1,
             'oszibel: no\\x1B[2Jdir/x.png: Cannot create file "no\\x1B[2Jdir/x.png". '
             "No such file or directory.\n"),
            ("a name that would set the title", ["--wave", "\x1b]0;pwned\x07/k.wav"], 1,
             'oszibel: \\x1B]0;pwned\\x07/k.wav: Cannot create file '
             '"\\x1B]0;pwned\\x07/k.wav". No such file or directory.\n'),
            ("a value file with a line break in its name", ["--points", "p.txt"], 1, None),
            ("a size", ["--picture", "b.png", "--size", "1x\x1b[2J"], 2,
             "oszibel: Ungültige Bildgröße: 1x\\x1B[2J (erwartet z. B. 1009x753)\n"),
            ("an unknown option", ["--\x1b[31mrot"], 2,
             "oszibel: Unbekannte Option: --\\x1B[31mrot\n"),
            ("a C1 code", ["--picture", "b.png", "--rate", "\u009b2J"], 2,
             "oszibel: Ungültige Abtastrate: \\x9B2J"),
        ]
        for name, arguments, status, message in cases:
            with self.subTest(name):
                values = "werte.osz"
                if message is None:
                    values = "wer\nte.osz"
                    message = "oszibel: wer\\x0Ate.osz: File not found.\n"
                result = run(["render", values] + arguments, self.folder)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stderr.startswith(message), result.stderr)
                self.assertNotRegex(result.stderr, "[\x00-\x09\x0b-\x1f\x7f\u0080-\u009f]")

    def test_a_failing_write_is_the_outputs_and_says_write(self):
        self.write_values(value_file("Lissajou", loops=20000))
        os.symlink("/dev/full", self.path("voll.svg"))
        os.symlink("/dev/full", self.path("voll.gif"))
        full = 'Cannot write file "{0}". No space left on device.\n'
        cases = [
            ("the scope sound, written while the points are computed", ["--scope", "/dev/full"],
             "/dev/full"),
            ("the sound", ["--wave", "/dev/full"], "/dev/full"),
            ("a raster picture", ["--picture", "/dev/full"], "/dev/full"),
            ("a vector picture", ["--picture", "voll.svg"], "voll.svg"),
            ("a film", ["--video", "voll.gif", "--size", "64x48", "--seconds", "1"], "voll.gif"),
        ]
        for name, arguments, output in cases:
            with self.subTest(name):
                result = run(["render", "werte.osz", "--points", "p.txt"] + arguments,
                             self.folder)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, f"oszibel: {output}: " + full.format(output))
                self.assertNotIn("p.txt", self.files())


class Progress(RenderFolder):
    """A long render shows one line of progress on a terminal, rewritten in place and cleared
    at the end; --quiet and a standard error that is no terminal show nothing."""

    def render_on_terminal(self, *options, stop_when=None, seconds=120):
        """What the run writes to its terminal, and its status. With stop_when it is stopped by
        Ctrl+C as soon as what it has written satisfies stop_when, or after the seconds."""
        master, slave = pty.openpty()
        process = subprocess.Popen(
            [render_support.BINARY, "render", "werte.osz", "--picture", "b.png"] + list(options),
            cwd=self.folder, env=environment(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=slave)
        os.close(slave)
        shown = b""
        if stop_when is not None:
            deadline = time.monotonic() + seconds
            while not stop_when(shown) and time.monotonic() < deadline:
                ready, _, _ = select.select([master], [], [], 0.1)
                if ready:
                    shown += os.read(master, 65536)
            process.send_signal(signal.SIGINT)
        shown += read_all(master)
        os.close(master)
        return shown, process.wait(120)

    def test_the_line_on_a_terminal(self):
        # The longest picture there is, stopped by Ctrl+C once the line has shown the time left:
        # however fast the points are, the line has something to show, and an interrupted run
        # clears it as a finished one does.
        self.write_values(value_file("Lissajou", loops=2_000_000_000))
        shown, status = self.render_on_terminal(stop_when=lambda shown: b"noch etwa" in shown)
        self.assertEqual(status, -signal.SIGINT, shown)
        self.assertNotIn("b.png", self.files())
        lines = [line for line in shown.decode("utf-8").split("\r") if line]
        drawn = [line for line in lines if line.startswith("Punkte ")]
        self.assertTrue(drawn, shown)
        for line in drawn:
            self.assertRegex(line, r"^Punkte [\d.]+ von 2\.000\.000\.000 · \d+:\d\d"
                                   r"( · noch etwa \d+:\d\d)?\x1b\[K$")
        self.assertTrue(any("noch etwa" in line for line in drawn), shown)
        self.assertEqual(lines[-1], "\x1b[K", "cleared at the end")
        self.assertNotIn("\n", "".join(lines), "one line, rewritten in place")

        # Longer than the second after which the line would appear.
        shown, status = self.render_on_terminal("--quiet", stop_when=lambda shown: False,
                                                seconds=2.5)
        self.assertEqual((shown, status), (b"", -signal.SIGINT))

        # A film into the same terminal: the line would mix into it. Into a file, the same
        # film shows the line.
        film = ["--fps", "1", "--seconds", "1", "--size", "64x48"]
        shown, _ = self.render_on_terminal("--video", "film.gif", *film,
                                           stop_when=lambda shown: b"Punkte" in shown)
        self.assertIn(b"Punkte", shown)
        os.symlink("/dev/stderr", self.path("terminal.gif"))
        shown, _ = self.render_on_terminal("--video", "terminal.gif", *film,
                                           stop_when=lambda shown: False, seconds=2.5)
        self.assertNotIn(b"Punkte", shown)
        self.assertNotIn(b"\x1b[K", shown)

        # A standard error that is no terminal.
        process = subprocess.Popen(
            [render_support.BINARY, "render", "werte.osz", "--picture", "b.png"],
            cwd=self.folder, env=environment(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        time.sleep(2.5)
        process.send_signal(signal.SIGINT)
        _, written = process.communicate(timeout=120)
        self.assertEqual((written, process.returncode), (b"", -signal.SIGINT))


class Help(RenderFolder):
    def test_help_explains_streams_film_sizes_and_the_progress_line(self):
        result = run(["render", "--help"], self.folder)
        self.assertEqual(result.returncode, 0)
        for text in ("Eine Ausgabe - ist die Standardausgabe", "Pipes und FIFOs", "/dev/fd/N",
                     "nicht zurückgenommen", "139.264 Makroblöcke", "35.651.584 Pixel",
                     "65535 Pixel", "2 GiB Speicher", "--quiet, -q", "Fortschritt"):
            with self.subTest(text):
                self.assertIn(text, result.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    render_support.configure(sys.argv.pop(1))
    FAULTS = os.path.abspath(sys.argv.pop(1))
    missing = [tool for tool in ("sox",) if shutil.which(tool) is None]
    if missing:
        sys.exit("missing: " + ", ".join(missing) + " (scripts/setup.sh installs them)")
    unittest.main()
