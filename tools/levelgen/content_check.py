#!/usr/bin/env python3
"""Checks every shipped level and measures it; optionally writes docs/levels.md
and the difficulty plot docs/levels_curve.svg from the figures.

A level passes when check-level finds no fault, the solver's answers all replay
through the game, and the solver proves it winnable without boosters for every
seed (levels 1 to 10) or for at least half of the seeds (later levels).

usage: tools/levelgen/content_check.py [--dockside build/dockside] [--seeds 1..100]
                                       [--games 20] [--jobs N] [--docs]
"""

import argparse
import glob
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def level_files():
    files = [os.path.join(ROOT, "content", "tutorial", "level_001.json")]
    files += sorted(glob.glob(os.path.join(ROOT, "content", "levels", "*.json")))
    return files


def level_number(path):
    m = re.search(r"(\d+)\.json$", path)
    return int(m.group(1)) if m else 0


def features(path):
    with open(path) as f:
        root = json.load(f)
    seen = {"sizes": set(), "headings": set(), "hidden": 0, "nested": 0, "scaled": 0}

    def walk(node, depth):
        name = node.get("Name", "")
        seat = next((s for s in ("4", "6", "8") if s + "_Seat" in name), None)
        if seat:
            seen["sizes"].add(seat)
            r = node.get("Rotation", {})
            seen["headings"].add((round(r.get("y", 0), 2), round(r.get("w", 0), 2)))
            seen["hidden"] += node.get("TypeOfBoat", 0) == 1
            return
        if "Basement" in name or "Rail" in name:
            return
        if depth >= 2:
            seen["nested"] += 1
        s = node.get("Scale", {})
        if any(abs(s.get(k, 1) - 1) > 1e-6 for k in "xyz"):
            seen["scaled"] += 1
        for c in node.get("Children", []):
            walk(c, depth + 1)

    walk(root, 0)
    return seen, root.get("TemplateName", ""), root.get("Min", 0), root.get("Max", 0)


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def solve(dockside, path, seeds, games):
    out = run([dockside, "solve", path, "--seeds", seeds, "--json", "--games", str(games)])
    try:
        return json.loads(out.stdout)[0]
    except (json.JSONDecodeError, IndexError):
        return {"file": path, "error": out.stderr.strip() or "no figures"}


