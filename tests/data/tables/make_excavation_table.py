#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes excavation_relations.csv: a relations table as an excavation's recording system
exports it, for three trenches with 240 contexts. Deterministic (fixed seed), so the committed
file is what this script writes. Besides the sound rows it holds what real records hold: the
same relation typed twice and from both ends, a context related to itself, and a same-as row
that closes a cycle through two equal contexts.

    python3 make_excavation_table.py > excavation_relations.csv
"""
import csv
import random
import sys

rng = random.Random(1418)

LATER_WORDS = ["above", "cuts", "fills", "seals", "overlies", "covers", "abuts", "Above"]
EARLIER_WORDS = ["below", "cut by", "filled by", "sealed by", "covered by", "Underlies", "abutted-by"]
KINDS = [
    ("Topsoil", "dark brown humic loam"),
    ("Subsoil", "mid orange-brown sandy clay"),
    ("Pit fill", "grey silty clay, frequent charcoal"),
    ("Pit cut", "sub-circular, steep sides, flat base"),
    ("Ditch fill", "mid grey-brown clay silt, occasional pebbles"),
    ("Ditch cut", "linear, U-shaped profile"),
    ("Wall", "limestone blocks, lime mortar"),
    ("Floor", "compacted chalk, \"beaten\" surface"),
    ("Posthole", "circular, 0.30 m across"),
    ("Layer", "yellow sand with lenses of gravel"),
]

rows = []
units = []
for trench, first in (("A", 1001), ("B", 2001), ("C", 3001)):
    count = 80
    names = [str(first + i) for i in range(count)]
    units.extend(names)
    # Index 0 is the latest context of the trench, the last index the natural.
    for i, name in enumerate(names):
        kind, text = KINDS[rng.randrange(len(KINDS))]
        if i == 0:
            kind, text = KINDS[0]
        rows.append([name, f"{kind}; {text}; trench {trench}", "description"])
        below = sorted({min(count - 1, i + rng.randint(1, 4)) for _ in range(rng.randint(1, 3))})
        for j in below:
            if j == i:
                continue
            if rng.random() < 0.6:
                rows.append([name, names[j], rng.choice(LATER_WORDS)])
            else:
                rows.append([names[j], name, rng.choice(EARLIER_WORDS)])

# A wall running through three trenches, bonded in each.
rows.append(["1011", "2011", "bonded with"])
rows.append(["2011", "3011", "contemporary with"])
# Deposits recorded under two numbers in neighbouring trenches.
rows.append(["1021", "2021", "same as"])
rows.append(["2050", "3050", "Same as"])
rows.append(["3050", "2050", "="])
# The same relation typed twice, and once more from the other end.
rows.append(["1003", "1005", "above"])
rows.append(["1003", "1005", "Above"])
rows.append(["1005", "1003", "below"])
# A slip of the pen: a context above itself.
rows.append(["1057", "1057", "above"])
# 2030 lies above 2035 (a chain through the trench): calling them the same closes a cycle.
rows.append(["2030", "2031", "above"])
rows.append(["2031", "2035", "above"])
rows.append(["2035", "2030", "same as"])
# A word the import does not know, and a row cut short.
rows.append(["3010", "3011", "next to"])
rows.append(["3012", "3013"])
# A finds context named only in a description row.
rows.append(["U/S", "unstratified finds, spoil heap", "description"])

writer = csv.writer(sys.stdout, lineterminator="\r\n")
writer.writerow(["Context", "Related context", "Relationship"])
writer.writerows(rows)
