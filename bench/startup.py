#!/usr/bin/env python3
"""Times the program's start-up against a bare Qt window of the same size,
colour and frame, in the same run and on the same Qt platform.

    bench/startup.py [--runs N] [--build DIR] [--baseline DIR] [--platforms offscreen,xcb]
                     [--scales 1,2]

Start-up runs from the process's start to the end of the first frame drawn
with the tiles (a catalogue of five entries from the loopback HTTPS server);
the bare window's, to the end of its first frame. Prints the medians (with
the lowest and highest run) of both and the ratio of the medians (target:
at most 1.5); for reference also the same bare window showing one line of
text (the font system's share) and the times to each process's exit. xcb
runs on a virtual screen (Xvfb). Each scale is a display scale
(QT_SCALE_FACTOR) at which all three run.

The runs take turns, one of each command a round (every other round in the
reverse order), and each ratio is also
given as the median of the rounds' own ratios, which holds when the
machine's speed drifts during the series. --baseline adds the program of
another build tree (an earlier commit's, say) to the same rounds.
"""
import argparse
import os
import subprocess
import tempfile
import time

import world


def drawn_s(cmd, env):
    """Seconds from the process's start to the frame it reports, and to its exit."""
    start = time.monotonic_ns()
    done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, text=True, timeout=120)
    ended = time.monotonic_ns()
    if done.returncode != 0:
        raise SystemExit(f"failed: {' '.join(cmd)}")
    return (int(done.stdout) - start) / 1e9, (ended - start) / 1e9


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--build", default=os.path.join(world.ROOT, "build"))
    parser.add_argument("--baseline", help="another build tree, whose program joins the rounds")
    parser.add_argument("--platforms", default="offscreen,xcb")
    parser.add_argument("--scales", default="1")
    args = parser.parse_args()
    bench = world.drivers(args.build, "bench_startup", "bench_bare_window")
    baseline = world.drivers(args.baseline, "bench_startup") if args.baseline else None

    with tempfile.TemporaryDirectory() as work:
        routes = {world.CATALOGUE_PATH: {
            "body": world.catalogue("Korvane 2.0", {
                "description": "The current release.", "url": "{https}/firmware/2.0.hex"}),
            "headers": {"Content-Type": "application/json"}}}
        resources = world.resource_dir(os.path.join(work, "resources"))
        with world.https_server(work, routes) as info:
            url = f"https://127.0.0.1:{info['https']}{world.CATALOGUE_PATH}"
            commands = {
                "program": [os.path.join(bench, "bench_startup"), url, info["ca"], resources],
                "bare": [os.path.join(bench, "bench_bare_window")],
                "text": [os.path.join(bench, "bench_bare_window"), "--text"],
            }
            if baseline:
                commands["baseline"] = [os.path.join(baseline, "bench_startup"), url,
                                        info["ca"], resources]
            for scale in args.scales.split(","):
                with world.platforms(args.platforms.split(","), scale) as found:
                    for name, env in found:
                        run(name if scale == "1" else f"{name}, scale {scale}", commands, env,
                            args.runs)


def run(label, commands, env, runs):
    for cmd in commands.values():  # warm the page cache and the server
        drawn_s(cmd, env)
    times = {key: [] for key in commands}
    for n in range(runs):  # interleaved, so that load changes hit all alike
        # Every other round backwards: what runs just before a command sways it.
        order = list(commands.items()) if n % 2 == 0 else list(commands.items())[::-1]
        for key, cmd in order:
            times[key].append(drawn_s(cmd, env))
    report(label, times)


def report(platform, times):
    drawn = {key: [d for d, _ in series] for key, series in times.items()}

    print(f"{platform + ': process start to':36} {'median s (low..high)':>24}")
    print(f"{'  program, frame with its tiles':36} {world.spread(drawn['program'])}")
    print(f"{'  bare window, first frame':36} {world.spread(drawn['bare'])}")
    print(f"{'  bare window with text, frame':36} {world.spread(drawn['text'])}")
    if "baseline" in drawn:
        print(f"{'  baseline program, frame':36} {world.spread(drawn['baseline'])}")
    print(f"{'  ratios: of medians, of rounds':36}")
    print(f"{'    program to bare window':36} {world.ratios(drawn, 'program', 'bare')}")
    print(f"{'    program to window with text':36} {world.ratios(drawn, 'program', 'text')}  (target <= 1.50)")
    if "baseline" in drawn:
        print(f"{'    baseline to window with text':36} {world.ratios(drawn, 'baseline', 'text')}")
        print(f"{'    program to baseline':36} {world.ratios(drawn, 'program', 'baseline')}")
    for key, label in (("program", "program"), ("bare", "bare window")):
        print(f"{'  ' + label + ', exited':36} {world.spread([e for _, e in times[key]])}")
    print()


if __name__ == "__main__":
    main()
