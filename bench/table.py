#!/usr/bin/env python3
"""Prints the benchmark table from Google Benchmark JSON files: one line per figure with what
was measured, our figure, the figure beside it, their ratio, the budget, and ok or MISS last.
Exits 1 when a figure is missing or its benchmark reported an error, 0 otherwise (a MISS too)."""

import json
import sys

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def fmt(v):
    """Four significant digits at most, never an exponent."""
    if abs(v) >= 1000:
        return f"{v:.0f}"
    return f"{v:.4g}"


def short_name(name):
    """BM_X/0/iterations:1/repeats:3/manual_time -> BM_X/0"""
    keep = [p for p in name.split("/") if not p.startswith(("iterations:", "repeats:", "manual_time", "real_time"))]
    return "/".join(keep)


def load(paths):
    runs, errors = {}, {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                name = short_name(b.get("run_name", b["name"]))
                if b.get("error_occurred"):
                    errors[name] = b.get("error_message", "error")
                elif b.get("aggregate_name", "median") == "median":
                    runs[name] = b
    return runs, errors


def main(paths):
    runs, errors = load(paths)
    lines, broken = [], False

    def ms(name):
        b = runs.get(name)
        return None if b is None else b["real_time"] * UNIT[b["time_unit"]]

    def counter(key):
        return lambda name: runs[name][key] if name in runs else None

    def row(what, ours, beside=None, get=ms, unit="ms", budget="", ratio_max=None, limit=None, beside_label="", extra=None):
        nonlocal broken
        names = [n for n in (ours, beside, extra) if n]
        bad = [n for n in names if n in errors or n not in runs]
        if bad:
            broken = True
            why = "; ".join(errors.get(n, "did not run") for n in bad)
            lines.append((what, "-", "-", "-", budget, "ERROR " + why))
            return
        mine = get(ours)
        other = get(beside) if beside else None
        ratio = mine / other if other else None
        ok = (ratio_max is None or ratio <= ratio_max) and (limit is None or mine <= limit)
        side = "-"
        if beside:
            side = f"{beside_label}{fmt(other)} {unit}"
            if extra:
                side += f", WAL {fmt(get(extra))} {unit}"
        lines.append((what, f"{fmt(mine)} {unit}", side, f"{ratio:.2f}" if ratio else "-", budget, "ok" if ok else "MISS"))

    row("durable post x1000 (engine vs SQLite, sync=FULL)", "BM_PostDurable_Ours", "BM_PostDurable_SqliteRollback",
        beside_label="rollback ", extra="BM_PostDurable_SqliteWal", budget="ratio to rollback <= 1.0", ratio_max=1.0)
    row("open + walk 100,000 rows in Start order", "BM_OpenWalk_Ours", "BM_OpenWalk_Sqlite",
        budget="ratio <= 1.0, < 300 ms", ratio_max=1.0, limit=300)
    row("partial-key search, primary index", "BM_KeySearch_Ours", "BM_KeySearch_Sqlite",
        get=lambda n: ms(n) * 1000 if n in runs else None, unit="us", budget="ratio <= 1.0", ratio_max=1.0)
    row("resident memory, 100,000 rows open", "BM_Resident_Ours", "BM_Resident_Sqlite",
        get=counter("resident_MiB"), unit="MiB", budget="<= 60 MB", limit=60 * 1e6 / 2**20)
    row("import 100,000 rows from CSV (ferngrove-table)", "BM_Import_Ours", "BM_Import_Sqlite",
        get=lambda n: ms(n) / 1000 if n in runs else None, unit="s", budget="ratio <= 2.0, < 3 s",
        ratio_max=2.0, limit=3.0)
    row("size on disk, 100,000 rows", "BM_Size_Ours", "BM_Size_Sqlite", get=counter("size_MB"), unit="MB",
        budget="ratio <= 2.0", ratio_max=2.0)
    row("ChartUpdate, 10,000 events", "BM_ChartUpdate", budget="<= 100 ms", limit=100)
    row("chart frame, 10,000 events, initial range", "BM_ChartPaint/0", budget="<= 8 ms", limit=8)
    row("chart frame, 10,000 events, fully zoomed out", "BM_ChartPaint/1", budget="<= 8 ms", limit=8)
    row("chart frame, 10,000 events, first after a zoom", "BM_ChartPaint/2", budget="<= 8 ms", limit=8)
    row("scheduling window opening, 10,000 events", "BM_SchemalOpen", budget="<= 300 ms", limit=300)
    row("program start to main window shown", "BM_Start_Ours", "BM_Start_Bare",
        beside_label="bare window ", budget="ratio <= 1.5", ratio_max=1.5)
    row("list report, 1,000 events, to PDF", "BM_ListReport", budget="<= 2000 ms", limit=2000)
    row("graph report, 30 events, to PDF", "BM_GraphReport", budget="<= 500 ms", limit=500)
    row("reading a 1 MB RTF document", "BM_RtfRead", budget="<= 100 ms", limit=100)

    header = ("what", "ours", "side by side", "ratio", "budget", "")
    widths = [max(len(r[i]) for r in lines + [header]) for i in range(5)]
    for r in [header] + lines:
        print(("  ".join(r[i].ljust(widths[i]) for i in range(5)) + "  " + r[5]).rstrip())
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
