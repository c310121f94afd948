#!/usr/bin/env python3
"""What the libraries that the program links cost before its main() runs.

    bench/libraries.py [--runs N]

Builds an empty C program (it prints the monotonic clock and ends) linked
against each set of libraries below, as the program links them, and runs
the builds in turn, one of each a round. Prints, per set, the median time
from the process's start to main() (lowest and highest run in brackets),
its page faults and how many shared objects the loader maps. The floor of
the start-up benchmark links Qt Widgets; the program adds Qt SerialPort,
libcurl, which brings OpenSSL and the rest of its own dependencies, and, on
Linux, Qt Network, which brings libproxy.
Needs a C compiler and pkg-config (scripts/setup installs both).
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time


SETS = {  # name: pkg-config modules
    "no library": [],
    "OpenSSL": ["openssl"],
    "libcurl": ["libcurl"],
    "Qt Widgets (the floor)": ["Qt6Widgets"],
    "Qt Widgets, SerialPort": ["Qt6Widgets", "Qt6SerialPort"],
    "Qt Widgets, SerialPort, OpenSSL": ["Qt6Widgets", "Qt6SerialPort", "openssl"],
    "Qt Widgets, SerialPort, libcurl": ["Qt6Widgets", "Qt6SerialPort", "libcurl"],
    "Qt Widgets, SerialPort, libcurl, Network (the program)":
        ["Qt6Widgets", "Qt6SerialPort", "libcurl", "Qt6Network"],
}

PROGRAM = """#include <stdio.h>
#include <time.h>
int main(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    printf("%lld\\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    return 0;
}
"""


def build(work, name, modules):
    source = os.path.join(work, "main.c")
    exe = os.path.join(work, f"set{len(os.listdir(work))}")
    libs = subprocess.run(["pkg-config", "--libs", *modules], check=True, capture_output=True,
                          text=True).stdout.split() if modules else []
    # Linked even though main() calls none of them, as the program's libraries are.
    subprocess.run(["cc", "-O2", source, "-o", exe, "-Wl,--no-as-needed", *libs], check=True)
    objects = subprocess.run(["ldd", exe], capture_output=True, text=True).stdout
    return exe, sum(1 for line in objects.splitlines() if "=>" in line or "ld-linux" in line)


def to_main(exe):
    """Milliseconds from the process's start to its main(), and its page faults."""
    start = time.monotonic_ns()
    child = subprocess.Popen([exe], stdout=subprocess.PIPE, text=True)
    printed = child.stdout.read()
    _, _, usage = os.wait4(child.pid, 0)
    return (int(printed) - start) / 1e6, usage.ru_minflt


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "main.c"), "w", encoding="utf-8") as out:
            out.write(PROGRAM)
        builds = {name: build(work, name, modules) for name, modules in SETS.items()}
        times = {name: [] for name in SETS}
        for round_ in range(args.runs + 1):  # the first round warms the page cache
            for name, (exe, _) in builds.items():
                if round_:
                    times[name].append(to_main(exe))
    print(f"{'libraries linked':48} {'to main() ms (low..high)':>26} {'faults':>7} {'objects':>7}")
    for name, series in times.items():
        ms = [t for t, _ in series]
        spread = f"{statistics.median(ms):8.1f} ({min(ms):.1f}..{max(ms):.1f})"
        faults = statistics.median(f for _, f in series)
        print(f"{name:48} {spread:>26} {faults:7.0f} {builds[name][1]:7d}")


if __name__ == "__main__":
    main()
