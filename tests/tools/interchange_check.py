#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks velmor-cli's interchange files with the readers people use: Graphviz (dot, neato -n),
networkx, Python's csv module and xmllint with the GraphML structure schema and the schema of yEd's
graphics; and that a table
written by the export reads back into the same diagram.

    interchange_check.py VELMOR_CLI TESTS_DIR EXAMPLES_DIR
"""
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import networkx as nx

CLI, TESTS, EXAMPLES = sys.argv[1:4]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def info(path):
    r = run(CLI, "info", path)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def drawn(doc):
    """The nodes a reader sees: everything but dummies, by index in the info's node list."""
    return [i for i, n in enumerate(doc["nodes"]) if n["kind"] != "dummy"]


def facts(doc):
    """The diagram apart from its layout: units with comments, relations, groups, equal sets."""
    nodes = doc["nodes"]

    def name(i):
        n = nodes[i]
        return "=".join(n["members"]) if n["kind"] == "equal" else n["label"]

    units = set()
    for i in drawn(doc):
        n = nodes[i]
        if n["kind"] == "equal":
            units.update(zip(n["members"], n["memberComments"]))
        else:
            units.add((n["label"], n["comment"]))
    relations = sorted((name(r["later"]), name(r["earlier"])) for r in doc["relations"])
    groups = sorted(sorted(name(m) for m in g["members"]) for g in doc["groups"])
    sets = sorted(n["members"] for n in nodes if n["kind"] == "equal")
    return units, relations, groups, sets


def svg_nodes(svg):
    """Node id -> centre (x, y) of its label text, from a Graphviz SVG."""
    root = ET.fromstring(svg)
    ns = {"s": "http://www.w3.org/2000/svg"}
    out = {}
    for g in root.iter("{http://www.w3.org/2000/svg}g"):
        if g.get("class") != "node":
            continue
        title = g.find("s:title", ns).text
        text = next(g.iter("{http://www.w3.org/2000/svg}text"))
        out[title] = (float(text.get("x")), float(text.get("y")))
    return out


