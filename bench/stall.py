#!/usr/bin/env python3
"""Measures how long the UI thread leaves events waiting while the update
worker downloads a large firmware file into the shown window.

    bench/stall.py [--runs N] [--mib M] [--build DIR] [--platforms offscreen,xcb]

Each run downloads an M MiB body (64 by default) from the loopback HTTPS
server while a probe event is posted to the UI thread every 2 ms. Prints,
per Qt platform, the median over the runs (lowest and highest run) of the
largest probe delay, its 99th and 99.9th percentiles, and the longest single
event that the UI thread handled with the CPU time it took, and the time
the UI thread was ready to run but waited for a CPU, in all and during the
largest delay, all in ms (target: no stall over 16 ms). The window's first frame comes before the download.
"""
import argparse
import os
import subprocess
import tempfile

import world

FIGURES = (("max_ms", "largest probe delay"), ("p99_ms", "99th percentile"),
           ("p999_ms", "99.9th percentile"), ("longest_event_ms", "longest event handled"),
           ("longest_event_cpu_ms", "  of it, UI thread's CPU time"),
           ("runqueue_wait_ms", "UI thread waiting for a CPU"),
           ("max_delay_wait_ms", "  of it, during the largest delay"))


def run(cmd, env):
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, text=True, timeout=120)
    if done.returncode != 0:
        raise SystemExit(f"failed: {' '.join(cmd)}")
    return {key: float(value) for key, value in (line.split() for line in done.stdout.splitlines())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--mib", type=int, default=64)
    parser.add_argument("--build", default=os.path.join(world.ROOT, "build"))
    parser.add_argument("--platforms", default="offscreen,xcb")
    args = parser.parse_args()
    driver = os.path.join(world.drivers(args.build, "bench_stall"), "bench_stall")

    with tempfile.TemporaryDirectory() as work:
        body = os.path.join(work, "large.bin")
        with open(body, "wb") as f:
            f.write(os.urandom(args.mib * 1024 * 1024))
        resources = os.path.join(work, "resources")
        os.mkdir(resources)
        routes = {"/large.hex": {"body_file": body}}
        with world.https_server(work, routes) as info, \
                world.platforms(args.platforms.split(",")) as found:
            cmd = [driver,
                   f"https://127.0.0.1:{info['https']}/large.hex", info["ca"], resources]
            for name, env in found:
                results = [run(cmd, env) for _ in range(args.runs)]
                print(f"{name}: {args.mib} MiB download, {int(results[0]['probes'])} probes"
                      f"{'ms, median (low..high)':>26}")
                for key, label in FIGURES:
                    print(f"  {label:30} {world.spread([r[key] for r in results])}")
                # A long delay with a short longest event is the machine's
                # load: the UI thread was ready but had no CPU.
                print("  each run: largest delay / of it waiting for a CPU / longest event")
                for r in results:
                    print(f"    {r['max_ms']:8.1f} {r['max_delay_wait_ms']:8.1f} "
                          f"{r['longest_event_ms']:8.1f}")
                print()


if __name__ == "__main__":
    main()
