#!/usr/bin/env python3
"""The title bar's drag on a real Wayland compositor.

Usage: test_wayland_drag.py STARTED_PROGRAM RESOURCE_DIR

STARTED_PROGRAM starts as the updater does and ends as it does, on weston
with QT_QPA_PLATFORM=wayland; its catalogue's address is refused, so that
its window comes at once, with "Could not load firmware list". weston's headless backend offers no input devices,
so weston runs on its X11 backend in a virtual X screen (Xvfb): xdotool
moves and presses the X pointer, and weston hands that on to its clients as
a seat's pointer, as it would a mouse's. A Wayland client can neither place
itself nor learn where it is, so the window is found in pictures of the X
screen, by the first row of its title bar: the only #111111 on the screen.
The window moving with the pointer therefore shows that the compositor
moved it.

Exits 77 (skipped) when weston, Xvfb, xdotool, ImageMagick's import or Qt's
Wayland platform plugin is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402

SKIPPED = 77
OUTPUT = (1600, 1000)  # weston's output, in the top-left corner of the X screen
X_SCREEN = "1700x1100x24"
TITLE_ROW = b"\x11" * 3 * 500  # 500 pixels of #111111, as ImageMagick writes them
START_LIMIT_S = 60  # a loaded 2-core machine starts all three slowly
WINDOW_W = 520
TITLE_BAR_Y = 19  # a press's height in the window: mid title bar, below the outline

PROGRAM, RESOURCES = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)
REFUSED = "https://127.0.0.1:1/brelixfirmware/version.json"  # nothing listens on port 1


class NotInstalled(Exception):
    pass


class Desktop:
    """Xvfb, weston on it, and the program on weston."""

    def __init__(self):
        self.processes = []
        self.logs = {}
        self.dir = tempfile.TemporaryDirectory(prefix="wayland-drag-")
        try:
            self.start_all()
        except BaseException:
            self.close()
            raise

    def start_all(self):
        runtime = os.path.join(self.dir.name, "runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.dir.name, "weston.ini")
        with open(config, "w") as ini:  # a plain background, nothing else on it
            ini.write("[core]\nidle-time=0\n"
                      "[shell]\npanel-position=none\nbackground-color=0xff336699\nlocking=false\n")
        read_end, write_end = os.pipe()  # Xvfb writes its display's number here when ready
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", X_SCREEN,
                    "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=self.log("xvfb"))
        os.close(write_end)
        with os.fdopen(read_end) as number:
            self.display = f":{number.readline().strip()}"
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = runtime
        weston = self.log("weston")
        self.start(["weston", f"--config={config}", "--backend=x11-backend.so", "--use-pixman",
                    "--socket=updater-test", f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}"],
                   env={**env, "DISPLAY": self.display}, stdout=weston, stderr=weston)
        wait_for("weston", lambda: os.path.exists(os.path.join(runtime, "updater-test")),
                 START_LIMIT_S)
        self.program = self.start([PROGRAM, REFUSED, "no-ca.pem", RESOURCES],
                                  stderr=self.log("program"),
                                  env={**env, "WAYLAND_DISPLAY": "updater-test",
                                       "QT_QPA_PLATFORM": "wayland"})
        self.park()
        wait_for("the window", self.window_shown, START_LIMIT_S)

    def window_shown(self):
        if self.program.poll() is not None:
            error = self.log_text("program")
            if 'Could not find the Qt platform plugin "wayland"' in error:
                raise NotInstalled("Qt's Wayland platform plugin (qt6-wayland)")
            raise AssertionError(f"the program ended ({self.program.returncode}): {error}")
        # Mapped and drawn: the same place in two pictures in a row.
        first = self.corner()
        return first is not None and self.corner() == first

    def log(self, name):
        self.logs[name] = open(os.path.join(self.dir.name, f"{name}.log"), "w+")
        return self.logs[name]

    def log_text(self, name):
        self.logs[name].seek(0)
        return self.logs[name].read()

    def start(self, command, **kwargs):
        self.processes.append(subprocess.Popen([str(c) for c in command], **kwargs))
        return self.processes[-1]

    def corner(self):
        """The window's top-left corner on the screen, or None."""
        shot = subprocess.run(["import", "-display", self.display, "-window", "root",
                               "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        magic, size, _, pixels = shot.split(b"\n", 3)  # P6, width height, 255, the rest
        assert magic == b"P6", magic
        width = int(size.split()[0])
        at = pixels.find(TITLE_ROW)
        while at >= 0 and at % 3:
            at = pixels.find(TITLE_ROW, at + 1)
        if at < 0:
            return None
        pixel = at // 3
        return (pixel % width - 1, pixel // width - 1)  # the 1-pixel outline

    def drag(self, start, by, steps=20):
        """Presses the left button at `start`, moves by `by` in steps, releases."""
        x, y = start
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("mousedown", "1")
        for step in range(1, steps + 1):
            self.xdotool("mousemove", "--sync", x + by[0] * step // steps,
                         y + by[1] * step // steps)
        self.xdotool("mouseup", "1")
        self.park()

    def click(self, at):
        self.xdotool("mousemove", "--sync", *at)
        self.xdotool("click", "1")

    def park(self):
        """Moves the pointer out of weston's output, so that the next move
        enters it afresh, where a mouse's pointer would be.

        weston's X11 backend hands each X motion on as a step from the last
        one it saw; only entering its window gives it the pointer's place
        itself. Once its place is off (in a failed run weston had the
        pointer at its output's corner, and the press went to the
        background), every later step keeps it off. Outside, the pointer
        also hides no title bar."""
        self.xdotool("mousemove", "--sync", OUTPUT[0] + 50, OUTPUT[1] + 50)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True,
                       env={**os.environ, "DISPLAY": self.display})

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for log in self.logs.values():
            log.close()
        self.dir.cleanup()


DESKTOP = None


class TestWaylandDrag(unittest.TestCase):
    def settled_corner(self):
        """The corner once two pictures in a row agree."""
        previous = [None]

        def same():
            now = DESKTOP.corner()
            settled = now is not None and now == previous[0]
            previous[0] = now
            return settled and now

        return wait_for("the window to stand still", same, timeout_s=30)

    def towards_middle(self, corner):
        """A drag that keeps the title bar on weston's output."""
        return (200 if corner[0] < OUTPUT[0] // 2 - WINDOW_W // 2 else -200,
                100 if corner[1] < 100 else -100)

    def test_1_drag_on_title_text_does_not_move(self):
        start = self.settled_corner()
        DESKTOP.drag((start[0] + 30, start[1] + TITLE_BAR_Y), self.towards_middle(start))
        time.sleep(1)  # what a move would have taken
        self.assertEqual(self.settled_corner(), start)

    def test_2_drag_on_title_bar_moves_with_pointer(self):
        start = self.settled_corner()
        by = self.towards_middle(start)
        DESKTOP.drag((start[0] + 300, start[1] + TITLE_BAR_Y), by)
        expected = (start[0] + by[0], start[1] + by[1])
        wait_for("the window to move", lambda: DESKTOP.corner() == expected, timeout_s=30)

    def test_3_close_button_ends_program(self):
        start = self.settled_corner()
        DESKTOP.click((start[0] + WINDOW_W - 1 - 6 - 8, start[1] + TITLE_BAR_Y))
        self.assertEqual(DESKTOP.program.wait(timeout=30), 0)


def main():
    global DESKTOP
    missing = [tool for tool in ("weston", "Xvfb", "xdotool", "import") if not shutil.which(tool)]
    if missing:
        print("skipped: not installed:", ", ".join(missing))
        return SKIPPED
    try:
        DESKTOP = Desktop()
    except NotInstalled as what:
        print("skipped: not installed:", what)
        return SKIPPED
    try:
        result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
        if not result.wasSuccessful():
            for name in DESKTOP.logs:
                print(f"{name}'s log:\n" + DESKTOP.log_text(name))
            return 1
        return 0
    finally:
        DESKTOP.close()


if __name__ == "__main__":
    sys.exit(main())
