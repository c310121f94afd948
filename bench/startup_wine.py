#!/usr/bin/env python3
"""The start-up of the Windows program under Wine, against a bare Windows
window with one line of text built the same way (bench/startup.py's twin).

    bench/startup_wine.py [--runs N] [--build DIR]

DIR is the mingw build tree (default build-mingw), whose bench_startup.exe
and bench_bare_window.exe are built here; they run in its Wine prefix on a
1920x1080 virtual X screen with Qt's windows platform, at scale 1. A
driver's clock is Windows' own, so each run is timed on this side: from the
start of the `wine` process to the line that the driver prints once its
first frame (the program's: with its tiles) is drawn. Both include Wine's
own start of a process. Prints the medians (lowest..highest) and the ratios
of the medians and of the rounds, as bench/startup.py does.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

import world

sys.path.insert(0, os.path.join(world.ROOT, "tests", "fixtures"))
from wine_prefix import BuildPrefix, WinePrefix  # noqa: E402


def sdk_dir(build):
    """The SDK the mingw build unpacked, under its checksum."""
    found = glob.glob(os.path.join(build, "mingw-sdk", "*", "mingw-sdk"))
    if len(found) != 1:
        raise SystemExit(f"{build} is no mingw build tree (no unpacked SDK)")
    return found[0]


def drawn_s(cmd, env):
    """Seconds from the start of `wine` to the driver's line."""
    start = time.monotonic_ns()
    process = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    line = process.stdout.readline()
    drawn = time.monotonic_ns()
    process.stdout.close()
    if process.wait(timeout=120) != 0 or not line.strip():
        raise SystemExit(f"failed: {' '.join(cmd)}")
    return (drawn - start) / 1e9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--build", default=os.path.join(world.ROOT, "build-mingw"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    world.drivers(build, "bench_startup", "bench_bare_window")
    bench = build  # Qt's project setup puts a Windows build's programs at its top
    prefix = BuildPrefix(sdk_dir(build), os.path.join(build, "wine"))
    prefix.ensure()
    prefix.restart_server()  # a session on this screen

    with tempfile.TemporaryDirectory() as work, world.xvfb() as display:
        resources = os.path.join(work, "resources")
        os.makedirs(resources)
        shutil.copy(os.path.join(world.ROOT, "resources", "logo.png"), resources)
        routes = {world.CATALOGUE_PATH: {
            "body": world.catalogue("Korvane 2.0", {
                "description": "The current release.", "url": "{https}/firmware/2.0.hex"}),
            "headers": {"Content-Type": "application/json"}}}
        with world.https_server(work, routes) as info:
            url = f"https://127.0.0.1:{info['https']}{world.CATALOGUE_PATH}"
            env = dict(prefix.env, DISPLAY=display)
            env.pop("QT_QPA_PLATFORM", None)
            wine = prefix.wine.wine
            commands = {
                "program": [wine, os.path.join(bench, "bench_startup.exe"), url,
                            WinePrefix.windows_path(info["ca"]),
                            WinePrefix.windows_path(resources)],
                "bare": [wine, os.path.join(bench, "bench_bare_window.exe")],
                "text": [wine, os.path.join(bench, "bench_bare_window.exe"), "--text"],
            }
            # The session's own processes start with its first program.
            subprocess.run(commands["bare"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            for cmd in commands.values():  # warm the page cache and the server
                drawn_s(cmd, env)
            times = {key: [] for key in commands}
            for n in range(args.runs):
                order = list(commands.items()) if n % 2 == 0 else list(commands.items())[::-1]
                for key, cmd in order:
                    times[key].append(drawn_s(cmd, env))
    prefix.restart_server()

    print(f"{'windows under Wine: wine start to':36} {'median s (low..high)':>24}")
    print(f"{'  program, frame with its tiles':36} {world.spread(times['program'])}")
    print(f"{'  bare window, first frame':36} {world.spread(times['bare'])}")
    print(f"{'  bare window with text, frame':36} {world.spread(times['text'])}")
    print(f"{'  ratios: of medians, of rounds':36}")
    print(f"{'    program to bare window':36} {world.ratios(times, 'program', 'bare')}")
    print(f"{'    program to window with text':36} {world.ratios(times, 'program', 'text')}  (target <= 1.50)")


if __name__ == "__main__":
    main()
