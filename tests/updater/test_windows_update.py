#!/usr/bin/env python3
"""Whole updates with the Windows release's updater.exe, under Wine on a
virtual X screen with Qt's windows platform, as a Windows user has them.

    test_windows_update.py RELEASE_DIR WORLD_DIR

The program, from the release's ZIP in a fresh prefix, loads its catalogue
from the maker's address through libcurl and Schannel (Wine's), in the
maker's world (tests/fixtures/makers_world.py: the host name on the loopback
of a namespace of the test's own, the server on 443, its CA in the Root
store); downloads and checks the build; finds the simulated device in
Windows' own port list, which the registry describes (registry_ports.py);
touches its pseudo-terminal, shown to Wine as a COM port; finds the
bootloader's COM port and runs the ZIP's avrdude.exe on it. The test drives
it with the keyboard and reads each outcome box as Windows copies it
(Ctrl+C).

One program run takes these in turn: a build whose digest does not match; a
device that is not listed (the details name the ports Windows lists); an
update that succeeds on COM3, the flash equal to the image byte for byte;
one on COM10 and COM11, which Windows opens only as \\\\.\\COM10; and, with a
bootloader that gives another chip's signature, avrdude's own failure in
the box. Then the program starts again with a proxy set in Wine's Internet
Options (the registry values its Control Panel writes), and the catalogue
and the download go through the CONNECT proxy fixture. Last, a second start
ends at once, touching nothing, and after the first is killed a new start
runs. Screenshots are kept in WORLD_DIR/screens.
"""

import glob
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from makers_world import (HTTPS_PORT, MAKERS_HOST, MakersWorld,  # noqa: E402
                          enter_private_network, fresh_prefix)
from waiting import wait_for  # noqa: E402
from windows_world import START_S, TITLE, UPDATE_S, flashed, random_image  # noqa: E402

if __name__ == "__main__":
    enter_private_network()

RELEASE_DIR, WORLD_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]

GOOD = "Korvane Test 1.0"
OTHER = "Korvane Test 1.1"
BAD_DIGEST = "Korvane Test 2.0 beta"
IMAGES = {GOOD: random_image(1, 9000), OTHER: random_image(2, 12345),
          BAD_DIGEST: random_image(3, 5000)}
ORDER = [GOOD, OTHER, BAD_DIGEST]  # the catalogue's order, which the tiles keep
CATALOGUE = "/brelixfirmware/version.json"
INTERNET_SETTINGS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
NAMED_PROXY = 2  # DefaultConnectionSettings' flag for "Use a proxy server"
NUMBERS = {"ttyACM0": 3, "ttyACM1": 4}
HIGH_NUMBERS = {"ttyACM0": 10, "ttyACM1": 11}


def connection_settings(flags, proxy="", bypass="", pac_url=""):
    """DefaultConnectionSettings' bytes: a header, then three counted strings."""
    value = struct.pack("<III", 0x46, 0, flags)
    for text in (proxy, bypass, pac_url):
        value += struct.pack("<I", len(text)) + text.encode("ascii")
    return value


