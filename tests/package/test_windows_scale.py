#!/usr/bin/env python3
"""The Windows release at Windows' display scales, under Wine.

    test_windows_scale.py RELEASE_DIR WORLD_DIR

The release's updater.exe, from its ZIP, in the maker's world
(makers_world.py), with the prefix's display scale
(HKCU\\Control Panel\\Desktop\\LogPixels, which Wine hands to Qt as the
screen's device-pixel ratio) at 100 %, 125 % and 150 % on a 1920x1080
screen, and at 100 % on 1366x768. On each: the window lies inside the
screen, both tiles show whole, and the logo is as many device pixels as
its size at that scale, resampled straight to them (nearer the logo
resampled to that size than to the 100 % logo stretched); the error box,
with its details open, lies inside the screen; and a click on the title
bar's ✕ ends the program. Screenshots are kept in WORLD_DIR/<row>/screens.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from makers_world import MakersWorld, enter_private_network, fresh_prefix, update  # noqa: E402
from waiting import wait_for  # noqa: E402
from windows_world import TITLE, random_image  # noqa: E402

if __name__ == "__main__":
    enter_private_network()

RELEASE_DIR, WORLD_DIR = (os.path.abspath(p) for p in sys.argv[1:3])
del sys.argv[1:3]

LOGO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                    "logo.png")
ROWS = [("1920x1080", 96), ("1920x1080", 120), ("1920x1080", 144), ("1366x768", 96)]
BUILDS = {"Korvane Scale 1.0": random_image(41, 3000), "Korvane Scale 1.1": random_image(42, 3000)}
NUMBERS = {"ttyACM0": 3, "ttyACM1": 4}
CONTENT_BG = (0x1E, 0x1E, 0x1E)
TILE_BG = (0x2B, 0x2B, 0x2B)
LOGO_SIZE = (150, 100)  # the logo's size in the window's own pixels
TITLE_BAR_H = 36
CLOSE_FROM_RIGHT = 20  # the ✕'s middle, from the window's right edge


class Image:
    """An RGB picture, from a PPM (P6) file's bytes."""

    def __init__(self, ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        self.width, self.height = int(header[1]), int(header[2])
        self.pixels = ppm[header.end():]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def box_of(self, left, top, right, bottom, background):
        """The smallest rectangle (l, t, r, b) inside the given one that
        holds every pixel unlike `background`."""
        xs, ys = [], []
        for y in range(top, bottom):
            for x in range(left, right):
                if self.at(x, y) != background:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None

    def difference(self, other, origin, other_origin, size):
        """The mean difference per channel over `size` pixels at the origins."""
        total = 0
        for dy in range(size[1]):
            for dx in range(size[0]):
                a = self.at(origin[0] + dx, origin[1] + dy)
                b = other.at(other_origin[0] + dx, other_origin[1] + dy)
                total += sum(abs(p - q) for p, q in zip(a, b))
        return total / (3 * size[0] * size[1])


def convert(*args):
    """An image made by ImageMagick, as an Image."""
    return Image(subprocess.run(["convert", *args, "-depth", "8", "ppm:-"], check=True,
                                capture_output=True).stdout)


def logo_at(size):
    return convert(LOGO, "-filter", "Lanczos", "-resize", f"{size[0]}x{size[1]}!",
                   "-background", "#1e1e1e", "-flatten")


def logo_stretched(size):
    """The logo drawn for 100 % and stretched by the toolkit: blurred."""
    return convert(LOGO, "-filter", "Lanczos", "-resize", f"{LOGO_SIZE[0]}x{LOGO_SIZE[1]}!",
                   "-filter", "Triangle", "-resize", f"{size[0]}x{size[1]}!",
                   "-background", "#1e1e1e", "-flatten")


class WindowsScale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        (zip_path,) = glob.glob(os.path.join(RELEASE_DIR, "*.zip"))
        cls.root = tempfile.mkdtemp(prefix="windows-scale-")
        cls.prefix = fresh_prefix(cls.root)
        cls.folder = os.path.join(cls.prefix.env["WINEPREFIX"], "drive_c", "Program Files",
                                  "Korvane Updater")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(cls.root)
        (unpacked,) = glob.glob(os.path.join(cls.root, "korvane-updater-*"))
        shutil.move(unpacked, cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.prefix.end()
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_scales(self):
        for screen, dpi in ROWS:
            with self.subTest(screen=screen, scale=f"{dpi * 100 // 96} %"):
                self.check(screen, dpi)

    def check(self, screen, dpi):
        ratio = dpi / 96
        name = f"{screen}-{dpi * 100 // 96}"
        width, height = map(int, screen.split("x"))
        # A new session reads the scale as it starts.
        self.prefix.end()
        self.prefix.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f")
        makers = MakersWorld(self.prefix, self.root, os.path.join(WORLD_DIR, name), NUMBERS,
                             screen=screen)
        world = makers.world
        try:
            world.restart_device("--description", "USB Serial Device", "--fault", "broken-app")
            world.serve_catalogue({n: (image, None) for n, image in BUILDS.items()})
            program = world.start_program(os.path.join(self.folder, "updater.exe"),
                                          cwd=self.root)
            window = world.wait_for_window(TITLE)
            wait_for("the catalogue request",
                     lambda: world.requests("/brelixfirmware/version.json"), timeout_s=120)
            geometry = self.geometry(world, window)
            wait_for("both tiles",
                     lambda: self.tiles_shown(self.screen(world), geometry) == len(BUILDS),
                     timeout_s=60)
            world.screenshot(f"{name}-window")
            shot = self.screen(world)
            self.assert_inside(geometry, width, height, "the window")
            self.assert_logo_sharp(shot, geometry, ratio)

            title, text, box = update(world, window, 0, len(BUILDS))
            self.assertIn("Device not detected", text)
            world.keys(box, "Tab", "Tab", "space")  # "Show Details..."
            wait_for("the details open", lambda: self.geometry(world, box)["HEIGHT"] >
                     TITLE_BAR_H * ratio * 3, timeout_s=30)
            world.screenshot(f"{name}-details")
            self.assert_inside(self.geometry(world, box), width, height, "the box")
            world.keys(box, "Escape")
            wait_for("the box to go", lambda: not world.windows(title), timeout_s=60)

            x = geometry["X"] + geometry["WIDTH"] - round(CLOSE_FROM_RIGHT * ratio)
            y = geometry["Y"] + round(TITLE_BAR_H * ratio / 2)
            world.x("xdotool", "mousemove", "--sync", x, y, "click", "1")
            wait_for("the program to end", lambda: program.poll() is not None, timeout_s=60)
            self.assertEqual(program.returncode, 0)
        finally:
            makers.close()

    # What the screen shows.
    @staticmethod
    def screen(world):
        return Image(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                    capture_output=True, check=True,
                                    env={**os.environ, "DISPLAY": world.display}).stdout)

    @staticmethod
    def geometry(world, window):
        return {k: int(v) for k, v in (line.split("=") for line in world.x(
            "xdotool", "getwindowgeometry", "--shell", window).split())}

    def assert_inside(self, g, width, height, what):
        self.assertTrue(g["X"] >= 0 and g["Y"] >= 0 and g["X"] + g["WIDTH"] <= width and
                        g["Y"] + g["HEIGHT"] <= height, f"{what} at {g} on {width}x{height}")

    @staticmethod
    def tiles_shown(shot, g):
        x = g["X"] + g["WIDTH"] // 2
        rows = "".join("1" if shot.at(x, y) == TILE_BG else "0"
                       for y in range(max(g["Y"], 0), min(g["Y"] + g["HEIGHT"], shot.height)))
        return sum(1 for run in rows.split("0") if len(run) >= 30)

    def assert_logo_sharp(self, shot, g, ratio):
        size = (round(LOGO_SIZE[0] * ratio), round(LOGO_SIZE[1] * ratio))
        # Below the outline and the title bar, above the heading; the logo
        # has 20 pixels above it and 10 below.
        top = g["Y"] + round((1 + TITLE_BAR_H) * ratio) + 2
        found = shot.box_of(g["X"] + 4, top, g["X"] + g["WIDTH"] - 4,
                            top + round((18 + LOGO_SIZE[1] + 8) * ratio), CONTENT_BG)
        self.assertIsNotNone(found, "no logo")
        reference = logo_at(size)
        inked = reference.box_of(0, 0, size[0], size[1], CONTENT_BG)
        # As large as the logo drawn for this scale, to a pixel.
        for shown, expected in zip((found[2] - found[0], found[3] - found[1]),
                                   (inked[2] - inked[0], inked[3] - inked[1])):
            self.assertLessEqual(abs(shown - expected), 1, (found, inked, size))
        if ratio == 1:
            return
        span = (min(found[2] - found[0], inked[2] - inked[0]),
                min(found[3] - found[1], inked[3] - inked[1]))
        sharp = shot.difference(reference, found[:2], inked[:2], span)
        blurred = shot.difference(logo_stretched(size), found[:2], inked[:2], span)
        self.assertLess(sharp, blurred, "the logo is nearer a stretched one than a sharp one")


if __name__ == "__main__":
    unittest.main(verbosity=2)
