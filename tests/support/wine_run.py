#!/usr/bin/env python3
"""Runs a Windows program of the mingw build under Wine, as a test runs it:

    wine_run.py SDK_DIR WINE_DIR PROGRAM [ARG ...]

CMake's emulator for the mingw preset (cmake/mingw-toolchain.cmake). The
program runs in the build tree's own Wine prefix (WINE_DIR/prefix, made on
first use), with the SDK's DLLs found through WINEPATH and the QT_
variables of its environment handed on (Wine passes them only as WINEQT_).
Its temporary folder is on
Wine's Z: drive, so that a Linux fixture it starts (python3 reaches it as
Z:\\usr\\bin\\python3) can open the files the program names. The program's exit
status is this script's.
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from wine_prefix import BuildPrefix  # noqa: E402


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sdk, wine_dir, program, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    prefix = BuildPrefix(sdk, wine_dir)
    prefix.ensure()
    # ctest ends a test that overruns with SIGTERM (or SIGKILL); Wine's own
    # processes must go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(prefix.run_test(program, args))


if __name__ == "__main__":
    main()
