#!/usr/bin/env python3
"""The installed program's windows belong to its desktop entry.

    test_desktop_identity.py BUILD_DIR

Installs the build tree's "deb" component under a temporary root and starts
its launcher on two desktops: a headless Weston, where the window's app id
(read from the Wayland protocol the program sends, WAYLAND_DEBUG) must be the
installed desktop entry's name, and Xvfb, where the window's WM_CLASS must be
the entry's StartupWMClass and its icon (_NET_WM_ICON) square. Docks and task
switchers find the entry's name and icon for a window by these.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

import component

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402

BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build").resolve()
TITLE = "Korvane Firmware Updater"
START_S = 60  # Weston, Xvfb and the program, each from its start


def entry(path):
    return dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)


class DesktopIdentity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = component.install(BUILD, "deb")
        cls.addClassCleanup(cls.tree.cleanup)
        root = pathlib.Path(cls.tree.name)
        (cls.desktop,) = (root / "usr/share/applications").glob("*.desktop")
        cls.launcher = root / "usr/bin/korvane-updater"
        cls.scratch = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.scratch.cleanup)

    def start(self, command, **kwargs):
        process = subprocess.Popen([str(c) for c in command], **kwargs)

        def stop():
            process.terminate()
            process.wait(timeout=10)
        self.addCleanup(stop)
        return process

    def log(self, name):
        return open(pathlib.Path(self.scratch.name, name), "w+")

    def test_wayland_app_id_is_the_entry(self):
        runtime = pathlib.Path(self.scratch.name, "runtime")
        runtime.mkdir(mode=0o700)
        env = {**os.environ, "XDG_RUNTIME_DIR": str(runtime)}
        with self.log("weston.log") as weston_log:
            self.start(["weston", "--backend=headless-backend.so", "--socket=wayland-test",
                        "--idle-time=0"], env=env, stdout=weston_log, stderr=weston_log)
            wait_for("Weston's socket", lambda: (runtime / "wayland-test").exists(), START_S)
        with self.log("program.log") as program_log:
            self.start([self.launcher], env={**env, "WAYLAND_DISPLAY": "wayland-test",
                                              "QT_QPA_PLATFORM": "wayland",
                                              "WAYLAND_DEBUG": "client"},
                       stdout=program_log, stderr=program_log)

            def app_id():
                program_log.seek(0)
                match = re.search(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', program_log.read())
                return match and match.group(1)
            self.assertEqual(wait_for("the window's app id", app_id, START_S),
                             self.desktop.name.removesuffix(".desktop"))

    def test_x11_class_and_icon(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as number:
            env = {**os.environ, "DISPLAY": f":{number.readline().strip()}"}
        self.start([self.launcher], env={**env, "QT_QPA_PLATFORM": "xcb"},
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def window():
            found = subprocess.run(["xdotool", "search", "--name", f"^{TITLE}$"], env=env,
                                   capture_output=True, text=True).stdout.split()
            return found and found[0]
        properties = subprocess.run(["xprop", "-id", wait_for("the window", window, START_S),
                                     "WM_CLASS", "_NET_WM_ICON"], env=env, check=True,
                                    capture_output=True, text=True).stdout
        wm_class = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', properties)
        self.assertEqual(wm_class.group(2), entry(self.desktop)["StartupWMClass"])
        icon = re.search(r"Icon \((\d+) x (\d+)\)", properties)
        self.assertIsNotNone(icon, properties)
        self.assertEqual(icon.group(1), icon.group(2))


if __name__ == "__main__":
    unittest.main(verbosity=2)
