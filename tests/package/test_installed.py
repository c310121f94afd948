#!/usr/bin/env python3
"""The installed program, as a user gets it from the Debian package.

    test_installed.py [BUILD_DIR]     (default: build-package-test; needs root)

Builds the `package` preset into BUILD_DIR, pointed at a local world: the
HTTPS fixture serves a catalogue of two real AVR programs, and the device
simulator shows a Korvane device on pseudo-terminals. This machine has no
device and no network, so the package under test is not quite the shipped
one: it is built with the simulated port list (UPDATER_SIMULATED_PORTS, read
from the simulator's ports.json) and with the test catalogue address and CA
(VERSION_URL, CA_BUNDLE). Everything else, the program directory
/usr/lib/korvane-updater with the rule that keeps firmware.hex out of it
included, is the package preset's own. The shipped port path, the
platform's serial port list, is not run here.
Makes the Debian package and the portable archive, checks both layouts and
runs lintian on the package (no errors, no warnings).
Then the package is unpacked into a temporary root and its launcher is run on
a virtual screen of 1366 by 768 pixels, a common laptop screen that is
shorter than the window's 800 pixels. The test drives it as a user would:
it waits for what the screen shows (the window, the tiles, the outline of the
chosen tile, the status line, the message boxes), finds the tiles, the update
button and the close button by their colours and clicks them.

  1. as an ordinary user (nobody): the second tile, then the update button:
     the download lands in the user's cache, the device's flash holds the
     image, and "Success" shows;
  2. as root, with a home of its own: the first tile and an update that
     reaches "Success"; the firmware file lands in root's
     ~/.cache/Korvane/updater/ and nothing in the unpacked tree changes,
     though root could write in the program directory;
  3. as the user, the same tree without its avrdude link: the program still
     opens, the second tile's update downloads the build and fails with an
     "Error" box that names the missing tool, before the device is touched;
     the flash is unchanged, and the program is still running.

On every run the whole title bar, the close button and the update button are on
the screen, the update button is disabled until a tile is chosen and enabled
again once the box is dismissed, and the close button ends the program with 0.

Screenshots are saved in BUILD_DIR/screens.
"""

import dataclasses
import hashlib
import json
import os
import pathlib
import pwd
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from waiting import wait_for  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else SOURCE / "build-package-test")
BUILD = BUILD.resolve()
# Outside the source tree, which the user may not be able to enter; one a
# build directory, so that the paths built into the program stay the same.
WORLD = pathlib.Path(tempfile.gettempdir(),
                     "korvane-package-test-" + hashlib.sha256(bytes(BUILD)).hexdigest()[:12])
SCREENS = BUILD / "screens"
USER, GROUP = "nobody", "nogroup"
PROGRAM_DIR = "usr/lib/korvane-updater"
TITLE = "Korvane Firmware Updater"
SCREEN = "1366x768x24"
# The window's colours, as the screen shows them.
TILE_BG = bytes.fromhex("2b2b2b")  # tiles, and the progress bar's trough
ACCENT = bytes.fromhex("005a9e")  # the chosen tile's border, the bar, the update button
TITLE_BG = bytes.fromhex("111111")
CLOSE_ACTIVE = bytes.fromhex("c42b1c")  # the close button under the pointer
WHITE = bytes.fromhex("ffffff")  # text; the update button's only while it is enabled
TILE_BORDER = 2
TITLE_BAR_H = 36
# Limits for a loaded 2-core machine; each state comes much sooner when idle.
START_S = 120  # the program's window, from its start
STATE_S = 60  # what the screen shows after a click
UPDATE_S = 300  # a whole update, download to flash
BUILDS = {  # tile name -> F_CPU of the blink program: two different images
    "Korvane Blink 2.0": 16000000,
    "Korvane Blink 2.1": 8000000,
}


def run(*command, **kwargs):
    return subprocess.run([str(c) for c in command], check=True, **kwargs)


