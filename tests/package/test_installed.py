#!/usr/bin/env python3
"""The installed program, as a user gets it from the Debian package.

    test_installed.py [BUILD_DIR]     (default: build-package-test; needs root)

Builds the `package` preset into BUILD_DIR, pointed at a local world: the
HTTPS fixture serves a catalogue of two real AVR programs, and the device
simulator shows a Korvane device on pseudo-terminals. Makes the Debian package
and the portable archive, checks both layouts and runs lintian on the package
(no errors, no warnings).
Then the package is unpacked into a temporary root and its launcher is run by
an ordinary user (nobody) on a virtual screen, driven with the keyboard:

  1. the second tile, then the update button: the download lands in the
     user's cache, the device's flash holds the image, and "Success" shows;
  2. the same tree without its avrdude link: the program still opens, the
     first tile's update reaches the bootloader and fails with an "Error"
     box (the screenshot shows QProcess's message for the missing tool), the
     flash is unchanged, and the program is still running.

Each run ends with the window's close button, and the program exits with 0.

Screenshots are saved in BUILD_DIR/screens.
"""

import hashlib
import json
import os
import pathlib
import pwd
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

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
BUILDS = {  # tile name -> F_CPU of the blink program: two different images
    "Korvane Blink 2.0": 16000000,
    "Korvane Blink 2.1": 8000000,
}


def run(*command, **kwargs):
    return subprocess.run([str(c) for c in command], check=True, **kwargs)


def output(*command, **kwargs):
    return run(*command, capture_output=True, text=True, **kwargs).stdout


def wait_for(what, condition, timeout_s=30.0):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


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
        (WORLD / "server").mkdir(parents=True)
        WORLD.chmod(0o755)
        (WORLD / "device").mkdir()
        simulator = shutil.copy(SOURCE / "tests/fixtures/device_sim.py", WORLD)
        self.home = WORLD / "home"
        self.home.mkdir()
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
                                        "--lifetime", "900"], self.home,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=self.log("device.log"), text=True))
        assert "ready" in self.device.stdout.readline()
        # Xvfb chooses a free display itself and writes its number when ready.
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                    "-nolisten", "tcp"], stderr=self.log("xvfb.log"), pass_fds=[write_end])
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

    def screenshot(self, name):
        SCREENS.mkdir(exist_ok=True)
        self.x("import", "-window", "root", SCREENS / f"{name}.png")

    def geometry(self, window):
        shell = self.x("xdotool", "getwindowgeometry", "--shell", window)
        return {k: int(v) for k, v in (line.split("=") for line in shell.split())}

    def windows(self, name):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                capture_output=True, text=True,
                                env={**os.environ, "DISPLAY": self.display})
        return result.stdout.split()

    def keys(self, *keys):
        for key in keys:
            self.x("xdotool", "key", "--delay", "100", key)
            time.sleep(0.3)

    def wait_for_box(self, title):
        """Waits for the program's message box with this window title. Its
        text cannot be read back here (a message box copies itself with
        Ctrl+C only on Windows): the screenshots show it."""
        return wait_for(f'the "{title}" box', lambda: self.windows(title), timeout_s=90)[0]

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
        fields = output("dpkg-deb", "-f", self.deb, "Package", "Depends")
        self.assertIn("Package: korvane-updater", fields)
        for needed in ["avrdude", "libqt6serialport6", "libqt6widgets6", "libcurl4"]:
            self.assertRegex(fields, rf"[ ,]{needed}[ ,(\n]")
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

    def start_program(self, name):
        """Starts the installed launcher as the user; returns it and its window."""
        world = self.world
        before = {w for w in world.windows(TITLE)}
        program = world.own(as_user([self.root / "usr/bin/korvane-updater"], world.home,
                                    env={"DISPLAY": world.display, "QT_QPA_PLATFORM": "xcb"},
                                    stderr=world.log(f"{name}.log")))
        window = wait_for("the window", lambda: set(world.windows(TITLE)) - before).pop()
        geometry = world.geometry(window)
        self.assertEqual([geometry[k] for k in ("X", "Y", "WIDTH", "HEIGHT")],
                         [423, -16, 520, 800])
        # The catalogue is loaded before the window answers; then it takes the keyboard.
        wait_for("the catalogue request", lambda: requests(world.requests_seen + 1))
        world.requests_seen += 1
        time.sleep(2)  # for the tiles to be made from the answer
        world.x("xdotool", "windowfocus", "--sync", window)
        return program, window

    def choose_and_update(self, tile, screenshot):
        """Tab to the tile (1 is the first), Space chooses it, then back to the
        update button, which comes just before the first tile, and press it."""
        self.world.keys(*["Tab"] * tile, "space")
        self.world.screenshot(screenshot)
        self.world.keys(*["shift+Tab"] * tile, "space")

    def close_window(self, program, window):
        """Presses the close button, at the title bar's right end (the title
        bar's top part is above the screen)."""
        geometry = self.world.geometry(window)
        x, y = geometry["X"] + geometry["WIDTH"] - 20, geometry["Y"] + 18
        self.world.x("xdotool", "mousemove", "--sync", x, y, "click", "1")
        self.assertEqual(program.wait(timeout=10), 0)

    def cached_firmware(self):
        return self.world.home / ".cache/Korvane/updater/firmware.hex"

    def test_2_update_succeeds(self):
        world = self.world
        program, window = self.start_program("success")
        world.screenshot("1-started")
        chosen = list(BUILDS)[1]
        self.choose_and_update(tile=2, screenshot="2-chosen")
        world.wait_for_box("Success")
        world.screenshot("3-success")
        self.assertEqual(self.cached_firmware().read_bytes(), world.firmware[chosen].read_bytes())
        self.assertEqual(world.flash, hex_image(world.firmware[chosen]))
        self.assertEqual(world.touches, 1)
        self.assertFalse((self.root / PROGRAM_DIR / "firmware.hex").exists())
        world.keys("Return")
        wait_for("the box to go", lambda: not world.windows("Success"))
        self.close_window(program, window)

    def test_3_update_fails_without_avrdude(self):
        world = self.world
        (self.root / PROGRAM_DIR / "avrdude").unlink()
        flash_before, touches_before = world.flash, world.touches
        program, window = self.start_program("no-avrdude")
        world.screenshot("4-started-without-avrdude")
        chosen = list(BUILDS)[0]
        self.choose_and_update(tile=1, screenshot="5-chosen")
        world.wait_for_box("Error")
        world.screenshot("6-error")  # QProcess's message: "execvp: No such file or directory"
        self.assertEqual(self.cached_firmware().read_bytes(), world.firmware[chosen].read_bytes())
        # It got as far as the bootloader, and nothing was written.
        self.assertEqual(world.touches, touches_before + 1)
        self.assertEqual(world.flash, flash_before)
        self.assertIsNone(program.poll(), "the program ended")
        world.keys("Return")
        wait_for("the box to go", lambda: not world.windows("Error"))
        self.close_window(program, window)


if __name__ == "__main__":
    unittest.main(verbosity=2)
