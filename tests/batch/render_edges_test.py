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
import random
import re
import resource
import select
import shutil
import signal
import stat
import subprocess
import sys
import threading
import time
import unittest

import render_support
from render_support import RenderFolder, environment, run, value_file

FAULTS = None

# The reasons of the system's errors as every message gives them.
MISSING = "Datei oder Ordner nicht vorhanden (No such file or directory)"
FOLDER = "Das ist ein Ordner (Is a directory)"
IO_ERROR = "Der Datenträger meldet einen Ein-/Ausgabefehler (Input/output error)"
FULL = "Der Datenträger ist voll (No space left on device)"
TOO_LARGE = "Die Datei wäre größer, als die Grenze für Dateigrößen erlaubt (File too large)"


def with_faults(**faults):
    """The environment with the fault library preloaded and armed; a sanitizer build wants its
    own library first, and a preloaded one is fine here."""
    sanitizer = os.environ.get("ASAN_OPTIONS", "")
    return environment(LD_PRELOAD=FAULTS, ASAN_OPTIONS=(sanitizer + ":" if sanitizer else "")
                       + "verify_asan_link_order=0", **faults)


def without_core():
    """Signals such as SIGQUIT dump a core of the program by default; the tests want only the
    status."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


# Signals whose default action ends the program, beyond Ctrl+C and its kind: those a user or a
# system sends (a limit of processor time, a timer); files_tests sends every such signal there
# is to a writer in the middle of its work.
ENDING_SIGNALS = [signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM, signal.SIGXCPU, signal.SIGXFSZ,
                  signal.SIGVTALRM]


def put_old_outputs(folder):
    """The outputs before a run of --picture bild.png --wave klang.wav --points punkte.txt:
    the first two old files, the last one not there, whatever a case left there."""
    for name in ("bild.png", "klang.wav", "punkte.txt"):
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)
    for name in ("bild.png", "klang.wav"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"old")


def hidden_names(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith(".oszibel-"))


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
        self.assertEqual(result.stderr, 'oszibel: neu.wav: Cannot create file "neu.wav". '
                                        f'{IO_ERROR}.\n'.encode())
        self.assertEqual(result.stdout, self.expected["punkte.txt"], "already on its way")
        self.assertNotIn("neu.wav", self.files())

    def test_dev_null_takes_several_outputs(self):
        cases = [
            ("by its name", ["--points", "/dev/null", "--wave", "/dev/null", "--scope",
                             "/dev/null"]),
            ("standard output that is /dev/null, and /dev/null", ["--points", "-", "--wave",
                                                                 "/dev/null"]),
        ]
        for name, outputs in cases:
            with self.subTest(name):
                result = subprocess.run([render_support.BINARY, "render", "werte.osz"] + outputs,
                                        cwd=self.folder, env=environment(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, timeout=120)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(self.files(), ["klang.wav", "oszi.wav", "punkte.txt",
                                                "werte.osz"])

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
        ] + [
            # Every signal that ends the program waits alike.
            (f"{signal.Signals(number).name} as the first output takes its name",
             "OSZIBEL_RAISE_AT_NAMING", "bild.png", number, True)
            for number in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGRTMIN)
        ]
        self.write_values(value_file("Lissajou", loops=3000))
        for name, fault, where, number, written in cases:
            with self.subTest(name):
                put_old_outputs(self.folder)
                result = run(["render", "werte.osz", "--picture", "bild.png", "--points",
                              "punkte.txt", "--wave", "klang.wav", "--size", "64x48"],
                             self.folder, env=with_faults(**{fault: f"{where}:{int(number)}"}),
                             preexec_fn=without_core)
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


class OutputsWhileTheyTakeTheirNames(RenderFolder):
    """What appears under an output's name while the run works, and a call that fails at any
    step of the naming, once or a second time while the first failure is undone: the run fails
    for that output with status 1, every old output stays as it was, no hidden name is left, and
    an output that could not be put back is named."""
    # The outputs take their names in the order picture, sound, point file: the first two
    # replace old files, the last one is new.
    OUTPUTS = ["--picture", "bild.png", "--wave", "klang.wav", "--points", "punkte.txt",
               "--size", "64x48"]

    def setUp(self):
        super().setUp()
        self.write_values(value_file("Lissajou", loops=3000))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def assert_old_outputs(self, except_for=()):
        names = ["bild.png", "klang.wav", "werte.osz"] + [name for name in except_for
                                                          if name == "punkte.txt"]
        self.assertEqual(self.files(), sorted(names), "no hidden name, no new output")
        for name in ("bild.png", "klang.wav"):
            if name not in except_for:
                self.assertEqual(self.read(name), b"old")

    def test_a_folder_or_fifo_that_appears_is_refused_and_stays(self):
        denied = "Zugriff verweigert (Permission denied)"
        cases = [
            # name, output, what appears, faults, reason
            ("a folder as the first output, which replaces a file", "bild.png", "folder", {},
             FOLDER),
            ("the same where there are no hard links (FAT)", "bild.png", "folder",
             {"OSZIBEL_FAIL_LINK": "1"}, FOLDER),
            ("a folder as the second output", "klang.wav", "folder", {}, FOLDER),
            ("a folder as the last output, which is new", "punkte.txt", "folder", {}, FOLDER),
            ("a FIFO as the first output", "bild.png", "fifo", {}, denied),
        ]
        for name, output, kind, faults, reason in cases:
            with self.subTest(name):
                put_old_outputs(self.folder)
                result = run(["render", "werte.osz"] + self.OUTPUTS, self.folder,
                             env=with_faults(OSZIBEL_REPLACE_AT_FSYNC=f"1:{kind}:"
                                             f"{self.path(output)}", **faults))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, f'oszibel: {output}: Cannot create file '
                                                f'"{output}". {reason}.\n')
                mode = os.lstat(self.path(output)).st_mode
                self.assertTrue(stat.S_ISDIR(mode) if kind == "folder" else stat.S_ISFIFO(mode))
                self.assert_old_outputs(except_for=[output])

    def test_a_failing_call_at_any_step_leaves_the_outputs_as_they_were(self):
        failure = re.compile(r'^oszibel: (bild\.png|klang\.wav|punkte\.txt): Cannot create file '
                             r'"\1"\. ' + re.escape(IO_ERROR) + r'\.\n$')
        # files_tests walks every way the files wait in, in a process of its own; here the
        # program's way on ext4 and its message.
        for mode, faults in (("unnamed files, as on ext4", {}),):
            call = 0
            while True:
                call += 1
                put_old_outputs(self.folder)
                result = run(["render", "werte.osz"] + self.OUTPUTS, self.folder,
                             env=with_faults(OSZIBEL_FAIL_NAMING_CALLS=str(call), **faults))
                if result.returncode == 0:
                    break
                with self.subTest(f"{mode}, call {call} fails"):
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertRegex(result.stderr, failure)
                    self.assert_old_outputs()
                self.assertLess(call, 20, "the walk ends with a run that meets no fault")
            # Hidden names and links, the renames and links of the names.
            self.assertGreaterEqual(call, 5, mode)

    def test_a_second_failure_while_undoing_names_what_stays_new(self):
        new = {"bild.png": b"\x89PNG", "klang.wav": b"RIFF", "punkte.txt": b""}
        line = re.compile(r"^oszibel: (bild\.png|klang\.wav|punkte\.txt): (.*)\.$")
        notes = 0
        for first in range(1, 7):
            for second in (first + 1,):
                with self.subTest(f"calls {first} and {second} fail"):
                    put_old_outputs(self.folder)
                    result = run(["render", "werte.osz"] + self.OUTPUTS, self.folder,
                                 env=with_faults(OSZIBEL_FAIL_NAMING_CALLS=f"{first},{second}"))
                    self.assertEqual(result.returncode, 1, result.stderr)
                    lines = result.stderr.splitlines()
                    self.assertRegex(lines[0], r'Cannot create file .*' + re.escape(IO_ERROR))
                    changed = []
                    for note in lines[1:]:
                        match = line.match(note)
                        self.assertTrue(match, note)
                        self.assertIn(match.group(2), (
                            "Enthält schon die neuen Daten; die alte Datei ließ sich nicht "
                            "zurückholen",
                            "Schon neu angelegt; die Datei ließ sich nicht wieder entfernen"))
                        changed.append(match.group(1))
                        self.assertTrue(self.read(match.group(1)).startswith(
                            new[match.group(1)]), note)
                    notes += len(changed)
                    self.assert_old_outputs(except_for=changed)
        self.assertGreater(notes, 0, "some second fault hit a put-back")

    def test_an_outputs_folder_removed_during_the_run(self):
        # The second output's old file has its second, hidden link by then, which must go.
        put_old_outputs(self.folder)
        os.mkdir(self.path("sub"))
        result = run(["render", "werte.osz", "--picture", "sub/bild.png", "--wave", "klang.wav",
                      "--points", "punkte.txt", "--size", "64x48"], self.folder,
                     env=with_faults(OSZIBEL_REPLACE_AT_FSYNC=f"1:gone:{self.path('sub')}"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, 'oszibel: sub/bild.png: Cannot create file '
                                        f'"sub/bild.png". {MISSING}.\n')
        self.assert_old_outputs()


class EverySignal(RenderFolder):
    """Every signal whose default action ends the program cleans up as Ctrl+C does at any
    moment of the work (SignalWhileNaming: inside the renames); a SIGKILL's leftovers go with
    the next run; the file-size limit is reported for its output."""
    # A picture that takes minutes, and a film whose file is there from the start.
    LONG = ["--picture", "bild.png", "--video", "film.gif", "--size", "64x48", "--fps", "1",
            "--seconds", "1"]

    def start_long_run(self, **faults):
        """A long run whose outputs wait under hidden names, once both are there."""
        self.write_values(value_file("Lissajou", loops=2_000_000_000))
        process = subprocess.Popen([render_support.BINARY, "render", "werte.osz"] + self.LONG,
                                   cwd=self.folder, env=with_faults(**faults),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, preexec_fn=without_core)
        deadline = time.monotonic() + 30
        while len(hidden_names(self.folder)) < 2 and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(len(hidden_names(self.folder)), 2, "the outputs' hidden files")
        return process

    def test_at_any_moment_of_the_work_nothing_is_left(self):
        for number in ENDING_SIGNALS:
            with self.subTest(signal.Signals(number).name):
                with open(self.path("bild.png"), "wb") as f:
                    f.write(b"old")
                process = self.start_long_run(OSZIBEL_NO_UNNAMED_FILES="1")
                time.sleep(random.uniform(0, 0.1))
                process.send_signal(number)
                _, error = process.communicate(timeout=60)
                self.assertEqual(process.returncode, -number, error)
                self.assertEqual(self.files(), ["bild.png", "werte.osz"])
                with open(self.path("bild.png"), "rb") as f:
                    self.assertEqual(f.read(), b"old")

    def test_a_file_size_limit_is_the_outputs_failure(self):
        self.write_values(value_file("Lissajou", loops=20000))
        cases = [
            ("the point file, refused before the work", ["--points", "p.txt"], "p.txt"),
            ("a picture, when it is written", ["--picture", "b.png"], "b.png"),
            ("the sound, written while it is made", ["--wave", "k.wav"], "k.wav"),
        ]

        def limited():
            without_core()
            resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))
        for name, arguments, output in cases:
            with self.subTest(name):
                result = run(["render", "werte.osz"] + arguments, self.folder,
                             preexec_fn=limited)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, f'oszibel: {output}: Cannot write file '
                                                f'"{output}". {TOO_LARGE}.\n')
                self.assertEqual(self.files(), ["werte.osz"])

    def test_what_a_kill_leaves_goes_with_the_next_run_and_nothing_else(self):
        process = self.start_long_run(OSZIBEL_NO_UNNAMED_FILES="1")
        process.kill()
        process.communicate(timeout=60)
        left = hidden_names(self.folder)
        owner = re.compile(r"^\.oszibel-(.+)-(\d+)-(\d+)-[A-Za-z0-9]{6}$")
        self.assertEqual(len(left), 2)
        for name in left:
            match = owner.match(name)
            self.assertTrue(match, name)
            self.assertEqual(int(match.group(2)), process.pid, "whose it is")
        host = owner.match(left[0]).group(1)
        with open("/proc/self/stat") as f:
            start = f.read().rsplit(")", 1)[1].split()[19]
        kept = {
            "a file of a process that still runs (this test)":
                f".oszibel-{host}-{os.getpid()}-{start}-Ab3dEf",
            "another machine's": f".oszibel-x{host}-{process.pid}-1-Ab3dEf",
            "the older form without an owner": ".oszibel-Ab3dEf",
            "an old file that stepped aside": f".oszibel-{host}-{process.pid}-1-Ab3dEf-alt",
        }
        for name in kept.values():
            with open(self.path(name), "wb") as f:
                f.write(b"x")
        os.mkdir(self.path(f".oszibel-{host}-{process.pid}-1-Folder"))
        self.write_values(value_file("Lissajou", loops=1000), "kurz.osz")
        self.render("kurz.osz", "--points", "p.txt")
        names = self.files()
        for name in left:
            self.assertNotIn(name, names, "the killed run's")
        for case, name in kept.items():
            with self.subTest(case):
                self.assertIn(name, names)
        self.assertIn(f".oszibel-{host}-{process.pid}-1-Folder", names)


class FullFileSystem(RenderFolder):
    """A full file system is found before the work, whatever the format, and one failed output
    ends the whole run at once, also one made on a thread of its own beside the others. The
    file system is a small tmpfs of the test's own, filled up, in a mount namespace of its own,
    which only root may make."""

    def setUp(self):
        super().setUp()
        probe = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                                "mount -t tmpfs -o size=64k tmpfs ."], cwd=self.folder,
                               capture_output=True) if shutil.which("unshare") else None
        if probe is None or probe.returncode != 0:
            self.skipTest("a small file system of the test's own needs root, to mount a tmpfs "
                          "in a private mount namespace (CI runs as root); the full-disk cases "
                          "are not run here")
        os.mkdir(self.path("voll"))
        # 3 * 10^8 points: minutes of work.
        self.write_values(value_file("Lissajou", loops=300_000_000))

    def render_with_full_folder(self, arguments):
        """The run with the folder "voll" a full file system; its status and standard error,
        and what is in "voll" afterwards."""
        script = ('mount -t tmpfs -o size=256k tmpfs voll || exit 99; '
                  'dd if=/dev/zero of=voll/fill bs=4096 >/dev/null 2>&1; '
                  'timeout 30 "$0" "$@"; status=$?; ls -A voll > inhalt.txt; exit $status')
        result = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", script,
                                 render_support.BINARY, "render", "werte.osz"] + arguments,
                                cwd=self.folder, env=environment(), capture_output=True,
                                text=True, timeout=60)
        with open(self.path("inhalt.txt")) as f:
            inside = f.read().split()
        os.remove(self.path("inhalt.txt"))
        return result, inside

    def test_a_full_disk_is_refused_before_the_work(self):
        film = ["--size", "64x48", "--seconds", "1"]
        cases = [
            ("a PNG picture", ["--picture", "voll/b.png"], "voll/b.png"),
            ("a BMP picture", ["--picture", "voll/b.bmp"], "voll/b.bmp"),
            ("an SVG picture", ["--picture", "voll/b.svg"], "voll/b.svg"),
            ("a PDF picture", ["--picture", "voll/b.pdf"], "voll/b.pdf"),
            ("the point file", ["--points", "voll/p.txt"], "voll/p.txt"),
            ("the scope sound", ["--scope", "voll/s.wav"], "voll/s.wav"),
            ("the sound", ["--wave", "voll/k.wav"], "voll/k.wav"),
            ("a GIF film", ["--video", "voll/f.gif"] + film, "voll/f.gif"),
            ("an MP4 film", ["--video", "voll/f.mp4"] + film, "voll/f.mp4"),
            ("a WebM film", ["--video", "voll/f.webm"] + film, "voll/f.webm"),
            # The sound is made on a thread of its own beside the picture.
            ("the sound full, a picture elsewhere", ["--wave", "voll/k.wav", "--picture",
                                                     "b.png"], "voll/k.wav"),
            ("a picture full, the sound elsewhere", ["--picture", "voll/b.png", "--wave",
                                                     "k.wav"], "voll/b.png"),
        ]
        for name, arguments, output in cases:
            with self.subTest(name):
                start = time.monotonic()
                result, inside = self.render_with_full_folder(arguments)
                elapsed = time.monotonic() - start
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, f'oszibel: {output}: Cannot write file '
                                                f'"{output}". {FULL}.\n')
                self.assertEqual(inside, ["fill"])
                self.assertEqual(self.files(), ["voll", "werte.osz"])
                # The work alone would take minutes; this is the program's start.
                self.assertLess(elapsed, 10)


class Messages(RenderFolder):
    """Each message names the output it is about and says in German what happened."""

    def test_each_message_names_its_output_and_says_what_happened(self):
        # A Lissajou point is two 32-bit values: past 4 GiB from 2^29 points on.
        self.write_values(value_file("Lissajou", loops=2_000_000_000), "lang.osz")
        self.write_values(value_file("Lissajou", loops=20000))
        reader, writer = os.pipe()
        os.close(reader)
        read_only = os.open(self.path("lang.osz"), os.O_RDONLY)
        try:
            cases = [
                ("a sound larger than a WAVE file holds", ["lang.osz", "--wave", "k.wav"], {},
                 "oszibel: k.wav: Die Audiodaten wären größer als 4 GiB, mehr fasst eine "
                 "WAVE-Datei nicht.\n"),
                ("a pipe without a reader", ["werte.osz", "--points", "-"],
                 {"stdout": writer, "preexec_fn": lambda: signal.signal(signal.SIGPIPE,
                                                                        signal.SIG_IGN)},
                 'oszibel: -: Cannot write file "-". Die Leitung ist unterbrochen '
                 '(Broken pipe).\n'),
                ("a descriptor open for reading only",
                 ["werte.osz", "--points", f"/dev/fd/{read_only}"], {"pass_fds": (read_only,)},
                 f'oszibel: /dev/fd/{read_only}: Cannot create file "/dev/fd/{read_only}". '
                 "Die Ausgabe ist nicht zum Schreiben geöffnet (Bad file descriptor).\n"),
            ]
            for name, arguments, options, message in cases:
                with self.subTest(name):
                    result = subprocess.run([render_support.BINARY, "render"] + arguments,
                                            cwd=self.folder, env=environment(),
                                            stderr=subprocess.PIPE, text=True, timeout=60,
                                            **({"stdout": subprocess.DEVNULL} | options))
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr, message)
        finally:
            os.close(writer)
            os.close(read_only)

    def test_a_refused_size_says_the_limits_of_every_format(self):
        result = run(["render", "werte.osz", "--video", "f.gif", "--size", "20001x1"],
                     self.folder)
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith(
            "oszibel: Ungültige Bildgröße: 20001x1 (erwartet BREITExHÖHE wie 1009x753, je Seite "
            "1 bis 20000 Pixel; Filme höchstens 16384 als MP4, 16384 als WebM, 20000 als GIF)\n"),
            result.stderr)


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
             f'oszibel: fehlt/b.png: Cannot create file "fehlt/b.png". {MISSING}.\n'),
            ("a sound named as a folder", ["--points", "p.txt", "--wave", "ordner"], 1,
             f'oszibel: ordner: Cannot create file "ordner". {FOLDER}.\n'),
            ("a scope in a missing folder", ["--scope", "fehlt/s.wav"], 1,
             f'oszibel: fehlt/s.wav: Cannot create file "fehlt/s.wav". {MISSING}.\n'),
            ("a film in a missing folder", ["--wave", "k.wav", "--video", "fehlt/f.mp4"], 1,
             f'oszibel: fehlt/f.mp4: Cannot create file "fehlt/f.mp4". {MISSING}.\n'),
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


    def test_one_failing_output_stops_the_others_at_once(self):
        # The sound is made on a core of its own beside the picture and the film, and fails
        # once it passes the file-size limit, after a moment of work: the others stop then,
        # the picture at its next point, the film at its next frame.
        self.write_values(value_file("Lissajou", loops=300_000_000))

        def limited():
            without_core()
            resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
        too_large = f'oszibel: k.wav: Cannot write file "k.wav". {TOO_LARGE}.\n'
        cases = [
            ("beside a picture", ["--wave", "k.wav", "--picture", "b.png"]),
            ("beside a film of 30 frames", ["--wave", "k.wav", "--video", "f.gif", "--size",
                                            "64x48", "--seconds", "1"]),
        ]
        for name, arguments in cases:
            with self.subTest(name):
                start = time.monotonic()
                result = run(["render", "werte.osz"] + arguments, self.folder, timeout=60,
                             preexec_fn=limited)
                elapsed = time.monotonic() - start
                self.assertEqual((result.returncode, result.stderr), (1, too_large))
                self.assertEqual(self.files(), ["werte.osz"])
                # The work alone would take minutes.
                self.assertLess(elapsed, 10)


class ControlCharacters(RenderFolder):
    """Control characters of names and values reach the terminal as codes, never raw; a failure
    to write is the failing output's, and says so."""

    def test_names_and_values_show_their_control_characters_as_codes(self):
        self.write_values(value_file("Lissajou", loops=1000))
        cases = [
            ("a name that would clear the screen", ["--picture", "no\x1b[2Jdir/x.png"], 1,
             'oszibel: no\\x1B[2Jdir/x.png: Cannot create file "no\\x1B[2Jdir/x.png". '
             f"{MISSING}.\n"),
            ("a name that would set the title", ["--wave", "\x1b]0;pwned\x07/k.wav"], 1,
             'oszibel: \\x1B]0;pwned\\x07/k.wav: Cannot create file '
             f'"\\x1B]0;pwned\\x07/k.wav". {MISSING}.\n'),
            ("a value file with a line break in its name", ["--points", "p.txt"], 1, None),
            ("a size", ["--picture", "b.png", "--size", "1x\x1b[2J"], 2,
             "oszibel: Ungültige Bildgröße: 1x\\x1B[2J (erwartet BREITExHÖHE wie 1009x753, "),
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

    def test_bytes_that_are_no_printable_utf8_are_shown_as_codes(self):
        self.write_values(value_file("Lissajou", loops=1000))
        cases = [
            ("a raw 0x9B, a control sequence on an 8-bit terminal", b"no\x9b2Jdir",
             r"no\x9B2Jdir"),
            ("Latin-1", b"gr\xfcn", r"gr\xFCn"),
            ("bytes that start nothing", b"\xff\xfe", r"\xFF\xFE"),
            ("an overlong slash", b"a\xc0\xafb", r"a\xC0\xAFb"),
            ("a sequence cut short", b"\xe2\x82", r"\xE2\x82"),
            ("a right-to-left override", "\u202egnp.exe".encode(), r"\xE2\x80\xAEgnp.exe"),
            ("letters beyond ASCII stay", "grün €".encode(), "grün €"),
        ]
        for name, folder, shown in cases:
            with self.subTest(name):
                result = subprocess.run([render_support.BINARY, b"render", b"werte.osz",
                                         b"--picture", folder + b"/x.png"],
                                        cwd=self.folder, env=environment(), capture_output=True,
                                        timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode("utf-8"),
                                 f'oszibel: {shown}/x.png: Cannot create file "{shown}/x.png". '
                                 f'{MISSING}.\n')

    def test_a_failing_write_is_the_outputs_and_says_write(self):
        self.write_values(value_file("Lissajou", loops=20000))
        os.symlink("/dev/full", self.path("voll.svg"))
        os.symlink("/dev/full", self.path("voll.gif"))
        full = 'Cannot write file "{0}". ' + FULL + '.\n'
        cases = [
            # The point file says it in the same words as every other output.
            ("the point file", ["--points", "/dev/full"], "/dev/full"),
            ("the scope sound, written while the points are computed", ["--scope", "/dev/full"],
             "/dev/full"),
            ("the sound", ["--wave", "/dev/full"], "/dev/full"),
            ("a raster picture", ["--picture", "/dev/full"], "/dev/full"),
            ("a vector picture", ["--picture", "voll.svg"], "voll.svg"),
            ("a film", ["--video", "voll.gif", "--size", "64x48", "--seconds", "1"], "voll.gif"),
        ]
        for name, arguments, output in cases:
            with self.subTest(name):
                other = ["--wave", "k.wav"] if "--points" in arguments else ["--points", "p.txt"]
                result = run(["render", "werte.osz"] + other + arguments, self.folder)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, f"oszibel: {output}: " + full.format(output))
                self.assertEqual(self.files(), ["voll.gif", "voll.svg", "werte.osz"])


