#!/usr/bin/env python3
"""Times the updater's download path against `curl -o` on one loopback HTTPS
server, and measures the download's peak memory.

    bench/download.py [--runs N] [--build DIR]

Prints the median wall time of each client for a 64 MiB body and their
ratio (target: at most 1.10), and the peak resident memory of the download
for a 1 MiB and a 64 MiB body (target: within 2 MiB of each other).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import world

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024


def start_server(workdir, routes):
    with open(os.path.join(workdir, "routes.json"), "w") as f:
        json.dump(routes, f)
    server = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "tests/fixtures/https_server.py"), workdir],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    info = json.loads(server.stdout.readline())
    return server, info


def run(cmd):
    """Wall seconds and peak resident KiB of one run of `cmd`."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"failed: {' '.join(cmd)}")
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    bench = os.path.join(world.drivers(args.build, "bench_download"), "bench_download")

    with tempfile.TemporaryDirectory() as work:
        sizes = {"small": 1 * MIB, "large": 64 * MIB}
        routes = {}
        for name, size in sizes.items():
            path = os.path.join(work, f"{name}.bin")
            with open(path, "wb") as f:
                f.write(os.urandom(size))
            routes[f"/{name}.hex"] = {"body_file": path}
        server, info = start_server(work, routes)
        try:
            base = f"https://127.0.0.1:{info['https']}"
            out = os.path.join(work, "out")
            os.mkdir(out)

            def updater(name):
                return run([bench, f"{base}/{name}.hex", info["ca"], out])

            def curl(name):
                return run(["curl", "-sS", "--cacert", info["ca"], "-o",
                            os.path.join(out, "curl.bin"), f"{base}/{name}.hex"])

            updater("large")  # warm the page cache and the server
            ours, theirs = [], []
            for _ in range(args.runs):
                ours.append(updater("large")[0])
                theirs.append(curl("large")[0])
            peak = {name: max(updater(name)[1] for _ in range(3)) for name in sizes}
        finally:
            server.stdin.close()
            server.wait()

    ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"{'64 MiB over loopback HTTPS':32} {'median s':>10}")
    print(f"{'updater download':32} {statistics.median(ours):10.3f}")
    print(f"{'curl -o':32} {statistics.median(theirs):10.3f}")
    print(f"{'ratio (target <= 1.10)':32} {ratio:10.3f}")
    print()
    print(f"{'peak resident memory':32} {'MiB':>10}")
    for name, size in sizes.items():
        print(f"{f'{size // MIB} MiB body':32} {peak[name] / 1024:10.1f}")
    growth = (peak["large"] - peak["small"]) / 1024
    print(f"{'difference (target <= 2)':32} {growth:10.1f}")


if __name__ == "__main__":
    main()
