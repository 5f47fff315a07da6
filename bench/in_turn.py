#!/usr/bin/env python3
"""Times whole programs in turn: each round runs every program once, in the order
given, so that a change in the machine's load falls on all of them alike; then
prints each one's median and best wall time, its median against the first
program's, and the median of its round-by-round ratios to the first program
(each ratio taken within one round, under one load).

Usage: python3 bench/in_turn.py [--cpu N] [--rounds R] NAME=PATH ...

Each run is like bench/run's: a scratch folder, standard input from /dev/null,
under setsid (no controlling terminal), pinned with taskset when --cpu is given.
"""
import argparse
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cpu", help="the CPU list for taskset -c")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("programs", nargs="+", metavar="NAME=PATH")
    args = parser.parse_args()
    programs = [p.split("=", 1) for p in args.programs]
    pin = ["taskset", "-c", args.cpu] if args.cpu else []
    times = {name: [] for name, _ in programs}
    with tempfile.TemporaryDirectory() as scratch:
        for _ in range(args.rounds):
            for name, path in programs:
                with tempfile.TemporaryDirectory(dir=scratch) as folder:
                    start = time.perf_counter()
                    subprocess.run(["setsid", "-w", *pin, path], cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, check=True)
                    times[name].append(time.perf_counter() - start)
    base = times[programs[0][0]]
    first = statistics.median(base)
    print(f"{'program':<16} {'median':>9} {'best':>9} {'medians':>9} {'in rounds':>10}")
    for name, _ in programs:
        median = statistics.median(times[name])
        paired = statistics.median(t / b for t, b in zip(times[name], base))
        print(f"{name:<16} {median:9.4f} {min(times[name]):9.4f} {median / first:8.3f}x "
              f"{paired:9.3f}x")
    print(f"(ratios against {programs[0][0]}; {args.rounds} rounds, CPU {args.cpu or 'any'})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