def svg_curve(rows, path):
    w, h, left, right, top, bottom = 900, 360, 50, 20, 30, 50
    n = len(rows)
    x = lambda i: left + (w - left - right) * (i / max(1, n - 1))
    y = lambda v: top + (h - top - bottom) * (1 - v)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'font-family="DejaVu Sans, sans-serif" font-size="11">' % (w, h),
             '<rect width="100%" height="100%" fill="#ffffff"/>',
             '<text x="%d" y="18" font-size="13">Difficulty curve: win rates without boosters, lower is harder '
             '(measured by tools/levelgen/content_check.py)</text>' % left]
    for v in (0, 0.25, 0.5, 0.75, 1.0):
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#dddddd"/>'
                     % (left, y(v), w - right, y(v)))
        parts.append('<text x="%d" y="%.1f" text-anchor="end">%d%%</text>'
                     % (left - 6, y(v) + 4, v * 100))
    for i, r in enumerate(rows):
        if r["level"] % 5 == 0 or i == 0:
            parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>'
                         % (x(i), h - bottom + 16, r["level"]))
    parts.append('<text x="%d" y="%d" text-anchor="middle">level</text>'
                 % ((w + left) // 2, h - 12))
    series = [("solver", "#2e7d32", "solved"), ("greedy", "#1565c0", "greedy"),
              ("random", "#ef6c00", "random")]
    for key, colour, _ in series:
        pts = " ".join("%.1f,%.1f" % (x(i), y(r[key])) for i, r in enumerate(rows))
        parts.append('<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>'
                     % (colour, pts))
    for k, (key, colour, label) in enumerate(
            [("solver", "#2e7d32", "seeds the solver wins"),
             ("greedy", "#1565c0", "greedy player"), ("random", "#ef6c00", "random player")]):
        lx = left + 10 + k * 200
        parts.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="3"/>'
                     % (lx, h - 30, lx + 24, h - 30, colour))
        parts.append('<text x="%d" y="%d">%s</text>' % (lx + 30, h - 26, label))
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def write_docs(rows, seeds, games):
    svg_curve(rows, os.path.join(ROOT, "docs", "levels_curve.svg"))
    lines = [
        "# Levels",
        "",
        "Level 1 is the tutorial map (`content/tutorial/level_001.json`, in the level",
        "file format); levels 2 on are `content/levels/level_NNN.json`. Levels 2 to 5",
        "were drawn by hand; 6 on come from `tools/levelgen/levelgen.py`, whose output",
        "is ordinary level files a designer may edit. `make content-check` checks every",
        "level and `make levels-doc` measures them again and rewrites this page and the",
        "plot from the figures.",
        "",
        "## How a level is measured",
        "",
        "`dockside solve` reads the board from the game itself (every boat's way-out",
        "cast, basements, rails, hidden boats' reveal casts, the ordinary docks) and, per",
        "seed, the queue the game draws. It searches the taps without boosters and replays",
        "every answer through the game; a disagreement is a fault. Every tap of an answer",
        "sends a boat away and every boat leaves once, so an answer is always one tap per",
        "boat: the solution length is the boat count. Beside it, two plain players play",
        "the same model: one taps any boat that would sail, the greedy one prefers a",
        "boat of the head passenger's colour when it can see one (%d games per seed)." % games,
        "",
        "Figures below: seeds %s. *Solved* is the share of seeds the solver proves" % seeds,
        "winnable; *dead ends* the states it met that lose whatever follows, summed over",
        "the seeds; *first* the taps open at the start.",
        "",
        "The solver's speed is a benchmark (`make bench`, `BM_SolveLevel/<level>`: one",
        "seed's whole solve with its replay, target under a second per level on one core;",
        "`BM_SearchLevel/<level>`: the search alone, in states per second).",
        "",
        "![difficulty curve](levels_curve.svg)",
        "",
        "| level | groups | boats | sizes | features | run | solution | solved | dead ends | first | greedy | random |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for r in rows:
        lines.append("| %d | %d | %d | %s | %s | [%d, %d) | %d | %d%% | %d | %d | %d%% | %d%% |" % (
            r["level"], r["groups"], r["boats"], r["sizes"], r["features"], r["min"], r["max"],
            r["length"], round(r["solver"] * 100), r["dead_ends"], r["first"],
            round(r["greedy"] * 100), round(r["random"] * 100)))
    with open(os.path.join(ROOT, "docs", "levels.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dockside", default=os.path.join(ROOT, "build", "dockside"))
    ap.add_argument("--seeds", default="1..100")
    ap.add_argument("--games", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--docs", action="store_true")
    args = ap.parse_args()

    files = level_files()
    faults = []
    check = run([args.dockside, "check-level", *files])
    for line in check.stdout.splitlines():
        # A warning does not make a file faulty (the last file, never played, has one).
        if ": warning: " in line:
            print(line)
        elif not line.endswith(": ok"):
            faults.append(line)
    if check.returncode not in (0, 1):
        faults.append("check-level: " + check.stderr.strip())

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        figures = list(pool.map(lambda p: solve(args.dockside, p, args.seeds, args.games), files))

    rows = []
    for path, fig in zip(files, figures):
        level = level_number(path)
        if "error" in fig:
            faults.append("%s: %s" % (path, fig["error"]))
            continue
        for s in fig.get("per_seed", []):
            if "fault" in s:
                faults.append("%s: seed %d: game and model disagree: %s" % (path, s["seed"], s["fault"]))
        need = fig["seeds"] if level <= 10 else (fig["seeds"] + 1) // 2
        if fig["winnable"] < need:
            faults.append("%s: winnable for %d of %d seeds, needs %d" % (
                path, fig["winnable"], fig["seeds"], need))
        seen, template, lo, hi = features(path)
        feats = []
        if fig["hidden"]:
            feats.append("hidden %d" % fig["hidden"])
        if fig["basements"]:
            feats.append("basement %d" % fig["basements"])
        if fig["rails"]:
            feats.append("rail %d" % fig["rails"])
        if seen["nested"]:
            feats.append("nested")
        if seen["scaled"]:
            feats.append("scaled")
        if len(seen["headings"]) > 1:
            feats.append("%d headings" % len(seen["headings"]))
        rows.append({
            "level": level, "groups": fig["groups"], "boats": fig["boats"],
            "sizes": "/".join(sorted(seen["sizes"])), "features": ", ".join(feats) or "-",
            "min": lo, "max": hi, "length": fig["solution_length"],
            "solver": fig["winnable"] / max(1, fig["seeds"]), "dead_ends": fig["dead_ends"],
            "first": fig["first_moves"], "greedy": fig["greedy_win"], "random": fig["random_win"],
        })
    rows.sort(key=lambda r: r["level"])
    if args.docs:
        write_docs(rows, args.seeds, args.games)
    for f in faults:
        print(f)
    print("content-check: %d levels, %d faults" % (len(files), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
