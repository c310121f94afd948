#!/usr/bin/env python3
"""The Windows release's installer, as an administrator runs it.

    test_windows_installer.py RELEASE_DIR WORLD_DIR

RELEASE_DIR is the windows-release build, whose installer cpack has made.
In the maker's world (makers_world.py: a namespace of its own, the host
name on its loopback, the device's ports in the registry), in a fresh Wine
prefix: a silent install puts the program into Program Files with a Start
menu entry and an "Apps & features" entry; the shortcut's target starts the
program, its window and tiles show, and a whole update runs. A second
install over it (an upgrade) leaves one entry and the same files. The
silent uninstall then removes every file, folder, shortcut and registry
entry the installer made, and leaves the user's firmware cache in
%LOCALAPPDATA%.
"""

import glob
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from makers_world import MakersWorld, enter_private_network, fresh_prefix, update  # noqa: E402
from waiting import wait_for  # noqa: E402
from windows_world import TITLE, flashed, intel_hex, random_image  # noqa: E402
from wine_prefix import allow_writing, make_read_only  # noqa: E402

if __name__ == "__main__":
    enter_private_network()

RELEASE_DIR, WORLD_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]
with open(os.path.join(RELEASE_DIR, "CMakeCache.txt"), encoding="utf-8") as cache:
    (VERSION,) = re.findall(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", cache.read(), re.MULTILINE)

NAME = "Korvane Firmware Updater"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ENTRY = UNINSTALL_KEY + r"\korvane-updater"
PROGRAM_DIR = r"C:\Program Files\Korvane Updater"
SHORTCUT = os.path.join("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                        f"{NAME}.lnk")
BUILDS = {"Korvane Setup 1.0": random_image(31, 6000), "Korvane Setup 1.1": random_image(32, 9000)}
NUMBERS = {"ttyACM0": 4, "ttyACM1": 7}
ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                    "updater.ico")
LINK_INFO = 0x2  # a shell link's flag: it holds a LinkInfo with the target's path


def shortcut_target(path):
    """The local path that a shell link (.lnk) points to."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # an ID list first
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & LINK_INFO:
        raise AssertionError(f"{path} has no LinkInfo")
    header_size = struct.unpack_from("<I", data, offset + 4)[0]
    if header_size >= 0x24:  # the Unicode path
        start = offset + struct.unpack_from("<I", data, offset + 0x1C)[0]
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    start = offset + struct.unpack_from("<I", data, offset + 0x10)[0]
    return data[start:data.index(b"\0", start)].decode("mbcs" if os.name == "nt" else "cp1252")


def version_strings(program):
    """Whether `program` carries the release's version information and the
    program's icon: the resource strings as UTF-16, and the icon's first image."""
    with open(program, "rb") as f:
        data = f.read()
    wanted = {"ProductName": NAME, "CompanyName": "Korvane", "LegalCopyright": "Copyright",
              "FileVersion": VERSION, "ProductVersion": VERSION, "FileDescription": NAME}
    missing = [key for key, value in wanted.items()
               if key.encode("utf-16-le") not in data or value.encode("utf-16-le") not in data]
    with open(ICON, "rb") as f:
        icon = f.read()
    size, offset = struct.unpack_from("<II", icon, 6 + 8)
    if icon[offset:offset + size] not in data:
        missing.append("the icon")
    return missing


def files_under(top):
    return {os.path.relpath(os.path.join(d, n), top)
            for d, dirs, names in os.walk(top) for n in names + dirs}


class WindowsInstaller(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        installers = glob.glob(os.path.join(RELEASE_DIR, "korvane-updater-*-win64.exe"))
        if len(installers) != 1:
            raise RuntimeError(f"{RELEASE_DIR} holds {len(installers)} installers, not the one "
                               "that cpack --preset windows-release makes")
        cls.installer = installers[0]
        cls.root = tempfile.mkdtemp(prefix="windows-installer-")
        cls.prefix = fresh_prefix(cls.root)
        cls.drive_c = os.path.join(cls.prefix.env["WINEPREFIX"], "drive_c")
        cls.makers = MakersWorld(cls.prefix, cls.root, WORLD_DIR, NUMBERS)
        cls.world = cls.makers.world
        cls.before = files_under(cls.drive_c)

    @classmethod
    def tearDownClass(cls):
        try:
            cls.makers.close()
        finally:
            allow_writing(os.path.join(cls.drive_c, "Program Files"))
            shutil.rmtree(cls.root, ignore_errors=True)

    def reg_query(self, key):
        try:
            return self.makers.run("reg", "query", key)
        except RuntimeError:
            return None

    def install(self):
        self.makers.run(self.installer, "/S")

    def unix_path(self, windows_path):
        self.assertTrue(windows_path.upper().startswith("C:\\"), windows_path)
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def test_1_install_then_update_from_the_shortcut(self):
        self.install()
        entry = self.reg_query(ENTRY)
        self.assertIsNotNone(entry, "no Apps & features entry")
        for value in (f"DisplayName    REG_SZ    {NAME}", "Publisher    REG_SZ    Korvane",
                      f"DisplayIcon    REG_SZ    {PROGRAM_DIR}\\updater.exe,0",
                      f'UninstallString    REG_SZ    "{PROGRAM_DIR}\\Uninstall.exe"',
                      f'QuietUninstallString    REG_SZ    "{PROGRAM_DIR}\\Uninstall.exe" /S'):
            self.assertIn(value, entry)
        self.assertIn(f"DisplayVersion    REG_SZ    {VERSION}", entry)
        for program in (self.installer, self.unix_path(PROGRAM_DIR + r"\Uninstall.exe"),
                        self.unix_path(PROGRAM_DIR + r"\updater.exe")):
            with self.subTest(program=os.path.basename(program)):
                self.assertEqual(version_strings(program), [])

        # Program Files, as it is to the user who runs the program unelevated.
        self.assertTrue(make_read_only(self.unix_path(PROGRAM_DIR)))
        target = shortcut_target(os.path.join(self.drive_c, SHORTCUT))
        self.assertEqual(target.lower(), f"{PROGRAM_DIR}\\updater.exe".lower())
        self.world.serve_catalogue({name: (image, None) for name, image in BUILDS.items()})
        program = self.world.start_program(self.unix_path(target), cwd=self.root)
        try:
            window = self.world.wait_for_window(TITLE)
            self.world.restart_device("--description", "USB Serial Device")
            self.makers.registry.wait_until_shown(lambda shown: "COM4" in shown,
                                                  "the device's port")
            wait_for("the catalogue request",
                     lambda: self.world.requests("/brelixfirmware/version.json"), timeout_s=120)
            self.world.screenshot("installed-started")
            title, text, _ = update(self.world, window, 1, len(BUILDS))
            self.world.screenshot("installed-outcome")
            self.assertEqual(title, "Success", text)
            image = BUILDS["Korvane Setup 1.1"]
            self.assertEqual(self.world.flash(), flashed(image))
            (cache,) = glob.glob(os.path.join(self.drive_c, "users", "*", "AppData", "Local",
                                              "Korvane", "updater", "cache", "firmware.hex"))
            with open(cache, "rb") as f:
                self.assertEqual(f.read(), intel_hex(image).encode())
        finally:
            program.kill()
            program.wait()

    def test_2_upgrade_leaves_one_entry(self):
        allow_writing(self.unix_path(PROGRAM_DIR))  # the installer's, as an administrator's
        installed = files_under(self.unix_path(PROGRAM_DIR))
        self.install()
        entries = [line for line in self.makers.run("reg", "query", UNINSTALL_KEY,
                                                    "/s").splitlines()
                   if f"REG_SZ    {NAME}" in line]
        self.assertEqual(len(entries), 1, entries)
        self.assertEqual(files_under(self.unix_path(PROGRAM_DIR)), installed)

    def test_3_uninstall_leaves_the_users_cache(self):
        folder = self.unix_path(PROGRAM_DIR)
        # What the program leaves beside itself when it was run elevated.
        with open(os.path.join(folder, "firmware.hex"), "w", encoding="ascii") as f:
            f.write(intel_hex(BUILDS["Korvane Setup 1.0"]))
        # The uninstaller copies itself away and runs from there.
        self.makers.run(self.unix_path(PROGRAM_DIR + r"\Uninstall.exe"), "/S")
        wait_for("the program folder to go", lambda: not os.path.exists(folder), timeout_s=120)
        wait_for("the entry to go", lambda: self.reg_query(ENTRY) is None, timeout_s=60)
        self.assertFalse(os.path.exists(os.path.join(self.drive_c, SHORTCUT)))
        left = files_under(self.drive_c) - self.before
        cache = [p for p in left
                 if os.path.join("AppData", "Local", "Korvane") in p]
        self.assertTrue(any(p.endswith("firmware.hex") for p in cache), left)
        # Beside the cache only Wine's own: the uninstaller's copy in the temporary folder.
        others = [p for p in left - set(cache) if f"{os.sep}Temp" not in p]
        self.assertEqual(others, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
