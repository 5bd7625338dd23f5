"""What the Python tests of `oszibel render` share: value files, running the program as a
script would (no display), a fresh folder per test and the peak memory of a run."""
import os
import subprocess
import tempfile
import unittest

BINARY = None


def configure(binary):
    global BINARY
    BINARY = os.path.abspath(binary)


def value_file(kind, loops=20000, steps=1, amplitudes=(300, 200), frequencies=(3, 2),
               pen_width=1, colour="clBlack", lines=True):
    rows = [kind, str(loops), str(steps), str(amplitudes[0]), str(amplitudes[1]),
            str(frequencies[0]), str(frequencies[1]), "0", "0", "1", "1", str(pen_width), colour,
            "", "", "", "true" if lines else "false", "false"]
    return "".join(row + "\r\n" for row in rows).encode("cp1252")


_HOME = None


def _home():
    """A home of the tests' own, removed when they end: whatever the program keeps in a home
    or in the desktop's folders stays out of the user's."""
    global _HOME
    if _HOME is None:
        _HOME = tempfile.TemporaryDirectory(prefix="oszibel-home-")
    return _HOME.name


def environment(**extra):
    """The environment of a script without a display, in a home of the tests' own, with extra
    variables."""
    result = {k: v for k, v in os.environ.items()
              if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME",
                           "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME")}
    result["HOME"] = _home()
    result.update(extra)
    return result


def run(arguments, folder, text=True, **options):
    return subprocess.run([BINARY] + arguments, cwd=folder, env=options.pop("env", environment()),
                          capture_output=True, text=text, timeout=options.pop("timeout", 300),
                          **options)


def peak_mib(arguments, folder):
    """The render's exit status and peak resident memory in MiB, from the kernel's account of
    the child."""
    pid = os.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(BINARY, [BINARY] + arguments, environment())
    _, status, usage = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024


class RenderFolder(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.folder = self._folder.name

    def tearDown(self):
        self._folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder, name)

    def write_values(self, content, name="werte.osz"):
        with open(self.path(name), "wb") as f:
            f.write(content)
        return name

    def render(self, *arguments):
        result = run(["render"] + list(arguments), self.folder)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return result

    def files(self):
        return sorted(os.listdir(self.folder))
