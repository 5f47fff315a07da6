#!/usr/bin/env python3
"""Writes bench/RESULTS.md (to standard output) from the files of one run of
bench/run and those of the baseline: hyperfine's JSON and Markdown exports,
/usr/bin/time's peak memory, the counting builds' subtraction counts, Google
Benchmark's JSON and compare.py's comparison, callgrind's count. It computes no
statistics of its own: every time is a figure of the tool that measured it.

Arguments: the folder of this run, the folder of the baseline.
"""

import json
import os
import sys

RAVELO_S = 2.4
YARDSTICK_RATIO = 0.6
TESSIK_S = 0.15
TESSIK_RATIO = 0.75
COLUMNS_PER_SUBTRACTION = 11
SUBTRACTIONS = 268_896_180  # ravelo_counted's, fixed by the method and the standing clock
SKELDA_RATIO = 1.10
RSS_SLACK_KB = 256  # one run's peak memory varies by about 150 kB from run to run


def programs(folder):
    """The programs, as bench/run copied the build tree's list (programs.txt)
    into the run's folder; for an older run, the build tree's own."""
    here = os.path.dirname(os.path.abspath(__file__))
    for path in (os.path.join(folder, "programs.txt"),
                 os.path.join(here, "..", "build", "release", "programs.txt")):
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                return f.read().split()
    sys.exit(f"no programs.txt in {folder} nor in build/release: run `make bench`")