def output(*command, **kwargs):
    return run(*command, capture_output=True, text=True, **kwargs).stdout


def hex_image(path):
    """The bytes an Intel HEX file puts into a flash full of 0xFF."""
    flash = bytearray(b"\xff" * 32 * 1024)
    base = 0
    for line in path.read_text().split():
        record = bytes.fromhex(line[1:])
        count, address, kind, data = record[0], int.from_bytes(record[1:3], "big"), record[3], \
            record[4:-1]
        assert len(data) == count and sum(record) % 256 == 0, f"bad record {line}"
        if kind == 0:
            flash[base + address:base + address + count] = data
        elif kind == 2:
            base = int.from_bytes(data, "big") * 16
        elif kind == 4:
            base = int.from_bytes(data, "big") << 16
    return bytes(flash)


@dataclasses.dataclass(frozen=True)
class Box:
    """A rectangle of the screen, right and bottom edges excluded; `count`
    is how many of its pixels have the colour it was found by."""
    x0: int
    y0: int
    x1: int
    y1: int
    count: int = 0

    @property
    def width(self):
        return self.x1 - self.x0

    @property
    def height(self):
        return self.y1 - self.y0

    @property
    def fill(self):
        return self.count / (self.width * self.height)

    @property
    def centre(self):
        return (self.x0 + self.x1) // 2, (self.y0 + self.y1) // 2

    def contains(self, other):
        return (self.x0 <= other.x0 and self.y0 <= other.y0 and other.x1 <= self.x1
                and other.y1 <= self.y1)

    def has_point(self, x, y):
        return self.x0 <= x < self.x1 and self.y0 <= y < self.y1

    def grown(self, by):
        return Box(self.x0 - by, self.y0 - by, self.x1 + by, self.y1 + by)

    def clipped(self, other):
        return Box(max(self.x0, other.x0), max(self.y0, other.y0), min(self.x1, other.x1),
                   min(self.y1, other.y1))


def union(boxes):
    return Box(min(b.x0 for b in boxes), min(b.y0 for b in boxes), max(b.x1 for b in boxes),
               max(b.y1 for b in boxes), sum(b.count for b in boxes))


