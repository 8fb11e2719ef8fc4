#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes hostile relation tables for `velmor-cli import IN.csv OUT.hm`.

    hostile_tables.py OUT_DIR [SCALE]

SCALE (default 1.0) shrinks or grows every shape, so small versions can be tried quickly. The
full-size files are large (the long line alone is 100 MB) and are never checked in.

  long_field.csv     one line: a single 100 MB field
  long_row.csv       one line: 100 MB of short fields separated by commas
  garbage.csv        random bytes (10 MB)
  million_rows.csv   a million relation rows among 100,000 units (random, earlier units later)
  chain.csv          100,000 units in one chain, rows shuffled
  cycle.csv          a 50,000-unit chain closed into a cycle, rows shuffled
"""
import os
import random
import sys


def write(path, rows):
    with open(path, "w", newline="") as out:
        out.write("unit,related unit,relation\r\n")
        for a, b, word in rows:
            out.write(f"{a},{b},{word}\r\n")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20)
    size = int(100_000_000 * scale)

    with open(os.path.join(folder, "long_field.csv"), "wb") as out:
        out.write(b"x" * size)
    with open(os.path.join(folder, "long_row.csv"), "wb") as out:
        out.write(b"a," * (size // 2))
    with open(os.path.join(folder, "garbage.csv"), "wb") as out:
        out.write(rng.randbytes(int(10_000_000 * scale)))

    units = max(2, int(100_000 * scale))
    rows = []
    for _ in range(int(1_000_000 * scale)):
        a, b = rng.sample(range(units), 2)
        # The earlier number is the later unit: every row agrees with one order, so no cycle.
        a, b = min(a, b), max(a, b)
        rows.append((f"U{a}", f"U{b}", "above"))
    write(os.path.join(folder, "million_rows.csv"), rows)

    chain = [(f"C{i}", f"C{i + 1}", "above") for i in range(units - 1)]
    rng.shuffle(chain)
    write(os.path.join(folder, "chain.csv"), chain)

    ring = max(3, int(50_000 * scale))
    cycle = [(f"R{i}", f"R{(i + 1) % ring}", "above") for i in range(ring)]
    rng.shuffle(cycle)
    write(os.path.join(folder, "cycle.csv"), cycle)


if __name__ == "__main__":
    main()
