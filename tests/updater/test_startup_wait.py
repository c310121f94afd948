#!/usr/bin/env python3
"""The window while its catalogue is awaited, on a real X server (Xvfb).

Usage: test_startup_wait.py STARTED_PROGRAM RESOURCE_DIR

STARTED_PROGRAM starts as the updater does, its catalogue held by the local
HTTPS server (the answer trickles out until the test lets it go, as from a
slow server). Meanwhile a click falls where the first tile will lie, and
another window is laid over the updater's and taken away: the updater must
draw itself again while the catalogue is still held. Once it comes, the
click made in the wait has chosen nothing, and a click now chooses the tile.
The window is found in pictures of the screen by the first row of its title
bar: the only #111111 on it.

Exits 77 (skipped) when Xvfb, xdotool, xmessage or ImageMagick's import is
not installed.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402

SKIPPED = 77
SCREEN = (1280, 1024)
WINDOW = (520, 800)
TITLE_ROW = b"\x11" * 3 * 500  # 500 pixels of #111111, as ImageMagick writes them
TILE_BG = b"\x2b\x2b\x2b"
# Where the first of the catalogue's tiles lies in the window, right of its text.
TILE_SPOT = (300, 275)
CLOSE_SPOT = (WINDOW[0] - 1 - 6 - 8, 19)
CATALOGUE = "/brelixfirmware/version.json"
START_LIMIT_S = 60  # a loaded 2-core machine starts a Qt program slowly
DRAW_LIMIT_S = 30

PROGRAM, RESOURCES = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)


class Screen:
    """Xvfb, the HTTPS server, and what the test starts on them."""

    def __init__(self):
        self.processes = []
        self.dir = tempfile.TemporaryDirectory(prefix="startup-wait-")
        try:
            self.start_all()
        except BaseException:
            self.close()
            raise

    def start_all(self):
        read_end, write_end = os.pipe()  # Xvfb writes its display's number here when ready
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                    f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as number:
            self.display = f":{number.readline().strip()}"
        self.env = {**os.environ, "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"}
        self.hold = os.path.join(self.dir.name, "hold")
        open(self.hold, "w").close()
        catalogue = {"firmwares": {"Korvane Blink 1.2": {"description": "The current release."},
                                   "Korvane Blink 1.3 beta": {"description": "Next."}}}
        with open(os.path.join(self.dir.name, "routes.json"), "w") as routes:
            json.dump({CATALOGUE: {"body": json.dumps(catalogue), "held_while": self.hold}},
                      routes)
        server = self.start([sys.executable, os.path.join(os.path.dirname(__file__), "..",
                                                          "fixtures", "https_server.py"),
                             self.dir.name], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)
        self.server = json.loads(server.stdout.readline())

    def start(self, command, **kwargs):
        self.processes.append(subprocess.Popen([str(c) for c in command], **kwargs))
        return self.processes[-1]

    def start_program(self):
        url = f"https://127.0.0.1:{self.server['https']}{CATALOGUE}"
        self.log = open(os.path.join(self.dir.name, "program.log"), "w+")
        self.program = self.start([PROGRAM, url, self.server["ca"], RESOURCES], env=self.env,
                                  stderr=self.log)

    def picture(self):
        """The screen as (width, pixels), three bytes a pixel."""
        shot = subprocess.run(["import", "-display", self.display, "-window", "root",
                               "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        magic, size, _, pixels = shot.split(b"\n", 3)  # P6, width height, 255, the rest
        assert magic == b"P6", magic
        return int(size.split()[0]), pixels

    def corner(self):
        """The window's top-left corner on the screen, or None."""
        width, pixels = self.picture()
        at = pixels.find(TITLE_ROW)
        while at >= 0 and at % 3:
            at = pixels.find(TITLE_ROW, at + 1)
        if at < 0:
            return None
        return (at // 3 % width - 1, at // 3 // width - 1)  # the 1-pixel outline

    def window_picture(self, corner):
        """The window's rectangle of the screen, row after row."""
        width, pixels = self.picture()
        rows = [pixels[3 * ((corner[1] + y) * width + corner[0]):][:3 * WINDOW[0]]
                for y in range(WINDOW[1])]
        return b"".join(rows)

    def pixel(self, at):
        width, pixels = self.picture()
        return pixels[3 * (at[1] * width + at[0]):][:3]

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True, env=self.env)

    def click(self, at):
        self.xdotool("mousemove", "--sync", *at)
        self.xdotool("click", "1")
        # Off the window again: a --sync move to where the pointer already
        # is waits for a motion that never comes.
        self.xdotool("mousemove", "--sync", SCREEN[0] - 5, SCREEN[1] - 5)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            for stream in (process.stdin, process.stdout):
                if stream:
                    stream.close()
        self.dir.cleanup()


class TestStartupWait(unittest.TestCase):
    def setUp(self):
        self.screen = Screen()
        self.addCleanup(self.screen.close)

    def settled(self, what, condition=lambda picture: True):
        """The window's picture once two in a row agree and `condition` holds."""
        previous = [None]

        def same():
            now = self.screen.window_picture(self.corner)
            settled = now == previous[0] and condition(now)
            previous[0] = now
            return settled and now

        return wait_for(what, same, DRAW_LIMIT_S)

    def held(self):
        self.assertTrue(os.path.exists(self.screen.hold))
        self.assertIsNone(self.screen.program.poll())

    def test_the_window_answers_the_screen_while_the_catalogue_is_awaited(self):
        screen = self.screen
        screen.start_program()
        self.corner = wait_for("the window", screen.corner, START_LIMIT_S)
        spot = (self.corner[0] + TILE_SPOT[0], self.corner[1] + TILE_SPOT[1])
        screen.click(spot)  # where the first tile will lie; it activates the window
        waiting = self.settled("the window drawn")

        # Another window over the updater's, then taken away.
        cover = screen.start(["xmessage", "-geometry",
                              f"300x200+{self.corner[0] + 100}+{self.corner[1] + 200}",
                              "-bg", "#ffcc00", "covering"], env=screen.env)
        self.settled("the covering window", lambda picture: picture != waiting)
        cover.terminate()
        cover.wait()
        self.settled("the window drawn again", lambda picture: picture == waiting)
        self.held()

        os.unlink(screen.hold)  # the catalogue comes
        tiles = self.settled("the tiles", lambda picture: picture != waiting)
        self.assertEqual(screen.pixel(spot), TILE_BG, "the click's spot holds a tile now")
        # The click of the wait chose nothing: a click now chooses the tile.
        screen.click(spot)
        self.settled("the tile chosen", lambda picture: picture != tiles)

        screen.click((self.corner[0] + CLOSE_SPOT[0], self.corner[1] + CLOSE_SPOT[1]))
        self.assertEqual(screen.program.wait(timeout=30), 0)


def main():
    missing = [tool for tool in ("Xvfb", "xdotool", "xmessage", "import")
               if not shutil.which(tool)]
    if missing:
        print("skipped: not installed:", ", ".join(missing))
        return SKIPPED
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