class Screen:
    """One picture of the whole virtual screen (a binary PPM)."""

    def __init__(self, ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        assert header, "not an 8-bit PPM picture"
        self.ppm = ppm
        self.width, self.height = int(header[1]), int(header[2])
        self.pixels = memoryview(ppm)[header.end():]
        self.box = Box(0, 0, self.width, self.height)

    def row(self, y, x0, x1):
        start = (y * self.width + x0) * 3
        return bytes(self.pixels[start:start + (x1 - x0) * 3])

    def runs(self, colour, y, x0, x1):
        """The runs of pixels of exactly this colour in one row, as (x0, x1)."""
        row, run = self.row(y, x0, x1), re.compile(b"(?:" + re.escape(colour) + b")+")
        start = 0
        while (found := row.find(colour, start)) >= 0:
            if found % 3:  # straddles two pixels
                start = found + 1
                continue
            end = run.match(row, found).end()
            yield x0 + found // 3, x0 + end // 3
            start = end

    def boxes(self, colour, area):
        """The bounding boxes of the areas of this colour (pixels joined by an
        edge) within `area`."""
        area = area.clipped(self.box)
        parent = []

        def root(i):
            while parent[i] != i:
                parent[i] = parent[parent[i]]
                i = parent[i]
            return i

        found, above = [], []
        for y in range(area.y0, area.y1):
            here = []
            for x0, x1 in self.runs(colour, y, area.x0, area.x1):
                index = len(found)
                found.append(Box(x0, y, x1, y + 1, x1 - x0))
                parent.append(index)
                for other_x0, other_x1, other in above:
                    if other_x0 < x1 and x0 < other_x1:
                        parent[root(other)] = root(index)
                here.append((x0, x1, index))
            above = here
        groups = {}
        for index, box in enumerate(found):
            groups.setdefault(root(index), []).append(box)
        return [union(group) for group in groups.values()]

    def count(self, colour, box):
        box = box.clipped(self.box)
        return sum(x1 - x0 for y in range(box.y0, box.y1)
                   for x0, x1 in self.runs(colour, y, box.x0, box.x1))

    def region(self, box):
        box = box.clipped(self.box)
        return b"".join(self.row(y, box.x0, box.x1) for y in range(box.y0, box.y1))

    def save(self, path):
        run("convert", "ppm:-", path, input=self.ppm)


class Look:
    """What one picture of the screen shows of the program's window, found by
    the window's colours: its tiles, which of them is outlined, the update
    button and whether it is enabled, the progress bar, the status line, the
    title bar and the close button."""

    def __init__(self, screen, window):
        self.screen, self.window = screen, window
        self.area = window.clipped(screen.box)
        panels = [b for b in screen.boxes(TILE_BG, self.area) if b.width >= 200]
        accents = [b for b in screen.boxes(ACCENT, self.area) if b.width >= 200]
        # A tile is a tall panel; a focus hint drawn inside one must not make two.
        tiles = [b for b in panels if b.height >= 30]
        self.tiles = sorted((t for t in tiles if not any(o != t and o.contains(t) for o in tiles)),
                            key=lambda t: t.y0)
        # The chosen tile's panel shows inside its border, a whole ring of
        # the accent colour TILE_BORDER pixels wide.
        self.outlined = [t for t in self.tiles
                         if any(a.count == a.width * a.height - t.width * t.height and
                                a == dataclasses.replace(t.grown(TILE_BORDER), count=a.count)
                                for a in accents)]
        buttons = [a for a in accents if a.height >= 30 and a.fill > 0.5]
        self.button = buttons[0] if len(buttons) == 1 else None
        self.button_enabled = bool(self.button) and screen.count(WHITE, self.button) > 0
        bars = [b for b in panels + accents if 5 <= b.height < 30]
        self.bar = union(bars) if bars else None
        # The status line lies between the progress bar and the update button.
        self.status = None
        if self.bar and self.button and self.bar.y1 < self.button.y0:
            self.status = screen.region(Box(self.area.x0, self.bar.y1, self.area.x1,
                                            self.button.y0))
        self.title_bar, self.title_text, self.close = self.find_title_bar()

    def find_title_bar(self):
        """The title bar spans the window at its top; in it, the title text
        on the left and the close button's glyph at the right end."""
        bars = [b for b in self.screen.boxes(TITLE_BG, self.area)
                if b.y0 <= self.area.y0 + 1 and b.width >= self.window.width - 2]
        if not bars:
            return None, None, None
        (bar,) = bars
        columns = [x for x in range(bar.x0, bar.x1)
                   if any(self.screen.row(y, x, x + 1) != TITLE_BG for y in range(bar.y0, bar.y1))]
        clusters = []  # of columns with marks in them, at most 8 empty columns apart
        for x in columns:
            if clusters and x - clusters[-1][-1] <= 8:
                clusters[-1].append(x)
            else:
                clusters.append([x])
        if len(clusters) < 2:
            return bar, None, None

        def marks(cluster):
            x0, x1 = cluster[0], cluster[-1] + 1
            rows = [y for y in range(bar.y0, bar.y1)
                    if self.screen.row(y, x0, x1) != TITLE_BG * (x1 - x0)]
            return Box(x0, rows[0], x1, rows[-1] + 1)

        return bar, marks(clusters[0]), marks(clusters[-1])

    def close_lit(self, x, y):
        """Whether the close button around this point shows its active colour."""
        return bool(self.title_bar) and any(
            b.has_point(x, y) for b in self.screen.boxes(CLOSE_ACTIVE, self.title_bar))


def build_firmware():
    files = WORLD / "files"
    files.mkdir(parents=True)
    for name, f_cpu in BUILDS.items():
        elf, hex_file = files / f"{f_cpu}.elf", files / f"{f_cpu}.hex"
        run("avr-gcc", "-mmcu=atmega32u4", "-Os", f"-DF_CPU={f_cpu}UL", "-o", elf,
            SOURCE / "tests/device/firmware/blink.c")
        run("avr-objcopy", "-O", "ihex", "-R", ".eeprom", elf, hex_file)
    return {name: files / f"{f_cpu}.hex" for name, f_cpu in BUILDS.items()}


def write_routes(firmware):
    entries = {name: {"description": f"Blinks the status LED; built for {f_cpu} Hz.",
                      "url": "{https}/firmware/" + firmware[name].name,
                      "sha256": hashlib.sha256(firmware[name].read_bytes()).hexdigest()}
               for name, f_cpu in BUILDS.items()}
    routes = {"/brelixfirmware/version.json": {"body": json.dumps({"firmwares": entries}),
                                               "headers": {"Content-Type": "application/json"}}}
    for path in firmware.values():
        routes[f"/firmware/{path.name}"] = {"body_file": str(path)}
    (WORLD / "server" / "routes.json").write_text(json.dumps(routes))


def requests(count):
    """Whether the server has answered this many catalogue requests."""
    log = WORLD / "server" / "requests.log"
    return log.exists() and log.read_text().count("version.json") >= count


def as_user(command, home, **kwargs):
    """Runs a command as the ordinary user, with a home of its own."""
    env = {"PATH": "/usr/bin:/bin", "HOME": str(home), "XDG_CACHE_HOME": str(home / ".cache"),
           "LANG": "C.UTF-8"}
    env.update(kwargs.pop("env", {}))
    return subprocess.Popen(["setpriv", f"--reuid={USER}", f"--regid={GROUP}", "--clear-groups",
                             *map(str, command)], env=env, **kwargs)


class World:
    """The catalogue server, the simulated device and the virtual screen."""

    def __init__(self):
        self.processes = []
        self.logs = []
        self.requests_seen = 0
        try:
            self.start_all()
        except BaseException:
            self.close()
            raise

    def start_all(self):
        shutil.rmtree(WORLD, ignore_errors=True)
        shutil.rmtree(SCREENS, ignore_errors=True)  # no pictures of an earlier run
        (WORLD / "server").mkdir(parents=True)
        WORLD.chmod(0o755)
        (WORLD / "device").mkdir()
        simulator = shutil.copy(SOURCE / "tests/fixtures/device_sim.py", WORLD)
        self.home = WORLD / "home"
        self.home.mkdir()
        self.root_home = WORLD / "root-home"
        self.root_home.mkdir(mode=0o700)
        user = pwd.getpwnam(USER)
        for owned in (WORLD / "device", self.home):  # the user's own files
            os.chown(owned, user.pw_uid, user.pw_gid)
        self.firmware = build_firmware()
        write_routes(self.firmware)
        self.server = self.start(["python3", SOURCE / "tests/fixtures/https_server.py",
                                  WORLD / "server"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=self.log("server.log"), text=True)
        self.ports = json.loads(self.server.stdout.readline())
        # The device is the user's: its ports and files are opened by the program.
        self.device = self.own(as_user(["python3", simulator, WORLD / "device",
                                        "--lifetime", "3600"], self.home,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=self.log("device.log"), text=True))
        assert "ready" in self.device.stdout.readline()
        # Xvfb chooses a free display itself and writes its number when ready.
        # Without -noreset it resets when its last client leaves, and a
        # program that connects just then is refused (as the launcher was,
        # right after an xdotool call).
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                    "-nolisten", "tcp", "-noreset"], stderr=self.log("xvfb.log"),
                   pass_fds=[write_end])
        os.close(write_end)
        with os.fdopen(read_end) as number:
            self.display = f":{number.readline().strip()}"

    def log(self, name):
        BUILD.mkdir(parents=True, exist_ok=True)
        self.logs.append(open(BUILD / name, "w"))
        return self.logs[-1]

    def start(self, command, **kwargs):
        return self.own(subprocess.Popen([str(c) for c in command], **kwargs))

    def own(self, process):
        self.processes.append(process)
        return process

    @property
    def url(self):
        return f"https://127.0.0.1:{self.ports['https']}/brelixfirmware/version.json"

    @property
    def flash(self):
        path = WORLD / "device" / "flash.bin"
        return path.read_bytes() if path.exists() else b"\xff" * 32 * 1024

    @property
    def touches(self):
        """How many bootloader touches the device has seen."""
        return (BUILD / "device.log").read_text().count("touch: restarting into the bootloader")

    def x(self, *command):
        return output(*command, env={**os.environ, "DISPLAY": self.display})

    def screen(self):
        return Screen(run("import", "-window", "root", "-depth", "8", "ppm:-", capture_output=True,
                          env={**os.environ, "DISPLAY": self.display}).stdout)

    def look(self, window, name=None):
        """What the screen shows of the window now; saved as a screenshot if named."""
        screen = self.screen()
        if name:
            SCREENS.mkdir(exist_ok=True)
            screen.save(SCREENS / f"{name}.png")
        shell = self.x("xdotool", "getwindowgeometry", "--shell", window)
        g = {k: int(v) for k, v in (line.split("=") for line in shell.split())}
        return Look(screen, Box(g["X"], g["Y"], g["X"] + g["WIDTH"], g["Y"] + g["HEIGHT"]))

    def wait_for_look(self, window, what, condition, timeout_s=STATE_S):
        """Waits until the window shows what the condition asks; returns that look."""
        end, look = time.monotonic() + timeout_s, None
        while time.monotonic() < end:
            look = self.look(window)
            if condition(look):
                return look
            time.sleep(0.2)
        if look:
            SCREENS.mkdir(exist_ok=True)
            look.screen.save(SCREENS / "timed-out.png")
        raise AssertionError(f"timed out after {timeout_s} s waiting for {what} "
                             f"(the last screen is in {SCREENS / 'timed-out.png'})")

    def click(self, x, y):
        self.x("xdotool", "mousemove", "--sync", x, y, "click", "1")

    def windows(self, name):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                capture_output=True, text=True,
                                env={**os.environ, "DISPLAY": self.display})
        return result.stdout.split()

    def wait_for_box(self, title):
        """Waits for the program's message box with this window title. Its
        text cannot be read back here (a message box copies itself with
        Ctrl+C only on Windows): the screenshots show it."""
        return wait_for(f'the "{title}" box', lambda: self.windows(title), timeout_s=UPDATE_S)[0]

    def dismiss(self, box, title):
        """Return presses the box's OK button, once the box has the keyboard."""
        self.x("xdotool", "windowfocus", "--sync", box, "key", "Return")
        wait_for(f'the "{title}" box to go', lambda: not self.windows(title), timeout_s=STATE_S)

    def close(self):
        for process in reversed(self.processes):
            if process.stdin:
                process.stdin.close()
            process.terminate()
        for process in self.processes:
            process.wait(timeout=10)
            if process.stdout:
                process.stdout.close()
        for log in self.logs:
            log.close()
        shutil.rmtree(WORLD, ignore_errors=True)