class WindowsUpdate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        (zip_path,) = glob.glob(os.path.join(RELEASE_DIR, "*.zip"))
        cls.root = tempfile.mkdtemp(prefix="windows-update-")
        cls.prefix = fresh_prefix(cls.root)
        cls.program_dir = os.path.join(cls.prefix.env["WINEPREFIX"], "drive_c", "Program Files",
                                       "Korvane Updater")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(cls.root)
        (unpacked,) = glob.glob(os.path.join(cls.root, "korvane-updater-*"))
        shutil.move(unpacked, cls.program_dir)
        cls.makers = MakersWorld(cls.prefix, cls.root, WORLD_DIR, NUMBERS)
        cls.world = cls.makers.world
        try:
            cls.world.serve_catalogue({name: (IMAGES[name],
                                              "0" * 64 if name == BAD_DIGEST else None)
                                       for name in ORDER})
            cls.start_program()
            cls.world.screenshot("started")
        except BaseException:
            cls.makers.close()
            raise

    @classmethod
    def start_program(cls):
        asked = len(cls.world.requests(CATALOGUE))
        cls.program = cls.world.start_program(os.path.join(cls.program_dir, "updater.exe"),
                                              cwd=cls.root)
        cls.window = cls.world.wait_for_window(TITLE)
        wait_for("the catalogue request",
                 lambda: len(cls.world.requests(CATALOGUE)) > asked, timeout_s=120)

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.program.poll() is None:
                cls.program.kill()
        finally:
            cls.makers.close()
            shutil.rmtree(cls.root, ignore_errors=True)

    def update(self, name):
        """Chooses the tile of `name` and presses "Update Firmware" with the
        keyboard; returns the outcome box's title and text."""
        world, index = self.world, ORDER.index(name)
        world.keys(self.window, *["Tab"] * index, "Return", *["Tab"] * (len(ORDER) - index),
                   "Return")

        def box():
            for title in ("Success", "Error"):
                found = world.windows(title)
                if found:
                    return title, found[0]
            return None
        title, window = wait_for(f"the outcome of updating {name}", box, timeout_s=UPDATE_S)
        text = world.box_text(window)
        world.screenshot(f"{len(self.outcomes)}-{title}")
        world.keys(window, "Return")
        wait_for("the box to go", lambda: not world.windows(title), timeout_s=60)
        # The keyboard is on "Update Firmware" again: back to the first tile.
        world.keys(self.window, *["shift+Tab"] * len(ORDER))
        self.outcomes.append((name, title))
        return title, text

    outcomes = []

    def test_1_digest_mismatch(self):
        touches, flash = self.world.touches(), self.world.flash()
        title, text = self.update(BAD_DIGEST)
        self.assertEqual(title, "Error")
        self.assertIn("Firmware verification failed", text)
        self.assertEqual(self.world.touches(), touches)
        self.assertEqual(self.world.flash(), flash)

    def test_2_device_not_detected(self):
        self.world.restart_device("--fault", "broken-app")  # no port of the device's
        self.makers.registry.wait_until_shown(lambda shown: not shown, "no port of the device")
        try:
            title, text = self.update(GOOD)
        finally:
            self.world.restart_device()
            self.makers.registry.wait_until_shown(lambda shown: "COM3" in shown,
                                                  "the device's port again")
        self.assertEqual(title, "Error")
        self.assertIn("Device not detected", text)
        # The details: the one port Windows lists, the machine's own (Wine
        # maps the host's first serial port as COM1, with no description).
        self.assertIn("Serial ports present:\n  COM1: (no description)\n\n", text)
        self.assertIn("Device Manager", text)

    def test_3_update_succeeds(self):
        touches = self.world.touches()
        title, text = self.update(GOOD)
        self.assertEqual((title, self.world.touches()), ("Success", touches + 1), text)
        self.assertIn("Firmware updated successfully", text)
        self.assertEqual(self.world.flash(), flashed(IMAGES[GOOD]))

    def test_4_ports_from_com10(self):
        self.makers.registry.renumber(HIGH_NUMBERS)
        try:
            title, text = self.update(OTHER)
            self.assertIn("COM11", [com for com, _ in self.makers.registry.history])
        finally:
            self.makers.registry.renumber(NUMBERS)
        self.assertEqual(title, "Success", text)
        self.assertEqual(self.world.flash(), flashed(IMAGES[OTHER]))

    def test_5_avrdude_failure(self):
        self.world.restart_device("--fault", "wrong-signature")
        title, text = self.update(GOOD)
        self.assertEqual(title, "Error")
        # avrdude's own words, as the box shows them.
        self.assertIn("avrdude error: expected signature for ATmega32U4 is 1E 95 87", text)
        self.assertNotEqual(self.world.flash(), flashed(IMAGES[GOOD]))

    def test_6_proxy_from_internet_options(self):
        self.world.restart_device()  # a sound one again
        port = self.world.start_proxy()
        proxy = f"127.0.0.1:{port}"
        settings = [("ProxyEnable", "REG_DWORD", "1"), ("ProxyServer", "REG_SZ", proxy)]
        self.program.kill()
        self.program.wait()
        try:
            for name, kind, value in settings:
                self.reg("add", INTERNET_SETTINGS, "/v", name, "/t", kind, "/d", value)
            self.reg("add", INTERNET_SETTINGS + r"\Connections", "/v",
                     "DefaultConnectionSettings", "/t", "REG_BINARY",
                     "/d", connection_settings(NAMED_PROXY, proxy).hex())
            self.start_program()
            title, text = self.update(GOOD)
        finally:
            self.reg("add", INTERNET_SETTINGS, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "0")
            self.reg("delete", INTERNET_SETTINGS + r"\Connections", "/v",
                     "DefaultConnectionSettings")
        self.assertEqual(title, "Success", text)
        self.assertEqual(self.world.flash(), flashed(IMAGES[GOOD]))
        tunnels = [r["target"] for r in self.world.proxy_requests() if r["method"] == "CONNECT"]
        # The catalogue and the download, each through its own tunnel.
        self.assertGreaterEqual(tunnels.count(f"{MAKERS_HOST}:{HTTPS_PORT}"), 2, tunnels)

    def test_7_one_updater_at_a_time(self):
        """A second start asks the first to come to the front and ends,
        touching nothing; after the first is killed (SIGKILL), a new start
        takes the lock."""
        asked, touches = len(self.world.requests(CATALOGUE)), self.world.touches()
        second = self.world.start_program(os.path.join(self.program_dir, "updater.exe"),
                                          cwd=self.root)
        self.assertEqual(second.wait(timeout=START_S), 0)
        self.assertEqual(len(self.world.requests(CATALOGUE)), asked)
        self.assertEqual(self.world.touches(), touches)
        self.assertEqual(len(self.world.windows(TITLE)), 1)
        self.assertIsNone(self.program.poll())
        self.program.kill()
        self.program.wait()
        self.start_program()  # its window, and its own catalogue request
        self.assertIsNone(self.program.poll())

    def reg(self, *args):
        self.makers.run("reg", *args, "/f")


if __name__ == "__main__":
    unittest.main(verbosity=2)
