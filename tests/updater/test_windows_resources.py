#!/usr/bin/env python3
"""The Windows program's resources, compiled here with mingw's windres.

    test_windows_resources.py WINDRES UPDATER_RC UPDATER_ICO VERSION

The configured updater.rc compiles; read back, it holds the icon as
IDI_ICON1 (the name Qt's Windows windows take their icon by) with one image
for each size of resources/updater.ico, and version information that gives
VERSION in its numbers and its strings. The .ico has the sizes Windows asks
for, square, in 32-bit colour.
"""

import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import unittest

WINDRES, RC, ICO, VERSION = sys.argv[1:5]
del sys.argv[1:5]
SIZES = [16, 24, 32, 48, 64, 128, 256]


def ico_images(path):
    """(width, height, bits per pixel) of each image of an .ico file."""
    data = pathlib.Path(path).read_bytes()
    reserved, kind, count = struct.unpack_from("<HHH", data)
    assert (reserved, kind) == (0, 1), f"{path} is no icon file"
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data,
                                                                       6 + 16 * i)
        assert offset + size <= len(data), f"image {i} of {path} is cut off"
        images.append((width or 256, height or 256, bits))
    return images


class WindowsResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            res = pathlib.Path(folder, "updater.res")
            subprocess.run([WINDRES, "-i", RC, "-O", "res", "-o", res], check=True)
            cls.decompiled = subprocess.run([WINDRES, "-i", res, "-O", "rc"], check=True,
                                            capture_output=True, text=True).stdout

    def test_icon_sizes(self):
        self.assertEqual(sorted(ico_images(ICO)), [(size, size, 32) for size in SIZES])

    def test_icon_resource(self):
        self.assertRegex(self.decompiled, r'"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/')
        self.assertEqual(len(re.findall(r"(?m)^\d+ 3 /\* RT_ICON \*/", self.decompiled)),
                         len(SIZES))

    def test_version_information(self):
        numbers = ", ".join(VERSION.split(".") + ["0"])
        for line in [f"FILEVERSION {numbers}", f"PRODUCTVERSION {numbers}",
                     f'VALUE "FileVersion", "{VERSION}"', f'VALUE "ProductVersion", "{VERSION}"',
                     'VALUE "OriginalFilename", "updater.exe"',
                     'VALUE "ProductName", "Korvane Firmware Updater"',
                     'VALUE "LegalCopyright", "Copyright the updater authors; MIT licence"']:
            with self.subTest(line):
                self.assertIn(line, self.decompiled)


if __name__ == "__main__":
    unittest.main(verbosity=2)