with tempfile.TemporaryDirectory() as tmp:
    table = os.path.join(TESTS, "data", "tables", "excavation_relations.csv")
    hm = os.path.join(tmp, "exc.hm")
    r = run(CLI, "import", table, hm)
    check(r.returncode == 0, "import of the excavation table: " + r.stderr)
    problems = r.stderr.splitlines()
    check(problems[:1] == ["There were import errors"] and len(problems) == 5, "problems: %r" % problems)
    doc = info(hm)
    nodes = doc["nodes"]
    shown = drawn(doc)
    edges_expected = len(doc["relations"]) + sum(len(g["members"]) - 1 for g in doc["groups"])

    for ext in (".csv", ".dot", ".gv", ".graphml"):
        r = run(CLI, "export", hm, os.path.join(tmp, "exc" + ext))
        check(r.returncode == 0, "export " + ext + ": " + r.stderr)

    # Graphviz: both the ranked drawing and our own places redrawn.
    for ext in (".dot", ".gv"):
        path = os.path.join(tmp, "exc" + ext)
        for command in (["dot", "-Tsvg", path], ["neato", "-n", "-Tsvg", path]):
            r = run(*command)
            check(r.returncode == 0 and r.stderr == "", " ".join(command[:-1]) + ": " + r.stderr)
            check(len(svg_nodes(r.stdout)) == len(shown), "node count from " + command[0])
    placed = svg_nodes(run("neato", "-n", "-Tsvg", os.path.join(tmp, "exc.dot")).stdout)
    # neato -n keeps the places: left to right within a level, levels top to bottom.
    ids = {i: "n%d" % k for k, i in enumerate(shown)}
    order_ok = True
    for a in shown:
        for b in shown:
            na, nb = nodes[a], nodes[b]
            xa, ya = placed[ids[a]]
            xb, yb = placed[ids[b]]
            if na["level"] == nb["level"] and na["position"] < nb["position"] and not xa < xb:
                order_ok = False
            if na["level"] < nb["level"] and not ya < yb:
                order_ok = False
    check(order_ok, "neato -n places nodes as laid out")

    # GraphML: networkx, and the structure schema.
    g = nx.read_graphml(os.path.join(tmp, "exc.graphml"))
    check(g.is_directed(), "GraphML graph is directed")
    check(g.number_of_nodes() == len(shown), "GraphML nodes %d != %d" % (g.number_of_nodes(), len(shown)))
    check(g.number_of_edges() == edges_expected, "GraphML edges %d != %d" % (g.number_of_edges(), edges_expected))
    labels = sorted(d["label"] for _, d in g.nodes(data=True))
    check(labels == sorted("=".join(nodes[i]["members"]) if nodes[i]["kind"] == "equal" else nodes[i]["label"]
                           for i in shown), "GraphML labels")
    check(all(isinstance(d["level"], int) and isinstance(d["x"], float) for _, d in g.nodes(data=True)),
          "GraphML typed data")
    later = [(u, v) for u, v, d in g.edges(data=True) if d["kind"] == "later"]
    check(nx.is_directed_acyclic_graph(nx.DiGraph(later)), "later edges form no cycle")
    schema = os.path.join(TESTS, "tools", "graphml-structure.xsd")
    r = run("xmllint", "--noout", "--schema", schema, os.path.join(tmp, "exc.graphml"))
    check(r.returncode == 0, "xmllint: " + r.stderr)

    # yEd's graphics: every node with its box and its label, every edge from the outline of its
    # source to its target's, arrows on relations only.
    G, Y = "{http://graphml.graphdrawing.org/xmlns}", "{http://www.yworks.com/xml/graphml}"
    root = ET.parse(os.path.join(tmp, "exc.graphml")).getroot()
    boxes = {}
    for node in root.iter(G + "node"):
        plain = node.find(G + "data[@key='label']").text
        shape = node.find(G + "data[@key='nodegraphics']/" + Y + "ShapeNode")
        geometry = shape.find(Y + "Geometry") if shape is not None else None
        label = shape.find(Y + "NodeLabel") if shape is not None else None
        check(geometry is not None and float(geometry.get("width")) > 0 and float(geometry.get("height")) > 0,
              "node %s has a box" % plain)
        check(label is not None and label.text and label.text == plain, "node %s has its label" % plain)
        if geometry is not None:
            boxes[node.get("id")] = [float(geometry.get(k)) for k in ("x", "y", "width", "height")]

    def on_outline(x, y, box):
        left, top, width, height = box
        inside = left - 0.01 <= x <= left + width + 0.01 and top - 0.01 <= y <= top + height + 0.01
        return inside and min(abs(x - left), abs(x - left - width), abs(y - top), abs(y - top - height)) < 0.01

    # The lines of the relations in the DOT file: corners of the spline, the arrowhead's tip last.
    dot_lines = []
    for spline in re.findall(r'-> n\d+ \[pos="([^"]*)"', open(os.path.join(tmp, "exc.dot")).read()):
        words = spline.split()
        tip = [tuple(map(float, words.pop(0)[2:].split(",")))] if words[0].startswith("e,") else []
        points = [tuple(map(float, w.split(","))) for w in words]
        dot_lines.append(points[::3][:len(points[::3]) - len(tip)] + tip)
    graphml_lines = []
    ends_ok, arrows_ok = True, True
    for edge in root.iter(G + "edge"):
        kind = edge.find(G + "data[@key='relation']").text
        line = edge.find(G + "data[@key='edgegraphics']/" + Y + "PolyLineEdge")
        arrows = line.find(Y + "Arrows")
        arrows_ok &= (arrows.get("source"), arrows.get("target")) == (
            ("none", "standard") if kind == "later" else ("none", "none"))
        if kind != "later":
            continue
        path = line.find(Y + "Path")
        source, target = boxes[edge.get("source")], boxes[edge.get("target")]
        sx = source[0] + source[2] / 2 + float(path.get("sx"))
        sy = source[1] + source[3] / 2 + float(path.get("sy"))
        tx = target[0] + target[2] / 2 + float(path.get("tx"))
        ty = target[1] + target[3] / 2 + float(path.get("ty"))
        ends_ok &= on_outline(sx, sy, source) and on_outline(tx, ty, target)
        bends = [(float(p.get("x")), float(p.get("y"))) for p in path.iter(Y + "Point")]
        graphml_lines.append([(sx, sy)] + bends + [(tx, ty)])
    check(ends_ok, "GraphML edges run from outline to outline")
    same = len(dot_lines) == len(graphml_lines) == len(doc["relations"])
    for a, b in zip(dot_lines, graphml_lines):
        same &= len(a) == len(b) and all(abs(p[0] - q[0]) < 0.02 and abs(p[1] + q[1]) < 0.02 for p, q in zip(a, b))
    check(same, "GraphML edges run along the DOT file's lines")
    check(arrows_ok, "GraphML arrows on relations only")

    # The relations table: Python's csv module, then the round trip through the import.
    with open(os.path.join(tmp, "exc.csv"), newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check(rows[0] == ["unit", "related unit", "relation"], "CSV header %r" % rows[0])
    check(all(len(row) == 3 for row in rows), "CSV rows of three fields")
    words = [row[2] for row in rows[1:]]
    check(words.count("above") == len(doc["relations"]), "one above row per relation")
    check(words.count("contemporary") == sum(len(g["members"]) - 1 for g in doc["groups"]), "group rows")
    check(words.count("equal") == sum(len(n["members"]) - 1 for n in nodes if n["kind"] == "equal"), "equal rows")

    def round_trip(source, name):
        first = os.path.join(tmp, name + "1.hm")
        table = os.path.join(tmp, name + ".csv")
        second = os.path.join(tmp, name + "2.hm")
        for args in (("import", source, first), ("export", first, table), ("import", table, second)):
            r = run(CLI, *args)
            check(r.returncode == 0, " ".join(args) + ": " + r.stderr)
        if args[0] == "import" and r.stderr:
            check(False, name + ": problems on reading our own table: " + r.stderr)
        a, b = facts(info(first)), facts(info(second))
        for part, x, y in zip(("units", "relations", "groups", "equal sets"), a, b):
            check(x == y, "%s round trip: %s differ" % (name, part))

    round_trip(table, "excavation-table")
    round_trip(os.path.join(EXAMPLES, "excavation.lst"), "list-example")

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
