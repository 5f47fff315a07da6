#!/usr/bin/env python3
# inturn.py CPU RUNS EXE...: runs the programs in turn (one run of each per
# round, RUNS rounds), pinned to CPU by taskset, in a scratch folder, stdin
# /dev/null, output discarded, under setsid; prints each program's median CPU
# time (user + system of the child, from wait4) and wall time, and the ratios
# of the medians to the last program's (the yardstick).
import os, subprocess, sys, tempfile, time, statistics
cpu, runs, exes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
cputimes = {e: [] for e in exes}
walls = {e: [] for e in exes}
with tempfile.TemporaryDirectory() as d:
    for _ in range(runs):
        for e in exes:
            t0 = time.perf_counter()
            p = subprocess.Popen(["setsid", "-w", "taskset", "-c", cpu, e], cwd=d,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            _, _, ru = os.wait4(p.pid, 0)
            walls[e].append(time.perf_counter() - t0)
            cputimes[e].append(ru.ru_utime + ru.ru_stime)
y = exes[-1]
cy, wy = statistics.median(cputimes[y]), statistics.median(walls[y])
for e in exes:
    c, w = statistics.median(cputimes[e]), statistics.median(walls[e])
    print(f"{e}: cpu median {c:.4f} s x{c / cy:.3f}, wall median {w:.4f} s x{w / wy:.3f} (of {os.path.basename(y)})")
