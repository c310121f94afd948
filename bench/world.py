"""What the benchmark scripts share: their drivers built, the local HTTPS
server and the simulated device from tests/fixtures, a resource directory
with the system's avrdude, an Intel HEX writer, a virtual X screen, and the
summary of a series."""
import contextlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE_PATH = "/brelixfirmware/version.json"
APP_AREA = 0x7000  # the ATmega32U4's application flash, below its bootloader


def drivers(build, *targets):
    """Builds the benchmark drivers `targets` in the build tree `build`, which
    leaves them out of its default build; returns the folder that holds them."""
    subprocess.run(["cmake", "--build", build, "--target", *targets], check=True,
                   stdout=sys.stderr)
    return os.path.join(build, "bench")


@contextlib.contextmanager
def https_server(workdir, routes):
    """The fixture serving `routes` from `workdir`; yields its ready line."""
    with open(os.path.join(workdir, "routes.json"), "w") as f:
        json.dump(routes, f)
    server = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "tests/fixtures/https_server.py"), workdir],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        yield json.loads(server.stdout.readline())
    finally:
        server.stdin.close()
        server.wait()


@contextlib.contextmanager
def simulated_device(workdir, *options):
    """The device simulator in `workdir`, its ports published."""
    sim = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "tests/fixtures/device_sim.py"), workdir,
         "--lifetime", "86400", *options],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        if sim.stdout.readline() != "ready\n":
            raise SystemExit("the device simulator did not start")
        yield
    finally:
        sim.stdin.close()
        sim.wait()


def ports(device_dir):
    """The simulator's port names now."""
    try:
        with open(os.path.join(device_dir, "ports.json")) as f:
            return [p["name"] for p in json.load(f)["ports"]]
    except (OSError, ValueError):
        return []


def wait_for(condition, limit_s=15.0, step_s=0.002):
    deadline = time.monotonic() + limit_s
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit("timed out waiting for the simulated device")
        time.sleep(step_s)


def resource_dir(path):
    """The program's resource directory: the logo and the system's avrdude."""
    os.makedirs(path, exist_ok=True)
    shutil.copy(os.path.join(ROOT, "resources/logo.png"), path)
    os.symlink(shutil.which("avrdude"), os.path.join(path, "avrdude"))
    os.symlink("/etc/avrdude.conf", os.path.join(path, "avrdude.conf"))
    return path


def intel_hex(image):
    """`image` as Intel HEX data records from address 0 (up to 64 KiB)."""
    lines = []
    for at in range(0, len(image), 16):
        record = bytes([len(image[at:at + 16]), at >> 8, at & 0xFF, 0]) + image[at:at + 16]
        lines.append(":" + (record + bytes([-sum(record) & 0xFF])).hex().upper())
    lines.append(":00000001FF")
    return ("\n".join(lines) + "\n").encode()


def firmware_image(size=APP_AREA, seed=1):
    """A full application area of fixed pseudo-random bytes."""
    return random.Random(seed).randbytes(size)


def catalogue(first_name, first_entry, others=4):
    """A handful of entries, as the maker serves: `first_entry` first."""
    firmwares = {first_name: first_entry}
    for n in range(others):
        firmwares[f"Korvane 1.{n}"] = {
            "description": "An earlier release of the Korvane firmware, kept for "
                           "devices that must stay on it.",
            "url": "{https}/firmware/1.%d.hex" % n, "sha256": "0" * 64}
    return json.dumps({"firmwares": firmwares}, indent=2)


# A common desktop screen, on which the whole 520x800 window fits at every scale.
SCREEN = (1920, 1080)


@contextlib.contextmanager
def xvfb(scale=1.0):
    """A virtual X screen of SCREEN at `scale` (as many more pixels); yields
    its DISPLAY value."""
    display = f":{random.randint(200, 400)}"
    size = f"{round(SCREEN[0] * scale)}x{round(SCREEN[1] * scale)}x24"
    # -noreset: a client connecting just as another leaves is not refused.
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", size, "-nolisten", "tcp",
                               "-noreset"], stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: subprocess.run(["xdpyinfo", "-display", display],
                                        capture_output=True).returncode == 0,
                 limit_s=10, step_s=0.1)
        yield display
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def platforms(names, scale="1"):
    """Yields (name, environment) for each Qt platform asked for and present,
    at display scale `scale` (QT_SCALE_FACTOR)."""
    found = []
    with contextlib.ExitStack() as stack:
        runtime = stack.enter_context(tempfile.TemporaryDirectory())
        os.chmod(runtime, 0o700)
        for name in names:
            env = dict(os.environ, QT_QPA_PLATFORM=name, XDG_RUNTIME_DIR=runtime,
                       QT_SCALE_FACTOR=scale)
            if name == "offscreen":
                env["QT_QPA_PLATFORM"] = f"offscreen:configfile={offscreen_screen(runtime, scale)}"
            if name == "xcb":
                if not shutil.which("Xvfb"):
                    print("xcb: Xvfb missing, left out", file=sys.stderr)
                    continue
                env["DISPLAY"] = stack.enter_context(xvfb(float(scale)))
            found.append((name, env))
        yield found


def offscreen_screen(folder, scale):
    """The offscreen platform's screen as Xvfb's (its default is 800x800, on
    which the window is cut to the screen's height); returns its file."""
    path = os.path.join(folder, f"offscreen-{scale}.json")
    width, height = (round(side * float(scale)) for side in SCREEN)
    with open(path, "w", encoding="utf-8") as out:
        json.dump({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": width,
                                "height": height, "logicalDpi": 96, "logicalBaseDpi": 96,
                                "dpr": 1}]}, out)
    return path


def spread(values):
    """Median, lowest and highest, as text."""
    return (f"{statistics.median(values):8.3f} "
            f"({min(values):.3f}..{max(values):.3f})")


def ratios(times, key, floor):
    """times[key] against times[floor] (runs in rounds, in order), as text:
    the ratio of the medians, and the median of each round's own ratio."""
    of_medians = statistics.median(times[key]) / statistics.median(times[floor])
    of_rounds = statistics.median(a / b for a, b in zip(times[key], times[floor]))
    return f"{of_medians:8.3f} {of_rounds:8.3f}"