class Progress(RenderFolder):
    """A long render shows one line of progress on a terminal, rewritten in place and cleared
    at the end; --quiet and a standard error that is no terminal show nothing."""

    def render_on_terminal(self, *options, stop_when=None, seconds=120,
                           stop_signal=signal.SIGINT):
        """What the run writes to its terminal, and its status. With stop_when it is stopped by
        Ctrl+C (or stop_signal) as soon as what it has written satisfies stop_when, or after the
        seconds."""
        master, slave = pty.openpty()
        process = subprocess.Popen(
            [render_support.BINARY, "render", "werte.osz", "--picture", "b.png"] + list(options),
            cwd=self.folder, env=environment(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=slave, preexec_fn=without_core)
        os.close(slave)
        shown = b""
        if stop_when is not None:
            deadline = time.monotonic() + seconds
            while not stop_when(shown) and time.monotonic() < deadline:
                ready, _, _ = select.select([master], [], [], 0.1)
                if ready:
                    shown += os.read(master, 65536)
            process.send_signal(stop_signal)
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

        # Any signal that ends the run clears the line, not only Ctrl+C.
        for number in (signal.SIGQUIT,):
            with self.subTest(signal.Signals(number).name):
                shown, status = self.render_on_terminal(
                    stop_when=lambda shown: b"Punkte" in shown, stop_signal=number)
                self.assertEqual(status, -number, shown)
                self.assertTrue(shown.endswith(b"\r\x1b[K"), shown)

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
                     "je Seite 1 bis\n                    20000 für Bilder jedes Formats",
                     "GIF wie jedes Bild höchstens 20000 Pixel", "2 GiB Speicher", "--quiet, -q",
                     "Fortschritt", "nur /dev/null nimmt beliebig viele"):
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