def listing(tree):
    """Every entry under the tree, itself included, with its type, size and
    modification time: a file written, made or removed, even for a moment,
    changes it."""
    entries = {}
    for top, dirs, files in os.walk(tree):
        for path in [pathlib.Path(top), *(pathlib.Path(top, name) for name in dirs + files)]:
            status = path.lstat()
            entries[str(path.relative_to(tree))] = (status.st_mode, status.st_size,
                                                    status.st_mtime_ns)
    return entries


def changes(before, after):
    return sorted(name for name in before.keys() | after.keys()
                  if before.get(name) != after.get(name))


def build_packages(world):
    """Configures and builds the package preset for the world; returns the .deb and .tar.gz."""
    run("cmake", "--preset", "package", "-S", SOURCE, "-B", BUILD,
        f"-DVERSION_URL={world.url}", f"-DCA_BUNDLE={WORLD / 'server/ca.pem'}",
        "-DUPDATER_SIMULATED_PORTS=ON",
        f"-DUPDATER_SIMULATED_PORTS_FILE={WORLD / 'device/ports.json'}", stdout=subprocess.DEVNULL)
    run("cmake", "--build", BUILD)
    for old in [*BUILD.glob("*.deb"), *BUILD.glob("*.tar.gz")]:
        old.unlink()
    run("cpack", "-G", "DEB;TGZ", cwd=BUILD, stdout=subprocess.DEVNULL)
    (deb,), (tgz,) = BUILD.glob("*.deb"), BUILD.glob("*.tar.gz")
    return deb, tgz


