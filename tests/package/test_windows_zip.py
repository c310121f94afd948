#!/usr/bin/env python3
"""The release's portable ZIP, as a Windows user gets it.

    test_windows_zip.py RELEASE_DIR WORLD_DIR

Takes the ZIP that cpack made of the windows-release build, checks that it
carries the program, every DLL and Qt plugin it loads, avrdude.exe with
avrdude.conf, the logo and the licences, and nothing of a build's own (the
test library). Then, in the maker's world (makers_world.py: a namespace of
its own, the device's ports as the registry describes them), in a fresh Wine
prefix whose user is "Łukasz" (a name outside Windows-1252, Wine's ANSI code
page here), it unpacks the ZIP into "C:\\Program Files\\Korvane Updater",
which the user may not write to, as an installed program's folder is, and
starts updater.exe there with nothing but Windows' own folders on its PATH
and no Qt variables, on a 1366x768 virtual screen. The window and its tiles
must show, and a whole update must run from it: the firmware file lands in
%LOCALAPPDATA%\\Korvane\\updater\\cache (a folder avrdude can open only by
its short name), the device's flash is the image byte for byte, and the
program folder is unchanged. The screenshots are kept in WORLD_DIR/screens.
"""

import glob
import hashlib
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from makers_world import MakersWorld, enter_private_network  # noqa: E402
from waiting import wait_for  # noqa: E402
from windows_world import TITLE, UPDATE_S, flashed, intel_hex, random_image  # noqa: E402
from wine_prefix import WinePrefix, make_read_only  # noqa: E402

if __name__ == "__main__":
    enter_private_network()

RELEASE_DIR, WORLD_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]

USER = "Łukasz"
FOLDER = "Korvane Updater"
# What the folder must hold beside the program, and never.
EXPECTED = ["updater.exe", "avrdude.exe", "avrdude.conf", "logo.png", "LICENSE",
            "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "Qt6SerialPort.dll", "libcurl.dll",
            "zlib1.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll",
            "platforms/qwindows.dll", "platforms/qoffscreen.dll", "platforms/qminimal.dll",
            "styles/qwindowsvistastyle.dll", "licences/README.txt", "licences/GPL-2.txt",
            "licences/avrdude-source.txt", "licences/LGPL-3.txt", "licences/GPL-3.txt",
            "licences/curl.txt", "licences/nlohmann-json.txt",
            # Qt's own texts in the program's languages, and their licence
            *[f"translations/qtbase_{language}.qm"
              for language in ("de", "fr", "es", "it", "pl", "pt_BR", "ja")],
            "licences/qt-translations.copyright"]
NEVER = ["Qt6Test.dll", "firmware.hex"]
# Made by scripts/setup; Wine spells a German Windows from it.
GERMAN_LOCALE = "de_DE.UTF-8"
BUILDS = {"Korvane Zip 1.0": random_image(11, 7000), "Korvane Zip 1.1": random_image(12, 3000)}
TILE_BG = bytes.fromhex("2b2b2b")


def release_zip():
    (found,) = glob.glob(os.path.join(RELEASE_DIR, "*.zip"))
    return found


