#!/usr/bin/env python3
"""Writes bench/RESULTS.md from one run of bench/run.

Arguments: the results file, the machine facts (tsv), the program figures
(tsv), numero_bench's JSON output (may be missing) and 1 to make this run the
new "before". The "before" section is kept as it was first written; its figures
ride along in a comment so that every later run can be set against them. The
targets table and the "after" section are written afresh on every run.
"""

import json
import os
import re
import sys

TARGET_RAVELO_S = 12.0
TARGET_TESSIK_S = 1.0
TARGET_SKELDA_RATIO = 1.10
TARGET_RSS_MB = 16.0
PROGRAMS = ["quenby", "lumbra", "skelda", "mordan", "tessik", "ravelo"]

# The restoring copy inside each timed operation, by the size of its receiver.
RESTORE = {
    "krat/11x11": "copy/11",
    "deleno/11by2": "copy/11",
    "modulo/22by11": "copy/22",
    "modulo/square": "copy/22",
}
for family in ("plus", "plus_signs", "minus", "minus_below_zero"):
    for size in ("11", "22"):
        RESTORE[f"{family}/{size}"] = f"copy/{size}"

HEADER = """# Performance figures

Written by `bench/run` (`make bench`) on the optimised release tree; do not edit by
hand. **Before** is the first measurement and stays as it was; **After** is the latest
run, set against it. `BENCH_BASELINE=1 make bench` makes a run the new before.

Programs run in a scratch folder without a controlling terminal (standard input
/dev/null, standard output to a file). Wall time is the median of the runs (one run
when the first took over 10 s); CPU time is user + system of that run; peak RSS is
the largest maximum resident set size of all runs. `skelda_loop` is skelda's trial
division alone (bench/skelda_loop.cpp). Library operations: CPU time per call,
median of 5 repetitions of Google Benchmark; every timed operation first restores
its receiver with a copy, and "net" takes the time of that copy (`copy/N`) off;
"spread" is the coefficient of variation over the repetitions.
The machine is shared: compare figures from one machine only, and look at the load.
"""