def unpack(deb, root):
    run("dpkg-deb", "-x", deb, root)
    root.chmod(0o755)
    # The package depends on avrdude: in a real system this link's target
    # is Debian's /usr/bin/avrdude.
    (root / "usr/bin/avrdude").symlink_to(shutil.which("avrdude"))


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = World()
        cls.addClassCleanup(cls.world.close)
        cls.deb, cls.tgz = build_packages(cls.world)
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="korvane-root-"))
        cls.addClassCleanup(shutil.rmtree, cls.root, ignore_errors=True)
        unpack(cls.deb, cls.root)

    def test_1_debian_layout(self):
        program_dir = self.root / PROGRAM_DIR
        launcher = self.root / "usr/bin/korvane-updater"
        self.assertEqual(launcher.resolve(), (program_dir / "updater").resolve())
        self.assertEqual(os.readlink(program_dir / "avrdude"), "../../bin/avrdude")
        self.assertEqual(os.readlink(program_dir / "avrdude.conf"), "/etc/avrdude.conf")
        self.assertEqual((program_dir / "logo.png").read_bytes(),
                         (SOURCE / "resources/logo.png").read_bytes())
        fields = output("dpkg-deb", "-f", self.deb, "Package", "Depends", "Recommends")
        self.assertIn("Package: korvane-updater", fields)
        depends, _, recommends = fields.partition("Recommends:")
        for needed in ["avrdude", "libqt6serialport6", "libqt6widgets6", "libqt6network6",
                       "libcurl4"]:
            self.assertRegex(depends, rf"[ ,]{needed}[ ,(\n]")
        # the desktop's proxy settings, for libproxy
        for wanted in ["libproxy1-plugin-gsettings", "libproxy1-plugin-kconfig"]:
            self.assertRegex(recommends, rf"[ ,]{wanted}[ ,(\n]")
        desktop = (self.root / "usr/share/applications/korvane-updater.desktop").read_text()
        for line in ["Exec=korvane-updater", "Icon=korvane-updater", f"Name={TITLE}"]:
            self.assertIn(line, desktop.splitlines())
        icon = (self.root / "usr/share/icons/hicolor/256x256/apps/korvane-updater.png").read_bytes()
        self.assertEqual(icon[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((int.from_bytes(icon[16:20], "big"), int.from_bytes(icon[20:24], "big")),
                         (256, 256))
        (rule,) = (self.root / "usr/lib/udev/rules.d").iterdir()
        self.assertLess(rule.name, "73-seat-late.rules")
        text = rule.read_text()
        for needed in ['ATTRS{idVendor}=="2341"', '"8036|0036"', 'ENV{ID_MM_DEVICE_IGNORE}="1"',
                       'TAG+="uaccess"']:
            self.assertIn(needed, text)

    def test_1_lintian(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]: ")

    def test_1_portable_layout(self):
        with tarfile.open(self.tgz) as archive:
            members = {m.name: m for m in archive.getmembers()}
            top = self.tgz.name.removesuffix(".tar.gz")
            for name in ["updater", "logo.png", "avrdude", "avrdude.conf", "avrdude.copyright",
                         "README"]:
                with self.subTest(name=name):
                    self.assertTrue(members[f"{top}/{name}"].isfile())
            for name, original in [("avrdude", shutil.which("avrdude")),
                                   ("avrdude.conf", "/etc/avrdude.conf")]:
                copied = archive.extractfile(f"{top}/{name}").read()
                self.assertEqual(copied, pathlib.Path(original).read_bytes(), name)
            readme = archive.extractfile(f"{top}/README").read().decode()
        for package in ["libqt6widgets6", "libqt6serialport6", "libcurl4", "libftdi1"]:
            self.assertIn(package, readme)

    def start_program(self, name, root_home=None):
        """Starts the installed launcher as the user, or as root with this
        home; waits for its window with its tiles. Returns the program, its
        window and what the window shows."""
        world = self.world
        # Off the window, so that no button shows the pointer's hover colour.
        world.x("xdotool", "mousemove", "--sync", 0, 0)
        before = set(world.windows(TITLE))
        launcher = self.root / "usr/bin/korvane-updater"
        env = {"DISPLAY": world.display, "QT_QPA_PLATFORM": "xcb"}
        if root_home:  # no XDG_CACHE_HOME: the cache is found from HOME
            program = world.start([launcher], stderr=world.log(f"{name}.log"),
                                  env={"PATH": "/usr/bin:/bin", "HOME": str(root_home),
                                       "LANG": "C.UTF-8", **env})
        else:
            program = world.own(as_user([launcher], world.home, env=env,
                                        stderr=world.log(f"{name}.log")))

        def new_window():
            if program.poll() is not None:
                log = (BUILD / f"{name}.log").read_text()
                raise AssertionError(f"the program ended with {program.returncode}: {log}")
            return set(world.windows(TITLE)) - before

        window = wait_for("the window", new_window, timeout_s=START_S).pop()
        wait_for("the catalogue request", lambda: requests(world.requests_seen + 1),
                 timeout_s=START_S)
        world.requests_seen += 1
        look = world.wait_for_look(
            window, f"{len(BUILDS)} tiles and the update button",
            lambda look: len(look.tiles) == len(BUILDS) and look.button and look.title_bar)
        self.assert_usable(look)
        self.assertEqual(look.outlined, [])
        self.assertFalse(look.button_enabled, "the update button is enabled before a choice")
        return program, window, look

    def assert_usable(self, look):
        """What a user needs of the window on this screen (SCREEN): the whole
        title bar with its title and close button, to see it, drag it by
        and close it, and the whole update button."""
        screen = look.screen
        self.assertEqual(f"{screen.width}x{screen.height}", SCREEN.rsplit("x", 1)[0])
        inside = screen.box.grown(-1)
        self.assertIsNotNone(look.title_bar, "no title bar at the window's top")
        self.assertEqual(look.title_bar.height, TITLE_BAR_H, "the title bar runs off the screen")
        self.assertIsNotNone(look.title_text, "no title text in the title bar")
        self.assertIsNotNone(look.close, "no close button at the title bar's right end")
        self.assertGreater(look.close.x0, look.title_text.x1)
        for name, box in [("title", look.title_text), ("close button", look.close)]:
            self.assertTrue(inside.contains(box), f"the {name} {box} runs off the screen")
        self.assertIsNotNone(look.button, "no update button")
        self.assertTrue(inside.contains(look.button),
                        f"the update button {look.button} runs off the screen")

    def choose_and_update(self, window, look, tile, screenshot):
        """Clicks the tile (0 is the first), waits for its outline, the
        update button enabled and a new status text, then clicks the button."""
        world = self.world
        world.click(*look.tiles[tile].centre)
        chosen = world.wait_for_look(
            window, f"tile {tile + 1} outlined, the button enabled and the status changed",
            lambda now: (len(now.tiles) == len(BUILDS) and now.outlined == [now.tiles[tile]]
                         and now.button_enabled and now.status is not None
                         and now.status != look.status))
        world.look(window, screenshot)
        world.click(*chosen.button.centre)

    def finish(self, program, window, box):
        """Dismisses the box; the update button is enabled again. Then the
        close button, found by its glyph and lit under the pointer, ends the
        program."""
        world = self.world
        world.dismiss(world.windows(box)[0], box)
        look = world.wait_for_look(window, "the update button enabled again",
                                   lambda look: look.button_enabled and look.close)
        self.assert_usable(look)
        x, y = look.close.centre
        world.x("xdotool", "mousemove", "--sync", x, y)
        world.wait_for_look(window, "the close button lit under the pointer",
                            lambda look: look.close_lit(x, y))
        world.x("xdotool", "click", "1")
        self.assertEqual(program.wait(timeout=STATE_S), 0)

    def cached_firmware(self, home=None):
        return (home or self.world.home) / ".cache/Korvane/updater/firmware.hex"

    def test_2_update_succeeds(self):
        world = self.world
        program, window, look = self.start_program("success")
        world.look(window, "1-started")
        chosen = list(BUILDS)[1]
        self.choose_and_update(window, look, tile=1, screenshot="2-chosen")
        world.wait_for_box("Success")
        world.look(window, "3-success")
        self.assertEqual(self.cached_firmware().read_bytes(), world.firmware[chosen].read_bytes())
        self.assertEqual(world.flash, hex_image(world.firmware[chosen]))
        self.assertEqual(world.touches, 1)
        self.assertFalse((self.root / PROGRAM_DIR / "firmware.hex").exists())
        self.finish(program, window, "Success")

    def test_3_update_as_root_writes_only_its_cache(self):
        """Root may write in the program directory, and must not."""
        world = self.world
        tree = listing(self.root)

        def assert_tree_unchanged():
            self.assertEqual(changes(tree, listing(self.root)), [], "changed in the unpacked tree")

        touches_before = world.touches
        program, window, look = self.start_program("root", root_home=world.root_home)
        chosen = list(BUILDS)[0]
        self.assertNotEqual(world.flash, hex_image(world.firmware[chosen]))
        self.choose_and_update(window, look, tile=0, screenshot="4-chosen-as-root")
        world.wait_for_box("Success")
        world.look(window, "5-success-as-root")
        assert_tree_unchanged()
        cached = self.cached_firmware(world.root_home)
        self.assertEqual(cached.read_bytes(), world.firmware[chosen].read_bytes())
        self.assertEqual(world.flash, hex_image(world.firmware[chosen]))
        self.assertEqual(world.touches, touches_before + 1)
        self.finish(program, window, "Success")
        assert_tree_unchanged()

    def test_4_update_fails_without_avrdude(self):
        world = self.world
        (self.root / PROGRAM_DIR / "avrdude").unlink()
        self.cached_firmware().unlink(missing_ok=True)  # so that this run's download shows
        flash_before, touches_before = world.flash, world.touches
        program, window, look = self.start_program("no-avrdude")
        world.look(window, "6-started-without-avrdude")
        chosen = list(BUILDS)[1]
        # Written, the flash would change.
        self.assertNotEqual(flash_before, hex_image(world.firmware[chosen]))
        self.choose_and_update(window, look, tile=1, screenshot="7-chosen")
        world.wait_for_box("Error")
        world.look(window, "8-error")  # "The programmer tool is missing: …/avrdude"
        self.assertEqual(self.cached_firmware().read_bytes(), world.firmware[chosen].read_bytes())
        # Found missing before the touch: the device was left as it was.
        self.assertEqual(world.touches, touches_before)
        self.assertEqual(world.flash, flash_before)
        self.assertIsNone(program.poll(), "the program ended")
        self.finish(program, window, "Error")


if __name__ == "__main__":
    unittest.main(verbosity=2)
