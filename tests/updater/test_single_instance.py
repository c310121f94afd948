#!/usr/bin/env python3
"""One updater at a time: the real program started twice, on a virtual X
screen (run it in tests/support/on_xvfb.py):

    test_single_instance.py UPDATER

The programs' catalogue fetch goes through a stand-in proxy (https_proxy)
that counts its connections: a program that went on past its lock would
connect to it. In this build (with the simulated port list) the lock is
keyed to the program's file too: each test starts a copy of its own, so
that no other run meets it; two starts of one copy do.

1. A second start of the same user's ends at once with status 0, with no
   window and no connection of its own, and the first's window, covered by
   another, is brought to the front.
2. A second start of another user's (nobody; needs root) says in a box that
   the updater is already running, and ends when it is dismissed; the first
   is left alone.
3. The first killed with SIGKILL, a new start takes the lock: its window
   shows and it asks for the catalogue.
"""

import os
import pathlib
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402

UPDATER = sys.argv.pop(1)
TITLE = "Korvane Firmware Updater"
START_S = 30


class CountingProxy:
    """Accepts connections on loopback, counts them and closes them."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.count = 0
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            self.count += 1
            connection.close()

    def url(self):
        return f"http://127.0.0.1:{self.listener.getsockname()[1]}"


def x(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout


def windows_of(process):
    """The process's top-level windows named as the program's and its box."""
    return x("xdotool", "search", "--all", "--pid", str(process.pid), "--name", TITLE).split()


def higher(windows):
    """Of `windows`, the one stacked highest on the screen."""
    for line in x("xwininfo", "-root", "-children").splitlines():  # topmost first
        fields = line.split()
        if fields and fields[0].startswith("0x") and int(fields[0], 16) in windows:
            return int(fields[0], 16)
    return None


class SingleInstance(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A client for the whole run: with none, Xvfb resets itself, and a
        # program that connects meanwhile fails.
        cls.holder = subprocess.Popen(["xprop", "-root", "-spy"], stdout=subprocess.DEVNULL)
        cls.addClassCleanup(cls.holder.wait)
        cls.addClassCleanup(cls.holder.kill)

    def setUp(self):
        self.proxy = CountingProxy()
        self.home = tempfile.TemporaryDirectory()
        os.chmod(self.home.name, 0o777)
        self.env = dict(os.environ, https_proxy=self.proxy.url(), no_proxy="",
                        HOME=self.home.name, XDG_RUNTIME_DIR="")
        # A copy of its own: this build keys the lock to the program's file,
        # so no other run of this test meets it.
        self.program = shutil.copy(UPDATER, self.home.name)
        self.first = self.start()
        self.window = int(wait_for("the first window", lambda: self.shown(self.first),
                                   timeout_s=START_S)[0])
        wait_for("the first program's catalogue request", lambda: self.proxy.count > 0,
                 timeout_s=START_S)

    def tearDown(self):
        if self.first.poll() is None:
            self.first.kill()
        self.first.wait()
        self.home.cleanup()

    def shown(self, process):
        """The process's windows; fails at once if it has ended."""
        if process.poll() is not None:
            with open("/proc/net/unix", encoding="ascii") as sockets:
                locks = [line.split()[-1] for line in sockets if "@korvane" in line]
            logs = {p.name: p.read_text(errors="replace")[-2000:]
                    for p in sorted(pathlib.Path(self.home.name).glob("run*.log"))}
            self.fail(f"the program ended with {process.returncode}; locks held: {locks}; "
                      f"its output: {logs}")
        return windows_of(process)

    def start(self, *prefix):
        self.runs = getattr(self, "runs", 0) + 1
        log = open(os.path.join(self.home.name, f"run{self.runs}.log"), "wb")
        self.addCleanup(log.close)
        return subprocess.Popen([*prefix, self.program], env=self.env, cwd=self.home.name,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def test_second_start_raises_the_first(self):
        cover = subprocess.Popen(["xmessage", "-geometry", "1366x768+0+0", "covering"],
                                 stderr=subprocess.DEVNULL)
        try:
            covering = int(wait_for("the cover", lambda: x("xdotool", "search", "--onlyvisible",
                                                           "--class", "Xmessage").split(),
                                    timeout_s=START_S)[0])
            both = {covering, self.window}
            wait_for("the window to be covered", lambda: higher(both) == covering,
                     timeout_s=START_S)
            asked = self.proxy.count
            second = self.start()
            self.assertEqual(second.wait(timeout=START_S), 0)
            self.assertEqual(self.proxy.count, asked)
            self.assertEqual(windows_of(second), [])
            wait_for("the first window on top", lambda: higher(both) == self.window,
                     timeout_s=START_S)
            self.assertIsNone(self.first.poll())
        finally:
            cover.kill()
            cover.wait()

    @unittest.skipUnless(os.getuid() == 0, "another user's start needs root to be made")
    def test_another_users_start_says_so_in_a_box(self):
        nobody = pwd.getpwnam("nobody")
        asked = self.proxy.count
        second = self.start("setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                            "--clear-groups")
        box = wait_for("the box", lambda: windows_of(second), timeout_s=START_S)[0]
        self.assertIsNone(second.poll())  # waiting for the box to be dismissed
        self.assertEqual(self.proxy.count, asked)
        x("xdotool", "windowfocus", "--sync", box)
        x("xdotool", "key", "Return")
        self.assertEqual(second.wait(timeout=START_S), 0)
        self.assertIsNone(self.first.poll())
        self.assertEqual(self.proxy.count, asked)

    def test_a_killed_first_locks_nobody_out(self):
        self.first.send_signal(signal.SIGKILL)
        self.first.wait()
        asked = self.proxy.count
        self.first = self.start()
        wait_for("the new window", lambda: self.shown(self.first), timeout_s=START_S)
        wait_for("the new program's catalogue request", lambda: self.proxy.count > asked,
                 timeout_s=START_S)
        self.assertIsNone(self.first.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)
