#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws DOT files with `neato -n2` (nodes and edges where the file puts them) and checks the
drawing by its geometry: every edge runs from the outline of its tail to the outline of its head
(the tip of its arrowhead, when it has one) and passes through no other node.

    dot_route_check.py FILE.dot...

Prints one line per file: nodes, edges, edges with a route of their own in the file, cubic
pieces of their lines, and then every fault found (the first twenty). Exits 1 when there was one.
"""
import json
import math
import subprocess
import sys

# Graphviz rounds the size of a node to whole points (its centre stays), so an outline may lie
# half a point off the box the file gives; it writes coordinates with two decimals.
TOLERANCE = 0.55
# An edge may touch another node's outline but not enter it by more than this (points).
INSIDE = TOLERANCE


def outline(node):
    """The box (x0, y0, x1, y1) of a node's drawn outline."""
    xs, ys = [], []
    for op in node.get("_draw_", []):
        if op["op"] in ("p", "P", "b", "B", "L"):
            xs += [p[0] for p in op["points"]]
            ys += [p[1] for p in op["points"]]
        elif op["op"] in ("e", "E"):
            (cx, cy), (rx, ry) = op["rect"][:2], op["rect"][2:]
            xs += [cx - rx, cx + rx]
            ys += [cy - ry, cy + ry]
    return (min(xs), min(ys), max(xs), max(ys))


def flatten(points, steps=8):
    """A B-spline of cubic pieces as a polyline."""
    out = [tuple(points[0])]
    for i in range(0, len(points) - 3, 3):
        p0, p1, p2, p3 = points[i:i + 4]
        for k in range(1, steps + 1):
            t = k / steps
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def enters(a, b, box):
    """Whether the straight piece a-b reaches more than INSIDE into the box (Liang-Barsky)."""
    x0, y0, x1, y1 = box[0] + INSIDE, box[1] + INSIDE, box[2] - INSIDE, box[3] - INSIDE
    if x0 >= x1 or y0 >= y1:
        return False
    dx, dy = b[0] - a[0], b[1] - a[1]
    lo, hi = 0.0, 1.0
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dy, a[1] - y0), (dy, y1 - a[1])):
        if p == 0:
            if q <= 0:
                return False
        else:
            t = q / p
            if p < 0:
                lo = max(lo, t)
            else:
                hi = min(hi, t)
            if lo >= hi:
                return False
    return True


def on_outline(p, box):
    x0, y0, x1, y1 = box
    inside = x0 - TOLERANCE <= p[0] <= x1 + TOLERANCE and y0 - TOLERANCE <= p[1] <= y1 + TOLERANCE
    edge = min(abs(p[0] - x0), abs(p[0] - x1), abs(p[1] - y0), abs(p[1] - y1)) <= TOLERANCE
    return inside and edge


def check(path):
    faults = []
    source = open(path, encoding="ascii").read()
    edge_lines = [line for line in source.splitlines() if "->" in line]
    routed = sum(1 for line in edge_lines if "pos=" in line)
    r = subprocess.run(["neato", "-n2", "-Tjson", path], capture_output=True, text=True)
    if r.returncode != 0 or r.stderr:
        return "%s: neato failed: %s" % (path, r.stderr.strip()), ["neato"]
    graph = json.loads(r.stdout)
    nodes = [o for o in graph.get("objects", []) if "pos" in o]
    boxes = {o["_gvid"]: outline(o) for o in nodes}
    # Nodes by the bands of height they cover, so that a piece meets only its neighbours.
    band = 50.0
    bands = {}
    for gvid, box in boxes.items():
        for k in range(int(box[1] // band), int(box[3] // band) + 1):
            bands.setdefault(k, []).append(gvid)
    pieces = 0
    for e in graph.get("edges", []):
        name = "%s -> %s" % (graph["objects"][e["tail"]]["name"], graph["objects"][e["head"]]["name"])
        splines = [op["points"] for op in e.get("_draw_", []) if op["op"] == "b"]
        if not splines:
            faults.append(name + ": not drawn")
            continue
        line = flatten(splines[0])
        # An arrowhead reaches from the end of the line to its tip at the head's outline: the
        # corner of its outline farthest from the line, or the middle of the two (a box).
        heads = [op["points"] for op in e.get("_hdraw_", []) if op["op"] in ("p", "P")]
        if heads:
            end = line[-1]
            far = [math.dist(end, p) for p in heads[0]]
            tips = [p for p, d in zip(heads[0], far) if d > max(far) - 0.05]
            line.append((sum(p[0] for p in tips) / len(tips), sum(p[1] for p in tips) / len(tips)))
        if not on_outline(line[0], boxes[e["tail"]]):
            faults.append("%s: starts at %r, off the tail's outline %r" % (name, line[0], boxes[e["tail"]]))
        if not on_outline(line[-1], boxes[e["head"]]):
            faults.append("%s: ends at %r, off the head's outline %r" % (name, line[-1], boxes[e["head"]]))
        pieces += (len(splines[0]) - 1) // 3
        for a, b in zip(line, line[1:]):
            lo, hi = sorted((a[1], b[1]))
            near = set()
            for k in range(int(lo // band), int(hi // band) + 1):
                near.update(bands.get(k, []))
            for gvid in near:
                if gvid not in (e["tail"], e["head"]) and enters(a, b, boxes[gvid]):
                    faults.append("%s: passes through %s between %r and %r" % (name, graph["objects"][gvid]["name"], a, b))
    summary = "%s: %d nodes, %d edges, %d routed, %d pieces, %d faults" % (
        path, len(nodes), len(graph.get("edges", [])), routed, pieces, len(faults))
    return summary, faults


failed = False
for path in sys.argv[1:]:
    summary, faults = check(path)
    print(summary)
    for f in faults[:20]:
        print("  " + f)
    failed |= bool(faults)
sys.exit(1 if failed else 0)
