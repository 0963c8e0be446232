#!/usr/bin/env python3
"""Writes the tutorial map and the generated level files.

The levels are drawn from a seeded layout recipe per level (columns of boats
facing the docks or the bottom edge, a row of boats facing the sides, basements,
a rail, hidden boats, nested containers with scale), and every candidate is
measured with `dockside solve`: a level is kept when the solver proves it for
the seeds it must win and its greedy-player win rate is nearest the curve's
target for that level. The output is ordinary level files; edit them by hand
freely, and run `make levels-doc` to measure them again.

usage: tools/levelgen/levelgen.py [--dockside build/dockside] [--first 6] [--last 65]
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, "content", "levels")
TUTORIAL = os.path.join(ROOT, "content", "tutorial", "level_001.json")

# Headings as quaternions (a boat sails out along its local +z).
UP = {"x": 0, "y": 1.0, "z": 0, "w": 0.0}          # towards the docks
DOWN = {"x": 0, "y": 0.0, "z": 0, "w": 1.0}        # towards the bottom edge
LEFT = {"x": 0, "y": 0.707107, "z": 0, "w": 0.707107}    # towards world +x
RIGHT = {"x": 0, "y": -0.707107, "z": 0, "w": 0.707107}  # towards world -x
IDENTITY = {"x": 0, "y": 0.0, "z": 0, "w": 1.0}

LENGTH = {4: 2.0, 6: 2.8, 8: 3.6}
GAP = 0.35
COLUMN_X = [-5.075 + 1.45 * c for c in range(8)]
TOP_FREE = -5.9     # first boat edge of a column when no rail runs above
TOP_RAIL = -2.5     # ... below a rail
BOTTOM_FREE = 8.6   # last boat edge of a column with nothing below
BOTTOM_ROW = 6.9    # ... above the bottom row
ROW_Z = 7.85
ROW_X = (-6.2, 6.2)
BASEMENT_Z = 7.7    # its boats come out 2.8 ahead of it
BASEMENT_TOP = 2.9  # column boats above a basement end here
RAIL = {"x": 4.6, "z": -4.5}
RAIL_SPACING = 2.6


def vec(x, y, z):
    return {"x": round(x, 3), "y": round(y, 3), "z": round(z, 3)}


def container(name, children, scale=1.0, template="Template_1", lo=1, hi=4, pos=(0, 0, 0)):
    return {
        "Name": name,
        "Position": vec(*pos),
        "Rotation": dict(IDENTITY),
        "Scale": vec(scale, scale, scale),
        "Components": [],
        "Children": children,
        "TemplateName": template,
        "Min": lo,
        "Max": hi,
    }


def boat(name, x, z, heading, group, hidden=False):
    return {
        "Name": name,
        "Position": vec(x, 0, z),
        "Rotation": dict(heading),
        "TypeOfBoat": 1 if hidden else 0,
        "Group": group,
    }


class Recipe:
    """What one level is made of, growing with the level number."""

    def __init__(self, level, rng, ease=0, long_runs=False):
        self.level = level
        t = min(1.0, (level - 2) / 60.0)
        relief = level % 5 == 1 and level > 6
        peak = level % 5 == 0
        self.groups = min(9, 2 + int(round(t * 7.2)) + (1 if peak else 0) - (1 if relief else 0))
        self.groups = max(2, self.groups - (ease if self.groups < 5 else ease // 2))
        self.columns = min(8, 4 + int(t * 5) + (1 if peak else 0) - (1 if relief else 0))
        self.depth = max(1, 2 + int(t * 2.5) + (1 if peak else 0) - (1 if relief else 0) - ease)
        self.sizes = [4, 4, 6] if level < 8 else [4, 6, 6, 8] if level < 20 else [4, 6, 8, 8]
        self.hidden = 0.0 if level < 8 else 0.12 + 0.2 * t
        self.basements = 0 if level < 12 else rng.choice([0, 1, 1, 2]) if level > 30 else rng.choice([0, 1])
        self.rail = level >= 16 and rng.random() < 0.35 + 0.3 * t
        self.row = level >= 6 and rng.random() < 0.6
        self.down = 0.0 if level < 7 else 0.15 + 0.2 * t
        self.run_lo = rng.choice([1, 2, 2, 3]) if level > 10 else rng.choice([2, 3])
        self.run_hi = self.run_lo + rng.choice([2, 3, 4]) - (1 if peak else 0)
        self.run_hi = max(self.run_lo + 1, self.run_hi)
        if self.groups >= 5:
            # Many colours through four docks: every run exactly as long as a
            # small boat, so a boat of the head's colour fills within one run (a
            # large one within two) and makes room again.
            self.sizes = [4, 4, 4, 8] if self.groups < 8 else [4, 4, 4, 4, 8]
            # Runs longer than a boat only make the next boat of that colour
            # wait its turn (runs shorter would leave a boat docked half full).
            self.run_lo = 4
            self.run_hi = rng.choice([6, 7, 9]) if long_runs else 5
        self.template = "Template_2" if rng.random() < 0.3 else "Template_1"
        self.nest = level >= 9


def build_level(level, rng, ease=0, long_runs=False):
    r = Recipe(level, rng, ease, long_runs)
    groups = ["Group_%d" % (g + 1) for g in range(r.groups)]
    boats = []        # (node, container key)
    counter = {4: 0, 6: 0, 8: 0}

    def name(seats, tag=""):
        counter[seats] += 1
        return "Boat_%d_Seat_%s%d" % (seats, tag, counter[seats])

    columns = sorted(rng.sample(range(8), r.columns))
    basement_cols = []
    if r.basements:
        ends = [c for c in columns if c in (0, 1, 6, 7)]
        rng.shuffle(ends)
        basement_cols = ends[: r.basements]
    row_cols = [c for c in range(8) if c not in basement_cols]
    has_row = r.row and not basement_cols
    top = TOP_RAIL if r.rail else TOP_FREE

    blocks = {}      # container key -> list of nodes
    extra = []       # basement and rail nodes, after their boats

    for c in columns:
        x = COLUMN_X[c]
        bottom = BASEMENT_TOP if c in basement_cols else BOTTOM_ROW if has_row else BOTTOM_FREE
        z = top
        placed = 0
        key = "Column_%d" % (c + 1)
        while placed < r.depth:
            seats = rng.choice(r.sizes)
            length = LENGTH[seats]
            if z + length > bottom:
                break
            heading = UP
            if c not in basement_cols and rng.random() < r.down:
                heading = DOWN
            hidden = placed > 0 and rng.random() < r.hidden
            node = boat(name(seats), x, z + length / 2, heading, None, hidden)
            blocks.setdefault(key, []).append(node)
            boats.append(node)
            z += length + GAP
            placed += 1
        if c in basement_cols:
            inside = []
            for k in range(rng.choice([2, 3, 3, 4])):
                seats = rng.choice(r.sizes)
                node = boat(name(seats, "B"), x, BASEMENT_Z, UP, None)
                blocks.setdefault(key, []).append(node)
                boats.append(node)
                inside.append(node["Name"])
            blocks[key].append({"Name": "Basement_%d" % (len(extra) + 1),
                                "Position": vec(x, 0, BASEMENT_Z),
                                "Rotation": dict(UP), "BoatName": inside})
            extra.append(None)

    if has_row:
        x = ROW_X[0]
        heading_left = rng.random() < 0.5
        while True:
            seats = rng.choice([4, 4, 6])
            length = LENGTH[seats]
            if x + length > ROW_X[1]:
                break
            if rng.random() < 0.7:
                heading = LEFT if rng.random() < (0.8 if heading_left else 0.2) else RIGHT
                node = boat(name(seats), x + length / 2, ROW_Z, heading, None)
                blocks.setdefault("Bottom_Row", []).append(node)
                boats.append(node)
            x += length + GAP

    if r.rail:
        on_rail = []
        for k in range(rng.choice([2, 3, 3])):
            seats = rng.choice([4, 4, 6])
            node = boat(name(seats, "R"), RAIL["x"], RAIL["z"], UP, None)
            blocks.setdefault("Belt_Boats", []).append(node)
            boats.append(node)
            on_rail.append(node["Name"])
        blocks["Belt_Boats"].append({"Name": "Rail_1", "Position": vec(RAIL["x"], 0, RAIL["z"]),
                                     "Rotation": dict(IDENTITY), "BoatName": on_rail})

    if len(boats) < r.groups:
        return None
    # Every group gets at least one boat; the rest are spread at random.
    order = list(range(len(boats)))
    rng.shuffle(order)
    for i, b in enumerate(order):
        boats[b]["Group"] = groups[i] if i < len(groups) else rng.choice(groups)

    children = []
    keys = list(blocks)
    for i, key in enumerate(keys):
        nodes = blocks[key]
        if r.nest and rng.random() < 0.5 and len(nodes) > 1:
            # A block inside the column: the boats in it are drawn a little smaller.
            inner = container(key + "_Inner", nodes[: len(nodes) // 2 + 1],
                              scale=rng.choice([0.9, 0.95]), template=r.template,
                              lo=r.run_lo, hi=r.run_hi, pos=(0.1, 0, 0.2))
            children.append(container(key, [inner] + nodes[len(nodes) // 2 + 1:],
                                      template=r.template, lo=r.run_lo, hi=r.run_hi))
        else:
            children.append(container(key, nodes, scale=1.0 if not r.nest else rng.choice([1.0, 0.95]),
                                      template=r.template, lo=r.run_lo, hi=r.run_hi))
    return container("Level_%d" % level, children, template=r.template, lo=r.run_lo, hi=r.run_hi)


def tutorial():
    # Three boats with their ways clear and one behind them: the first level
    # teaches the tap, the colours and a boat in the way.
    children = [
        boat("Boat_4_Seat_1", -1.6, -3.0, UP, "Group_1"),
        boat("Boat_4_Seat_2", 0.0, -3.0, UP, "Group_2"),
        boat("Boat_6_Seat_1", 1.6, -2.6, UP, "Group_1"),
        boat("Boat_4_Seat_3", 0.0, -0.6, UP, "Group_2"),
    ]
    return container("Level_1", [container("Harbour", children, template="Template_1", lo=2, hi=4)],
                     template="Template_1", lo=2, hi=4)


def target(level):
    """The greedy player's win rate the curve asks for: falling as the levels go,
    a peak every fifth level, relief right after it."""
    base = 0.97 - 0.75 * min(1.0, (level - 2) / 63.0) ** 0.8
    if level % 5 == 0:
        base -= 0.15
    elif level % 5 == 1:
        base += 0.12
    return max(0.08, min(0.99, base))


def measure(dockside, files, seeds):
    out = subprocess.run([dockside, "solve", *files, "--seeds", seeds, "--json", "--no-replay",
                          "--games", "10", "--budget", "200000"],
                         capture_output=True, text=True)
    try:
        return json.loads(out.stdout)
    except json.JSONDecodeError:
        sys.exit("levelgen: dockside solve gave no figures:\n" + out.stderr)


def write(path, node):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(node, f, indent=2)
        f.write("\n")


def pick(args, scratch, level, rng, ease):
    files, nodes = [], []
    for k in range(args.candidates):
        # Candidates of a level span some difficulty (a third each at the
        # recipe's depth and one and two steps easier; every other one with
        # runs longer than a boat), so the curve can be met.
        node = build_level(level, rng, ease + k % 3, long_runs=k % 2 == 1)
        if node is None:
            continue
        path = os.path.join(scratch, "cand_%d_%d_%d.json" % (level, ease, k))
        write(path, node)
        files.append(path)
        nodes.append(node)
    # The first ten levels must be won for every seed of the hundred.
    seeds = "1..100" if level <= 10 else "1..20"
    figures = measure(args.dockside, files, seeds)
    must = 100 if level <= 10 else 15
    passing = [(node, fig) for node, fig in zip(nodes, figures)
               if "error" not in fig and fig["winnable"] >= must and not fig["faults"]
               and not fig["out_of_budget"]]
    if not passing:
        return None
    # A peak takes the hardest candidate, the relief after it the easiest, and
    # the levels between the one nearest the curve.
    if level % 5 == 0:
        return min(passing, key=lambda c: c[1]["greedy_win"])
    if level % 5 == 1:
        return max(passing, key=lambda c: c[1]["greedy_win"])
    return min(passing, key=lambda c: abs(c[1]["greedy_win"] - target(level)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dockside", default=os.path.join(ROOT, "build", "dockside"))
    ap.add_argument("--first", type=int, default=6)
    ap.add_argument("--last", type=int, default=65)
    ap.add_argument("--candidates", type=int, default=12)
    args = ap.parse_args()

    write(TUTORIAL, tutorial())
    with tempfile.TemporaryDirectory() as scratch:
        for level in range(args.first, args.last + 1):
            rng = random.Random(1000 + level)
            best = None
            # A level no candidate passes is drawn again with fewer groups and
            # shallower columns.
            for ease in range(3):
                best = pick(args, scratch, level, rng, ease)
                if best:
                    break
            if best is None:
                sys.exit("levelgen: no candidate for level %d passed; try more --candidates" % level)
            write(os.path.join(LEVELS, "level_%03d.json" % level), best[0])
            print("level %d: greedy %.2f (target %.2f), %d boats, %d groups" %
                  (level, best[1]["greedy_win"], target(level), best[1]["boats"], best[1]["groups"]))


if __name__ == "__main__":
    main()
