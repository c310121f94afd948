#!/usr/bin/env python3
"""Times one whole update on the simulated device against the same work done
by hand with the fastest means, in the same run and on the same device.

    bench/update.py [--runs N] [--build DIR]

The update runs in the program, from the press on "Update Firmware" to the
"Success" box: the download of a full 28 KiB application (Intel HEX) from
the loopback HTTPS server, its SHA-256 check, the bootloader touch, the wait
for the bootloader's port and avrdude writing and verifying the flash. The
floor is `curl -o` of the same file, the same touch, a 2 ms poll for the
bootloader's port, and avrdude alone with the program's command line.
Prints the medians (lowest and highest run) of both and of the floor's
parts, and the overhead: the difference of the medians (target: at most
0.35 s plus one 0.3 s poll of the bootloader's port, 0.65 s).
"""
import argparse
import contextlib
import hashlib
import os
import statistics
import subprocess
import tempfile
import termios
import time

import world


def touch(port):
    """The 1200 bit/s touch, as the program does it."""
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        attrs = termios.tcgetattr(fd)
        attrs[4] = attrs[5] = termios.B1200
        attrs[2] |= termios.HUPCL
        termios.tcsetattr(fd, termios.TCSANOW, attrs)
    finally:
        os.close(fd)


class Bench:
    def __init__(self, work, info, device, resources, bench_dir):
        self.device = device
        self.resources = resources
        self.url = f"https://127.0.0.1:{info['https']}"
        self.ca = info["ca"]
        self.app_port = os.path.join(device, "ttyACM0")
        self.boot_port = os.path.join(device, "ttyACM1")
        self.out = os.path.join(work, "curl.hex")
        self.driver = os.path.join(bench_dir, "bench_update")

    def device_home(self):
        world.wait_for(lambda: world.ports(self.device) == [self.app_port])

    def program(self, count=1):
        """The driver's lines for `count` updates in one process."""
        self.device_home()
        done = subprocess.run(
            [self.driver, self.url + world.CATALOGUE_PATH, self.ca,
             os.path.join(self.device, "ports.json"), self.resources, str(count)],
            capture_output=True, text=True, timeout=60 + 30 * count)
        if done.returncode != 0:
            raise SystemExit("the update failed: " + done.stderr)
        return [line.split() for line in done.stdout.splitlines()]

    def floor(self):
        """Seconds of the download, the wait for the bootloader and avrdude."""
        self.device_home()
        start = time.perf_counter()
        subprocess.run(["curl", "-sS", "--cacert", self.ca, "-o", self.out,
                        self.url + "/firmware/bench.hex"], check=True, timeout=60)
        downloaded = time.perf_counter()
        touch(self.app_port)
        world.wait_for(lambda: self.boot_port in world.ports(self.device))
        bootloader = time.perf_counter()
        conf = os.path.join(self.resources, "avrdude.conf")
        tool = subprocess.run(
            [os.path.join(self.resources, "avrdude"), "-C", conf, "-patmega32u4", "-cavr109",
             "-P" + self.boot_port, "-b57600", "-D", f"-Uflash:w:{self.out}:i"],
            capture_output=True, timeout=120)
        flashed = time.perf_counter()
        if tool.returncode != 0:
            raise SystemExit(tool.stderr.decode())
        return downloaded - start, bootloader - downloaded, flashed - bootloader


@contextlib.contextmanager
def update_world(work, build, digest=True):
    """In `work`: a 28 KiB application served as the catalogue's first build
    (with its SHA-256 when `digest`), the simulated device and a resource
    directory; yields the Bench on them."""
    bench_dir = world.drivers(build, "bench_update")
    image = world.intel_hex(world.firmware_image())
    hex_file = os.path.join(work, "bench.hex")
    with open(hex_file, "wb") as f:
        f.write(image)
    entry = {"description": "The current release.", "url": "{https}/firmware/bench.hex"}
    if digest:
        entry["sha256"] = hashlib.sha256(image).hexdigest()
    routes = {
        world.CATALOGUE_PATH: {"body": world.catalogue("Korvane 2.0", entry)},
        "/firmware/bench.hex": {"body_file": hex_file},
    }
    device = os.path.join(work, "device")
    os.mkdir(device)
    resources = world.resource_dir(os.path.join(work, "resources"))
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    with world.https_server(work, routes) as info, world.simulated_device(device):
        yield Bench(work, info, device, resources, bench_dir)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--build", default=os.path.join(world.ROOT, "build"))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        with update_world(work, args.build) as bench:
            bench.program()  # warm the page cache and the server
            bench.floor()
            ours, floor = [], []
            for _ in range(args.runs):
                ours.append(float(bench.program()[0][1]))
                floor.append(bench.floor())

    totals = [sum(parts) for parts in floor]
    print(f"{'one update, 28 KiB application':34} {'median s (low..high)':>24}")
    print(f"{'program, press to Success box':34} {world.spread(ours)}")
    print(f"{'curl -o + touch + avrdude':34} {world.spread(totals)}")
    print(f"{'  curl -o':34} {world.spread([p[0] for p in floor])}")
    print(f"{'  touch to bootloader port':34} {world.spread([p[1] for p in floor])}")
    print(f"{'  avrdude':34} {world.spread([p[2] for p in floor])}")
    overhead = statistics.median(ours) - statistics.median(totals)
    print(f"{'overhead (target <= 0.65)':34} {overhead:8.3f}")


if __name__ == "__main__":
    main()
