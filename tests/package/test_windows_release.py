#!/usr/bin/env python3
"""The Windows release as shipped: its ZIP's updater.exe, unchanged, in the
maker's world, finding the device by Windows' own port list.

    test_windows_release.py RELEASE_DIR WORLD_DIR

RELEASE_DIR is the windows-release build, whose ZIP cpack has made. The
test runs in a network and mount namespace of its own, where the maker's
host name is the loopback and the catalogue server listens on port 443
(makers_world.py). The ZIP is unpacked into Program Files in a fresh Wine
prefix that trusts the world's CA in its Root store; the program runs on a
virtual X screen with Qt's windows platform. The simulated device's ports
are described in the registry as Windows' USB serial driver describes them
(registry_ports.py), so that Qt's SetupAPI code lists them with their
descriptions and USB identities: the application's port goes after the
touch and the bootloader's comes on a COM number of its own.

Rows, each checked on the device's flash or its log: the device under
English, German and French descriptions, with another board listed beside
it that is never opened; a device already in its bootloader, written
without a touch; a broken device, "Device not detected" with the ports
Windows lists, then recovered; and COM10 and above. First, the program
itself: the release's settings, and no path of the build machine in it.
"""

import glob
import os
import shutil
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from makers_world import (MAKERS_HOST, MakersWorld, dismiss, enter_private_network,  # noqa: E402
                          fresh_prefix, outcome, update)
from waiting import wait_for  # noqa: E402
from windows_world import TITLE, flashed, random_image  # noqa: E402

if __name__ == "__main__":
    enter_private_network()

RELEASE_DIR, WORLD_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]

FOLDER = "Korvane Updater"
CATALOGUE = "/brelixfirmware/version.json"
BUILDS = {"Korvane Release 1.0": random_image(21, 8000),
          "Korvane Release 1.1": random_image(22, 11000)}
ORDER = list(BUILDS)
# The simulator's ports and the COM numbers Windows gave them.
NUMBERS = {"ttyACM7": 3, "ttyACM0": 5, "ttyACM1": 6}
HIGH_NUMBERS = {"ttyACM7": 3, "ttyACM0": 10, "ttyACM1": 11}
APP_ID, BOOT_ID, OTHER_ID = ("2341", "8036"), ("2341", "0036"), ("2e8a", "000a")
# Shown by Windows' own driver in the system's language.
DESCRIPTIONS = ["USB Serial Device", "Serielles USB-Gerät", "Périphérique série USB"]


class WindowsRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        zips = glob.glob(os.path.join(RELEASE_DIR, "*.zip"))
        if len(zips) != 1:
            raise RuntimeError(f"{RELEASE_DIR} holds {len(zips)} ZIPs, not the one that "
                               "cpack --preset windows-release makes")
        cls.zip_path = zips[0]
        cls.root = tempfile.mkdtemp(prefix="windows-release-")
        cls.prefix = fresh_prefix(cls.root)
        drive_c = os.path.join(cls.prefix.env["WINEPREFIX"], "drive_c")
        cls.folder = os.path.join(drive_c, "Program Files", FOLDER)
        with zipfile.ZipFile(cls.zip_path) as archive:
            archive.extractall(cls.root)
        (unpacked,) = glob.glob(os.path.join(cls.root, "korvane-updater-*"))
        shutil.move(unpacked, cls.folder)

        cls.makers = MakersWorld(cls.prefix, cls.root, WORLD_DIR, NUMBERS)
        cls.world, cls.registry = cls.makers.world, cls.makers.registry
        try:
            cls.world.serve_catalogue({name: (image, None) for name, image in BUILDS.items()})
            cls.program = cls.world.start_program(os.path.join(cls.folder, "updater.exe"),
                                                  cwd=cls.root)
            cls.window = cls.world.wait_for_window(TITLE)
            wait_for("the catalogue request", lambda: cls.world.requests(CATALOGUE),
                     timeout_s=120)
            cls.world.screenshot("release-started")
        except BaseException:
            cls.makers.close()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.program.poll() is None:
                cls.program.kill()
        finally:
            cls.makers.close()
            shutil.rmtree(cls.root, ignore_errors=True)

    # Driving the program.
    def update(self, name):
        title, text, box = update(self.world, self.window, ORDER.index(name), len(ORDER))
        self.world.screenshot(f"release-{self.id().rsplit('.', 1)[-1]}-{title}")
        return title, text, box

    def dismiss(self, title, box, *keys):
        dismiss(self.world, self.window, title, box, len(ORDER), *keys)

    def device(self, *options):
        """A device afresh, with `options`; returns once Windows lists it."""
        self.world.restart_device(*options)
        self.registry.wait_until_shown(lambda shown: len(shown) == self.expected_ports(options),
                                       "the device's ports in the registry")

    @staticmethod
    def expected_ports(options):
        return (0 if "broken-app" in options else 1) + ("other-device" in options)

    def shown_ids(self):
        return [(com, (p["vid"], p["pid"])) for com, p in self.registry.history]

    def other_device_opens(self):
        log = os.path.join(self.world.root, "device", "other-device.log")
        if not os.path.exists(log):
            return []
        with open(log, encoding="utf-8") as f:
            return [line for line in f if "open" in line]

    def assert_updated(self, title, text, image):
        self.assertEqual(title, "Success", text)
        self.assertIn("Firmware updated successfully", text)
        self.assertEqual(self.world.flash(), flashed(image))

    # The rows.
    def test_0_release_settings(self):
        with open(os.path.join(RELEASE_DIR, "src", "updater", "build_config.h"),
                  encoding="utf-8") as f:
            config = f.read()
        self.assertIn(f'R"updater(https://{MAKERS_HOST}/brelixfirmware/version.json)updater"',
                      config)
        self.assertIn('CA_BUNDLE[] = R"updater()updater"', config)
        self.assertIn('SIMULATED_PORTS_FILE[] = R"updater()updater"', config)
        with open(os.path.join(RELEASE_DIR, "CMakeCache.txt"), encoding="utf-8") as f:
            cache = f.read()
        self.assertIn("UPDATER_SIMULATED_PORTS:BOOL=OFF", cache)
        self.assertIn("BUILD_TESTING:BOOL=OFF", cache)
        # What the machine that built it is called nowhere in what ships.
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        machine = [source, RELEASE_DIR, "build-mingw", "ports.json", "127.0.0.1:47443"]
        with zipfile.ZipFile(self.zip_path) as archive:
            for entry in archive.namelist():
                if not entry.endswith((".exe", ".dll")):
                    continue
                data = archive.read(entry)
                for text in machine:
                    for encoded in (text.encode(), text.encode("utf-16-le"),
                                    text.replace("/", "\\").encode("utf-16-le")):
                        self.assertNotIn(encoded, data, f"{entry} holds {text!r}")
        # The catalogue came by the maker's name, through the system's store.
        self.assertTrue(self.world.requests(CATALOGUE))

    def test_1_found_by_identity_in_each_language(self):
        name = ORDER[1]
        for description in DESCRIPTIONS:
            with self.subTest(description=description):
                self.device("--description", description, "--fault", "other-device")
                listed = self.registry.shown()
                self.assertEqual(listed["COM3"]["description"], "USB Serial Device")
                self.assertEqual(listed["COM5"]["description"], description)
                before = len(self.registry.history)
                title, text, box = self.update(name)
                self.assert_updated(title, text, BUILDS[name])
                self.assertEqual(self.world.touches(), 1)
                # The bootloader came on a COM number of its own, with its identity.
                self.assertIn(("COM6", BOOT_ID), self.shown_ids()[before:])
                self.assertEqual(self.other_device_opens(), [])
                self.dismiss(title, box)

    def test_2_already_in_bootloader(self):
        name = ORDER[0]
        self.device("--description", "USB Serial Device", "--fault", "in-bootloader")
        self.assertEqual([(p["vid"], p["pid"]) for p in self.registry.shown().values()],
                         [BOOT_ID])
        title, text, box = self.update(name)
        self.assert_updated(title, text, BUILDS[name])
        self.assertEqual(self.world.touches(), 0)
        self.dismiss(title, box)

    def test_3_broken_device_recovered(self):
        name = ORDER[1]
        self.device("--description", "USB Serial Device", "--fault", "broken-app",
                    "--fault", "other-device")
        title, text, box = self.update(name)
        self.assertEqual(title, "Error", text)
        self.assertIn("Device not detected", text)
        # The details: the ports Windows lists, with descriptions and identities.
        self.assertIn("Serial ports present:", text)
        self.assertIn("  COM1: (no description)", text)  # the machine's own serial port
        self.assertIn("  COM3: USB Serial Device (USB 2e8a:000a)", text)
        self.world.keys(box, *RECOVER_KEYS)
        wait_for("the box to go", lambda: not self.world.windows(title), timeout_s=60)
        self.world.device.stdin.write("reset\n")  # the reset button
        self.world.device.stdin.flush()
        title, text, box = outcome(self.world, "the recovery")
        self.assert_updated(title, text, BUILDS[name])
        self.assertEqual(self.other_device_opens(), [])
        self.dismiss(title, box)

    def test_4_com10_and_above(self):
        name = ORDER[0]
        self.registry.renumber(HIGH_NUMBERS)
        try:
            self.device("--description", "USB Serial Device")
            self.assertEqual(list(self.registry.shown()), ["COM10"])
            title, text, box = self.update(name)
            self.assert_updated(title, text, BUILDS[name])
            self.assertIn(("COM11", BOOT_ID), self.shown_ids())
            self.dismiss(title, box)
        finally:
            self.registry.renumber(NUMBERS)


# From "OK", the box's default button, to "Recover", pressed with the space
# bar (Return would press the default button).
RECOVER_KEYS = ["Tab", "space"]

if __name__ == "__main__":
    unittest.main(verbosity=2)