def read_tsv(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def read_programs(path):
    """Program rows by name (a missing program maps to None), and the
    instruction counts by name."""
    rows = {}
    counts = {}
    for row in read_tsv(path):
        if row[0] == "instructions":
            counts[row[1]] = {"count": int(row[2]), "status": int(row[3])}
        elif row[0] == "missing":
            rows[row[1]] = None
        else:
            _, name, runs, wall, cpu, rss, status, output = row
            rows[name] = {
                "runs": int(runs),
                "wall": float(wall),
                "cpu": float(cpu),
                "rss_kb": int(rss),
                "status": int(status),
                "output": output,
            }
    return rows, counts


def read_bench(path):
    """Median CPU time in ns of each benchmark, and its coefficient of
    variation over the repetitions, by name."""
    if not path or not os.path.exists(path):
        return {}, {}
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    times = {}
    spread = {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        kind = b.get("aggregate_name", "median")
        if kind == "median":
            times[name] = b["cpu_time"] * scale[b.get("time_unit", "ns")]
        elif kind == "cv":
            spread[name] = b["cpu_time"]
    return times, spread


def fmt_ns(ns):
    if ns is None:
        return "–"
    if ns < 1e4:
        return f"{ns:.1f} ns" if ns < 100 else f"{ns:.0f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns / 1e6:.2f} ms"


def fmt_change(before, after):
    if before is None or after is None or before <= 0:
        return "–"
    change = round((after / before - 1) * 100)
    return f"{change:+d}%" if change else "±0%"


def net_of_copy(times, name):
    restore = RESTORE.get(name)
    if restore is None or restore not in times:
        return None
    return max(times[name] - times[restore], 0.0)


def machine_table(machine):
    rows = [
        ("CPU", machine.get("cpu", "?")),
        ("cores", machine.get("cores", "?")),
        ("compiler", machine.get("compiler", "?")),
        ("release flags", f"`{machine.get('flags', '?')}`"),
        ("date", machine.get("date", "?")),
        ("commit", machine.get("commit", "?")),
        ("load average at start", machine.get("load", "?")),
    ]
    lines = ["| | |", "| --- | --- |"]
    lines += [f"| {k} | {v} |" for k, v in rows]
    return "\n".join(lines)


def program_table(programs, before=None):
    head = "| program | runs | wall (s) |"
    rule = "| --- | ---: | ---: |"
    if before is not None:
        head += " before (s) | change |"
        rule += " ---: | ---: |"
    head += " CPU (s) | peak RSS (MB) | exit | output (lines) |"
    rule += " ---: | ---: | ---: | --- |"
    lines = [head, rule]
    for name in PROGRAMS + ["skelda_loop"]:
        p = programs.get(name)
        if p is None:
            cells = [name, "not built"] + [""] * (head.count("|") - 3)
            lines.append(f"| {' | '.join(cells)} |")
            continue
        row = f"| {name} | {p['runs']} | {p['wall']:.3f} |"
        if before is not None:
            b = before.get(name)
            bw = b["wall"] if b else None
            row += f" {bw:.3f} | {fmt_change(bw, p['wall'])} |" if bw else " – | – |"
        row += f" {p['cpu']:.2f} | {p['rss_kb'] / 1024:.1f} | {p['status']} | {p['output']} |"
        lines.append(row)
    return "\n".join(lines)


def bench_table(times, spread, before=None):
    if not times:
        return "numero_bench was not run (not built)."
    head = "| operation | time | spread | net of the restoring copy |"
    rule = "| --- | ---: | ---: | ---: |"
    if before is not None:
        head += " before | change |"
        rule += " ---: | ---: |"
    lines = [head, rule]
    for name, ns in times.items():
        net = net_of_copy(times, name)
        cv = f"±{spread[name] * 100:.0f}%" if name in spread else ""
        row = f"| `{name}` | {fmt_ns(ns)} | {cv} | {fmt_ns(net) if net is not None else ''} |"
        if before is not None:
            b = before.get(name)
            row += f" {fmt_ns(b)} | {fmt_change(b, ns)} |"
        lines.append(row)
    return "\n".join(lines)


def instructions_table(counts, before=None):
    if not counts:
        return "Not counted (valgrind or square_steps missing)."
    head = "| program | instructions |"
    rule = "| --- | ---: |"
    if before is not None:
        head += " before | change |"
        rule += " ---: | ---: |"
    lines = [head + " exit |", rule + " ---: |"]
    for name, c in counts.items():
        row = f"| {name} | {c['count']:,} |"
        if before is not None:
            b = before.get(name)
            bc = b["count"] if b else None
            row += f" {bc:,} | {fmt_change(bc, c['count'])} |" if bc else " – | – |"
        lines.append(row + f" {c['status']} |")
    return "\n".join(lines)


def section(title, run, before=None):
    figures = json.dumps(run, sort_keys=True)
    parts = [
        f"## {title}",
        "",
        f"<!-- figures {figures} -->",
        "",
        machine_table(run["machine"]),
        "",
        "### Programs",
        "",
        program_table(run["programs"], before["programs"] if before else None),
        "",
        "### Library operations",
        "",
        bench_table(run["bench"], run.get("bench_spread", {}),
                    before["bench"] if before else None),
        "",
        "### Instructions of a fixed slice of ravelo (callgrind)",
        "",
        "`square_steps`: sixteen doubling steps t = t * t mod (2^80 + 13) from t = 5000,",
        "as ravelo's modular power takes them (bench/square_steps.cpp).",
        "",
        instructions_table(run.get("instructions", {}),
                           before.get("instructions", {}) if before else None),
        "",
    ]
    return "\n".join(parts)


def target_figures(run):
    """(ravelo s, tessik s, skelda ratio text, ratio, largest RSS MB and program)."""
    if run is None:
        return None
    p = run["programs"]
    rav = p.get("ravelo")
    tes = p.get("tessik")
    ske = p.get("skelda")
    loop = p.get("skelda_loop")
    ratio = ske["wall"] / loop["wall"] if ske and loop and loop["wall"] > 0 else None
    built = [(v["rss_kb"] / 1024, k) for k, v in p.items() if v and k in PROGRAMS]
    rss = max(built) if built else None
    return {
        "ravelo": rav["wall"] if rav else None,
        "tessik": tes["wall"] if tes else None,
        "skelda": ratio,
        "skelda_text": f"{ske['wall']:.3f} s / {loop['wall']:.3f} s" if ratio else "",
        "rss": rss,
    }


def targets_table(before, after):
    b = target_figures(before)
    a = target_figures(after)

    def secs(fig, key):
        return f"{fig[key]:.2f} s" if fig and fig[key] is not None else "–"

    def ratio(fig):
        if not fig or fig["skelda"] is None:
            return "–"
        return f"×{fig['skelda']:.3f} ({fig['skelda_text']})"

    def rss(fig):
        if not fig or fig["rss"] is None:
            return "–"
        return f"{fig['rss'][0]:.1f} MB ({fig['rss'][1]})"

    def met(fig, key, test):
        if not fig or fig[key] is None:
            return "–"
        value = fig[key][0] if key == "rss" else fig[key]
        return "yes" if test(value) else "**no**"

    latest = a or b
    rows = [
        ("`ravelo` full range, wall", f"≤ {TARGET_RAVELO_S:.0f} s", secs(b, "ravelo"),
         secs(a, "ravelo"), met(latest, "ravelo", lambda v: v <= TARGET_RAVELO_S)),
        ("`tessik` full run, wall", f"≤ {TARGET_TESSIK_S:.0f} s", secs(b, "tessik"),
         secs(a, "tessik"), met(latest, "tessik", lambda v: v <= TARGET_TESSIK_S)),
        ("`skelda` against its bare division loop, wall", f"≤ ×{TARGET_SKELDA_RATIO:.2f}",
         ratio(b), ratio(a), met(latest, "skelda", lambda v: v <= TARGET_SKELDA_RATIO)),
        ("largest peak RSS of the six programs", f"< {TARGET_RSS_MB:.0f} MB", rss(b), rss(a),
         met(latest, "rss", lambda v: v < TARGET_RSS_MB)),
    ]
    lines = ["## Targets", "", "| target | limit | before | after | met |",
             "| --- | --- | --- | --- | --- |"]
    lines += [f"| {' | '.join(r)} |" for r in rows]
    return "\n".join(lines) + "\n"


def parse_before(text):
    """The kept "before" section (verbatim) and its figures, or (None, None)."""
    m = re.search(r"^## Before.*?(?=^## After|\Z)", text, re.S | re.M)
    if not m:
        return None, None
    block = m.group(0).rstrip() + "\n"
    f = re.search(r"<!-- figures (\{.*?\}) -->", block, re.S)
    return block, json.loads(f.group(1)) if f else None


def main():
    results, machine_path, programs_path, bench_path, baseline = sys.argv[1:6]
    programs, counts = read_programs(programs_path)
    times, spread = read_bench(bench_path)
    run = {
        "machine": dict(row[:2] for row in read_tsv(machine_path)),
        "programs": programs,
        "instructions": counts,
        "bench": times,
        "bench_spread": spread,
    }
    old = ""
    if os.path.exists(results):
        with open(results, encoding="utf-8") as f:
            old = f.read()
    before_block, before = (None, None) if baseline == "1" else parse_before(old)
    if before is None:
        before_block = section("Before (baseline)", run)
        text = [HEADER, targets_table(run, None), before_block,
                "## After (latest run)\n\nNo run since the baseline.\n"]
    else:
        text = [HEADER, targets_table(before, run), before_block,
                section("After (latest run)", run, before)]
    with open(results, "w", encoding="utf-8") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