def read(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def best(folder, group):
    """hyperfine's shortest wall time in seconds of each command of a group: on
    a shared machine, the run least disturbed by the others."""
    text = read(folder, group + ".json")
    if text is None:
        return {}
    return {r["command"]: r["min"] for r in json.loads(text)["results"]}


def median(folder, group):
    """hyperfine's median wall time in seconds of each command of a group."""
    text = read(folder, group + ".json")
    if text is None:
        return {}
    return {r["command"]: r["median"] for r in json.loads(text)["results"]}


def table(folder, name):
    """A two-column tsv file as a dict."""
    text = read(folder, name) or ""
    rows = [line.split("\t", 1) for line in text.splitlines() if "\t" in line]
    return {k: v for k, v in rows}


def counts(folder):
    """Subtractions and columns of the counting runs, by program."""
    out = {}
    for name, line in table(folder, "counts.tsv").items():
        words = line.split()
        out[name] = {words[k]: int(words[k + 1]) for k in range(0, len(words) - 1, 2)}
    return out


def bench_median(folder, name):
    """Google Benchmark's median CPU time of one benchmark, in ns."""
    text = read(folder, "numero_bench.json")
    if text is None:
        return None
    for b in json.loads(text)["benchmarks"]:
        if b.get("run_name") == name and b.get("aggregate_name") == "median":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
            return b["cpu_time"] * scale
    return None


def fmt(value, unit="s", digits=3):
    return "—" if value is None else f"{value:.{digits}f} {unit}".rstrip()


def times(value):
    return "—" if value is None else f"×{value:.2f}"


def verdict(ok):
    return "—" if ok is None else ("yes" if ok else "**no**")


def targets(now, before):
    t_now, t_before = {}, {}
    for group in ("programs", "ravelo", "yardstick"):
        t_now.update(best(now, group))
        t_before.update(best(before, group))
    rows = []

    def limit_row(label, limit, value, base, unit="s"):
        ok = None if value is None else value <= limit
        rows.append(f"| {label} | ≤ {limit} {unit} | {fmt(base)} | {fmt(value)} | {verdict(ok)} |")

    def ratio(times, a, b):
        return times[a] / times[b] if a in times and b in times else None

    limit_row("`ravelo` full range, wall (best run)", RAVELO_S, t_now.get("ravelo"), t_before.get("ravelo"))
    r = ratio(t_now, "ravelo_counted", "ravelo_array")
    rb = ratio(t_before, "ravelo_counted", "ravelo_array")
    rows.append(f"| ravelo on lists against the contiguous-array yardstick | ≤ ×{YARDSTICK_RATIO} | "
                f"{times(rb)} | {times(r)} "
                f"({fmt(t_now.get('ravelo_counted'))} / {fmt(t_now.get('ravelo_array'))}) | "
                f"{verdict(None if r is None else r <= YARDSTICK_RATIO)} |")
    limit_row("`tessik` full run, wall (best run)", TESSIK_S, t_now.get("tessik"), t_before.get("tessik"))
    m_now, m_before = median(now, "tessik_pair"), median(before, "tessik_pair")
    r = ratio(m_now, "tessik", "tessik_array")
    rb = ratio(m_before, "tessik", "tessik_array")
    rows.append(f"| tessik against its contiguous-array yardstick (medians) | ≤ ×{TESSIK_RATIO} | "
                f"{times(rb)} | {times(r)} "
                f"({fmt(m_now.get('tessik'))} / {fmt(m_now.get('tessik_array'))}) | "
                f"{verdict(None if r is None else r <= TESSIK_RATIO)} |")
    c_now, c_before = counts(now).get("ravelo_counted", {}), counts(before).get("ravelo_counted", {})

    def per_sub(c):
        return c["columns"] / c["subtractions"] if "columns" in c and c.get("subtractions") else None

    p, pb = per_sub(c_now), per_sub(c_before)
    rows.append(f"| digit columns per subtraction (ravelo_counted) | ≤ {COLUMNS_PER_SUBTRACTION} | "
                f"{fmt(pb, '', 2)} | {fmt(p, '', 2)} | "
                f"{verdict(None if p is None else p <= COLUMNS_PER_SUBTRACTION)} |")
    n, nb = c_now.get("subtractions"), c_before.get("subtractions")
    rows.append(f"| full subtractions (ravelo_counted) | {SUBTRACTIONS:,} | "
                f"{'—' if nb is None else f'{nb:,}'} | {'—' if n is None else f'{n:,}'} | "
                f"{verdict(None if n is None else n == SUBTRACTIONS)} |")
    s = ratio(t_now, "skelda", "skelda_loop")
    sb = ratio(t_before, "skelda", "skelda_loop")
    rows.append(f"| `skelda` against its bare division loop | ≤ ×{SKELDA_RATIO} | {times(sb)} | "
                f"{times(s)} | {verdict(None if s is None else s <= SKELDA_RATIO)} |")
    rss_now, rss_before = table(now, "rss.tsv"), table(before, "rss.tsv")
    common = [p for p in programs(now) if p in rss_now and p in rss_before]
    grown = [p for p in common if int(rss_now[p]) > int(rss_before[p]) + RSS_SLACK_KB]
    rows.append(f"| peak RSS of the six programs | unchanged (within {RSS_SLACK_KB} kB) | see below | "
                f"{'grown: ' + ', '.join(grown) if grown else 'unchanged'} | "
                f"{verdict(None if not common else not grown)} |")
    return "\n".join(["| target | limit | before | after | met |", "| --- | --- | --- | --- | --- |"] + rows)


def rss_table(now, before):
    a, b = table(now, "rss.tsv"), table(before, "rss.tsv")
    rows = ["| program | before (kB) | after (kB) |", "| --- | ---: | ---: |"]
    for name in a:
        rows.append(f"| {name} | {b.get(name, '—')} | {a[name]} |")
    return "\n".join(rows)


def count_table(now, before):
    a, b = counts(now), counts(before)
    rows = ["| run | subtractions before | after | digit columns before | after |",
            "| --- | ---: | ---: | ---: | ---: |"]
    for name in sorted(set(a) | set(b)):
        x, y = b.get(name, {}), a.get(name, {})

        def n(d, key):
            return f"{d[key]:,}" if key in d else "—"

        rows.append(f"| {name} | {n(x, 'subtractions')} | {n(y, 'subtractions')} | "
                    f"{n(x, 'columns')} | {n(y, 'columns')} |")
    return "\n".join(rows)


def floor(now):
    times = best(now, "yardstick")
    cols = counts(now)
    lines = []
    for name, label in (("ravelo_counted", "lists (the library), best run"),
                        ("ravelo_array", "contiguous arrays, best run")):
        if name in times and "columns" in cols.get(name, {}):
            per_sub = times[name] / cols[name]["subtractions"] * 1e9
            per_col = times[name] / cols[name]["columns"] * 1e9
            lines.append(f"| ravelo, {label} | {per_sub:.1f} ns | {per_col:.2f} ns |")
    for name, label in (("columns/contiguous", "bare column, contiguous digits"),
                        ("columns/addressed", "bare column, digits behind their addresses")):
        t = bench_median(now, name)
        if t is not None:
            lines.append(f"| {label} (numero_bench `{name}`, 21 columns) | {t:.1f} ns | {t / 21:.2f} ns |")
    head = ["| where | per subtraction | per digit column |", "| --- | ---: | ---: |"]
    return "\n".join(head + lines)


def section(folder, title):
    parts = [f"## {title}", "", read(folder, "machine.md") or "(no machine facts)", ""]
    for group, caption in (("programs", "Programs (hyperfine)"), ("ravelo", "ravelo (hyperfine)"),
                           ("yardstick", "ravelo with a standing clock: lists and the yardstick (hyperfine)"),
                           ("tessik_pair", "tessik and its yardstick (hyperfine)")):
        md = read(folder, group + ".md")
        if md:
            parts += [f"### {caption}", "", md.strip(), ""]
    steps = read(folder, "square_steps.txt")
    if steps and steps.strip():
        parts += ["### Instructions of a fixed slice of ravelo (callgrind)", "",
                  f"`square_steps`: {int(steps):,} instructions.", ""]
    return "\n".join(parts)


HEADER = """# Performance figures

Written by `bench/run` (`make bench`) from the tools' own exports; do not edit by
hand. **Before** is the baseline kept in `bench/baseline/` (`BENCH_BASELINE=1 make
bench` makes a run the new one); **After** is the latest run, whose exports stay
in `bench/latest/`. Whole programs are
timed by hyperfine (tables: its Markdown export, mean ± σ; targets: the best run),
each in a scratch folder with standard input from /dev/null and no controlling
terminal; `skelda_loop` is skelda's trial division alone (bench/skelda_loop.cpp).
Peak memory is /usr/bin/time's maximum resident set size of one run. The
library's hot operations are Google Benchmark's (5 repetitions), set against the
baseline by its compare.py. `ravelo_counted` is ravelo with a standing clock
(bench/standing_clock.cpp) on a library that counts its subtractions;
`ravelo_array` is the same search, same bases and same count on contiguous
digit arrays (bench/ravelo_array.cpp), the yardstick; `tessik_array` is
tessik's listing by the same method on contiguous arrays (bench/tessik_array.cpp),
tessik's yardstick, timed beside it and compared by hyperfine's medians. The
machine is shared: compare figures of one machine, and look at the load.
"""

FLOOR = """## The remaining floor

A division pass takes the receiver's digit addresses and the divisor's digit
values once, and the runs of the divisor's non-zero digits. A subtraction then
visits those runs and the columns their borrows reach: a column where the
divisor's digit is 0 and no borrow comes in changes nothing, so it is skipped.
ravelo's shifted divisors, (2^80 + c) * 256^k, are two runs of one digit each.
The pass runs its subtractions in a loop of their own until the receiver
changes shape (its top digit trimmed, or below zero). In radix 256 it holds a
step's columns in windows, adjacent digits of the receiver in one machine word
that one machine subtraction takes, the borrow running through them as through
the columns one by one: for a divisor of one run, the columns from the run's
lowest to the receiver's top (at most three, all of tessik's); for two runs of
one digit each, the low run's column with the one above it, and the high run's
column with the top, a borrow out of the low window rippling through memory to
the high run. Every subtraction still stores each digit of its windows into
its block, but loads nothing that the one before it stored, and tests the top
digit in its register. What is left per subtraction in ravelo is two machine
subtractions, four byte stores, the test of the low window's borrow and of the
top, and the loop. Other shapes, and other radices, take the columns one by
one with the digits at each run's column and the column above it held. The
quotient counts its units in a machine word, added to its blocks in one sum
when the pass ends. The subtraction count is fixed by the method (one full subtraction per unit of the
quotient). tessik's subtractions are now about a fifth of its time; the rest
is the operations around them on numbers of one to three digits (copies,
trims, sums, comparisons, a pass's setting up) and the heap: every digit and
list node is a block of its own, allocated and released where the method says.
"""


def main():
    now, before = sys.argv[1], sys.argv[2]
    parts = [HEADER, "## Targets", "", targets(now, before), "",
             "## Subtractions of one ravelo run (standing clock)", "", count_table(now, before), "",
             "Counted by the counting builds. The digit columns are those a subtraction takes:",
             "for the yardstick every digit of the shifted divisor; for the library, which skips",
             "the columns where the divisor's digit is 0 and no borrow comes in, the columns of",
             "the divisor's runs of non-zero digits (a borrow's ripple past a run is not counted,",
             "as the ripple past the divisor's top never was).", "",
             "## Cost per subtraction and per digit column (after)", "", floor(now), "",
             FLOOR, "## Peak memory (/usr/bin/time, kB)", "", rss_table(now, before), ""]
    compare = read(now, "compare.txt")
    if compare:
        parts += ["## Library operations: before → after (Google Benchmark compare.py)", "",
                  "```", compare.strip(), "```", ""]
    browser = read(now, "web.md")  # web/tests/run-page-tests --bench
    if browser:
        parts += [browser.strip(), ""]
    parts += [section(now, "After (latest run)"), section(before, "Before (baseline)")]
    # Figures measured by hand, each change's in a file of its own beside this script.
    for name in ("small_block_heap.md", "held-windows.md"):
        kept = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
        with open(kept, encoding="utf-8") as f:
            parts += [f.read().strip(), ""]
    sys.stdout.write("\n".join(parts).rstrip() + "\n")


if __name__ == "__main__":
    main()