def tiles_shown(screen_ppm, window):
    """How many tiles the window shows: tall panels of the tiles' colour down
    its middle column."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", screen_ppm)
    width = int(header[1])
    pixels = screen_ppm[header.end():]
    x = window["X"] + window["WIDTH"] // 2
    rows = [pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == TILE_BG
            for y in range(window["Y"], window["Y"] + window["HEIGHT"])]
    runs = "".join("1" if r else "0" for r in rows).split("0")
    return sum(1 for run in runs if len(run) >= 30)


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip_path = release_zip()
        cls.root = tempfile.mkdtemp(prefix="windows-zip-")
        cls.prefix = WinePrefix("wine", "wineserver", cls.root)
        cls.prefix.env.update(USER=USER, LOGNAME=USER, PATH="/usr/bin:/bin")
        for name in ("WINEPATH", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM"):
            cls.prefix.env.pop(name, None)
        cls.prefix.start()
        cls.prefix.end()  # the programs start a session of their own, on the world's screen
        cls.drive_c = os.path.join(cls.prefix.env["WINEPREFIX"], "drive_c")
        cls.folder = os.path.join(cls.drive_c, "Program Files", FOLDER)
        cls.cache = os.path.join(cls.drive_c, "users", USER, "AppData", "Local", "Korvane",
                                 "updater", "cache")

    @classmethod
    def tearDownClass(cls):
        cls.prefix.end()
        subprocess.run(["chattr", "-i", cls.folder], check=False, stderr=subprocess.DEVNULL)
        for top, dirs, _ in os.walk(cls.root):
            for name in dirs:
                os.chmod(os.path.join(top, name), 0o755)
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_1_contents(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            names = archive.namelist()
        top = {name.split("/")[0] for name in names}
        self.assertEqual(len(top), 1, top)  # one folder, as the user unpacks it
        inside = {name.split("/", 1)[1] for name in names if "/" in name}
        for name in EXPECTED:
            self.assertIn(name, inside)
        for name in NEVER:
            self.assertNotIn(name, {n.rsplit("/", 1)[-1] for n in inside})

    def test_2_update_from_program_files(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            archive.extractall(self.root)
        (unpacked,) = [p for p in glob.glob(os.path.join(self.root, "korvane-updater-*"))]
        shutil.move(unpacked, self.folder)
        self.assertTrue(make_read_only(self.folder), "cannot make the program folder read-only")
        before = {p: os.stat(p).st_mtime_ns for p in glob.glob(self.folder + "/**", recursive=True)}

        # The session starts on the world's screen, with the bare environment.
        makers = MakersWorld(self.prefix, self.root, WORLD_DIR, {"ttyACM0": 5, "ttyACM1": 6})
        world = makers.world
        try:
            world.serve_catalogue({name: (image, None) for name, image in BUILDS.items()})
            program = world.start_program(os.path.join(self.folder, "updater.exe"),
                                          cwd=self.root)
            window = world.wait_for_window(TITLE)
            wait_for("the catalogue request",
                     lambda: world.requests("/brelixfirmware/version.json"), timeout_s=120)
            geometry = {k: int(v) for k, v in (line.split("=") for line in world.x(
                "xdotool", "getwindowgeometry", "--shell", window).split())}

            def shown():
                ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                     capture_output=True, check=True,
                                     env={**os.environ, "DISPLAY": world.display}).stdout
                return tiles_shown(ppm, geometry) == len(BUILDS)
            wait_for("both tiles", shown, timeout_s=60)
            world.screenshot("zip-started-1366x768")

            world.keys(window, "Tab", "Return", "Tab", "Return")  # the second build
            box = wait_for('the "Success" box', lambda: world.windows("Success"),
                           timeout_s=UPDATE_S)[0]
            world.screenshot("zip-success")
            self.assertIn("Firmware updated successfully", world.box_text(box))
            image = BUILDS["Korvane Zip 1.1"]
            self.assertEqual(world.flash(), flashed(image))
            with open(os.path.join(self.cache, "firmware.hex"), "rb") as f:
                self.assertEqual(f.read(), intel_hex(image).encode())
            after = {p: os.stat(p).st_mtime_ns
                     for p in glob.glob(self.folder + "/**", recursive=True)}
            self.assertEqual(after, before)
            world.keys(box, "Return")
            self.assertIsNone(program.poll())
        finally:
            makers.close()

    def test_3_german_windows(self):
        """The same program on a German Windows: Wine takes Windows' locale and
        display language from the locale it starts in (its prefix then says
        de-DE), and the program asks Windows for them, as on a real system."""
        makers = MakersWorld(self.prefix, self.root, WORLD_DIR, {"ttyACM0": 5, "ttyACM1": 6})
        world = makers.world
        try:
            world.serve_catalogue({"Korvane Zip 2.0": (BUILDS["Korvane Zip 1.0"], "0" * 64)})
            german = {"LANG": GERMAN_LOCALE, "LC_ALL": GERMAN_LOCALE}
            program = world.start_program(os.path.join(self.folder, "updater.exe"),
                                          env=german, cwd=self.root)
            window = world.wait_for_window("Korvane Firmware-Updater")
            wait_for("the catalogue request",
                     lambda: world.requests("/brelixfirmware/version.json"), timeout_s=120)
            geometry = {k: int(v) for k, v in (line.split("=") for line in world.x(
                "xdotool", "getwindowgeometry", "--shell", window).split())}

            def shown():
                ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                     capture_output=True, check=True,
                                     env={**os.environ, "DISPLAY": world.display}).stdout
                return tiles_shown(ppm, geometry) == 1
            wait_for("the tile", shown, timeout_s=60)
            world.screenshot("zip-german-1366x768")
            world.keys(window, "Return", "Tab", "Return")  # the keyboard starts on the tile
            box = wait_for('the "Fehler" box', lambda: world.windows("Fehler"),
                           timeout_s=UPDATE_S)[0]
            world.screenshot("zip-german-digest-mismatch")
            text = world.box_text(box)
            self.assertIn("Die Prüfung der Firmware ist fehlgeschlagen", text)
            self.assertEqual(world.touches(), 0)  # the device left alone
            world.keys(box, "Return")
            self.assertIsNone(program.poll())
        finally:
            makers.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
