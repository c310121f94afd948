#!/usr/bin/env python3
"""Runs many whole updates in one program against the simulated device and
shows whether its memory and open files stay flat (not for CI: a few
minutes).

    bench/soak.py [--count N] [--build DIR]

Prints, after update 1, update 10 and the last one: the peak resident memory
(VmHWM), the resident memory (VmRSS) and the open file descriptors, each
one's change from update 10 to the last (target: flat) and its highest value
from update 10 on, and the median update time.
"""
import argparse
import os
import statistics
import tempfile

import update
import world


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--build", default=os.path.join(world.ROOT, "build"))
    args = parser.parse_args()
    if args.count < 10:
        parser.error("--count must be at least 10")

    with tempfile.TemporaryDirectory() as work:
        with update.update_world(work, args.build, digest=False) as bench:
            lines = bench.program(args.count)

    rows = {int(n): (float(s), int(hwm), int(rss), int(fds)) for n, s, hwm, rss, fds in lines}
    if len(rows) != args.count:
        raise SystemExit(f"{len(rows)} of {args.count} updates reported")
    last = args.count
    print(f"{'after update':22} {1:>8} {10:>8} {last:>8} {'10 to last':>11} {'highest':>8}")
    for column, name in ((1, "VmHWM KiB"), (2, "VmRSS KiB"), (3, "open fds")):
        at = [rows[n][column] for n in (1, 10, last)]
        highest = max(rows[n][column] for n in range(10, last + 1))
        print(f"{name:22} {at[0]:8} {at[1]:8} {at[2]:8} {at[2] - at[1]:+11} {highest:8}")
    series = [rows[n][0] for n in sorted(rows)]
    print(f"{'update s, median':22} {statistics.median(series):8.3f} "
          f"({min(series):.3f}..{max(series):.3f})")


if __name__ == "__main__":
    main()
