#!/usr/bin/env python3
"""Runs a command on a virtual X screen of its own, with Qt's xcb platform:

    on_xvfb.py WIDTHxHEIGHT COMMAND [ARG ...]

Xvfb picks a free display number itself; the command's exit status is this
script's, and the screen ends with it."""
import os
import subprocess
import sys


def main():
    size, command = sys.argv[1], sys.argv[2:]
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                             "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as number:
            display = number.readline().strip()
        if not display:
            sys.exit("Xvfb did not start")
        env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb")
        sys.exit(subprocess.run(command, env=env).returncode)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
