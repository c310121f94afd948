#!/usr/bin/env python3
"""The Windows program keeps answering Windows while its catalogue is
awaited, under Wine on a virtual X screen with Qt's windows platform.

    test_windows_answers.py UPDATER_EXE ANSWERS_PROBE SDK_DIR WINE_DIR WORLD_DIR

The catalogue is held by the local HTTPS server (tests/fixtures/
windows_world.py; its answer trickles out, as from a slow server) while
ANSWERS_PROBE asks the updater's window once a second, as the shell does
before it shows "(Not Responding)": WM_NULL with a 500 ms limit, and
IsHungAppWindow. Every question must be answered and the window never hung.
The control is a window of the probe's own whose thread sleeps: it answers
none, and Wine calls it hung. Last, a window closed (WM_CLOSE) while the
catalogue is held ends the program.
"""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402
from windows_world import CATALOGUE_PATH, START_S, TITLE, WindowsWorld  # noqa: E402
from wine_prefix import BuildPrefix  # noqa: E402

UPDATER_EXE, PROBE_EXE, SDK_DIR, WINE_DIR, WORLD_DIR = sys.argv[1:6]
del sys.argv[1:6]

ASKED_S = 8  # longer than the 5 s after which Windows calls a window hung
CATALOGUE = {"firmwares": {"Korvane Test 1.0": {"description": "Test build."}}}
PROBE_LIMIT_S = 120  # a loaded machine starts Wine's processes slowly


class WindowsAnswers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = BuildPrefix(SDK_DIR, WINE_DIR)
        cls.prefix.ensure()
        cls.prefix.restart_server()  # a session of its own, on this screen
        cls.world = WindowsWorld(cls.prefix, WORLD_DIR)
        cls.hold = os.path.join(WORLD_DIR, "server", "hold")

    @classmethod
    def tearDownClass(cls):
        try:
            cls.prefix.restart_server()
        finally:
            cls.world.close()

    def hold_catalogue(self):
        with open(self.hold, "w"):
            pass
        self.addCleanup(lambda: os.path.exists(self.hold) and os.unlink(self.hold))
        self.world.routes = {CATALOGUE_PATH: {"body": json.dumps(CATALOGUE),
                                              "held_while": self.hold}}
        self.world.write_routes()

    def start_held(self):
        """The updater, shown, its catalogue asked for and held."""
        self.hold_catalogue()
        asked = len(self.world.requests(CATALOGUE_PATH))
        program = self.world.start_program(UPDATER_EXE)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        self.world.wait_for_window(TITLE)
        wait_for("the catalogue request",
                 lambda: len(self.world.requests(CATALOGUE_PATH)) > asked, timeout_s=START_S)
        return program

    def probe(self, *args):
        """The probe's lines, once it has ended."""
        out_path = os.path.join(WORLD_DIR, "probe.out")
        with open(out_path, "wb") as out:
            process = subprocess.Popen(
                [self.prefix.wine.wine, PROBE_EXE, *args], stdin=subprocess.DEVNULL, stdout=out,
                stderr=subprocess.STDOUT, start_new_session=True,
                env={**self.prefix.env, "DISPLAY": self.world.display})
            status = process.wait(timeout=PROBE_LIMIT_S)
        with open(out_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        self.assertEqual(status, 0, text)
        return [line for line in text.splitlines() if line.startswith("answered")]

    def test_1_the_updater_answers_while_its_catalogue_is_held(self):
        program = self.start_held()
        lines = self.probe(TITLE, str(ASKED_S))
        self.assertTrue(os.path.exists(self.hold))  # still held throughout
        self.assertEqual(lines, ["answered 1 hung 0"] * ASKED_S)
        os.unlink(self.hold)  # the catalogue comes; the program goes on
        self.assertIsNone(program.poll())
        self.probe("--close", TITLE)
        self.assertEqual(program.wait(timeout=START_S), 0)

    def test_2_a_sleeping_window_answers_nothing(self):
        lines = self.probe("--sleeping", str(ASKED_S))
        self.assertEqual(len(lines), ASKED_S)
        self.assertNotIn("answered 1", " ".join(lines))
        self.assertEqual(lines[-1], "answered 0 hung 1")

    def test_3_a_window_closed_while_the_catalogue_is_held_ends_the_program(self):
        program = self.start_held()
        self.probe("--close", TITLE)
        self.assertEqual(program.wait(timeout=START_S), 0)
        self.assertTrue(os.path.exists(self.hold))  # it did not wait for the catalogue


if __name__ == "__main__":
    unittest.main(verbosity=2)
