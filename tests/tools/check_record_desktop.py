#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The record check in the desktop program, as a new user meets it.

Run under an X server (xvfb-run): starts velmor with an empty settings folder, imports the
example relations table (File > Import, the Info window of its problems closed with Enter), opens
Layout > Check Record, double-clicks the first line of the report (a redundant relation) and
checks that the diagram now shows strata selected, removes the redundant relations, saves, undoes
with Ctrl+Z and saves again, then goes back to the check's window (which checks again) and removes
them once more. velmor-cli checks the saved files: the first and the last have exactly the
relations the check called redundant fewer than the import makes, the second all of them.

usage: check_record_desktop.py VELMOR VELMOR_CLI TABLE.csv [--screenshots DIR]
Exit status 77 when no X display or xdotool is at hand (the test is then skipped).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xdesktop import SKIP, fail, wait_for, window, xdotool

# The background of a selected stratum in the colours of a first start.
SELECTED = (255, 0, 255)


def geometry(wid):
    g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", wid).split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def pixels(wid):
    """The window's pixels as (width, height, rows of (r, g, b)), from a binary PPM."""
    data = subprocess.run(["import", "-window", wid, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    body = data[pos:]
    return width, height, [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                           for y in range(height)]


def count_colour(wid, colour):
    _, _, rows = pixels(wid)
    return sum(row.count(colour) for row in rows)


def highlighted_row(wid):
    """The middle of the list's selected row: the box of the strongly blue pixels."""
    width, height, rows = pixels(wid)
    points = [(x, y) for y in range(height) for x in range(width)
              if rows[y][x][2] > 150 and rows[y][x][0] < 90 and rows[y][x][2] - rows[y][x][0] > 100]
    if len(points) < 200:
        return None
    xs = sorted(p[0] for p in points)
    ys = sorted(p[1] for p in points)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def relations(cli, path):
    out = subprocess.run([cli, "info", path], check=True, capture_output=True, text=True).stdout
    return len(json.loads(out)["relations"])


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    velmor, cli, table = sys.argv[1:4]
    shots = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--screenshots" else None
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool") or not shutil.which("import"):
        print("no X display, xdotool or ImageMagick: skipped")
        return SKIP

    work = tempfile.mkdtemp(prefix="velmor_check_")
    env = dict(os.environ)
    env.update(XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"))
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(os.path.join(work, "run"), mode=0o700)

    # What the command line says of the same table: the relations an import makes, the redundant ones.
    imported = os.path.join(work, "imported.hm")
    subprocess.run([cli, "import", table, imported], check=True, capture_output=True)
    all_relations = relations(cli, imported)
    check = subprocess.run([cli, "check", "--rules", "redundant", table], capture_output=True, text=True)
    redundant = check.stdout.splitlines()
    if check.returncode != 1 or not redundant:
        fail("velmor-cli finds no redundant relation in the table")

    def shot(name):
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(shots, name)], check=True)

    program = subprocess.Popen([velmor], env=env)
    try:
        main_window = wait_for(lambda: window("Velmor - .*", pattern=True), 30, "the main window")
        xdotool("windowmove", main_window, "0", "0")
        xdotool("windowsize", main_window, "690", "800")
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.5)
        # The empty diagram of the start is closed; File > Import reads the table.
        xdotool("key", "--clearmodifiers", "alt+f", "c")
        time.sleep(0.5)
        xdotool("key", "--clearmodifiers", "ctrl+i")
        dialog = wait_for(lambda: window("Import"), 10, "the Import dialog")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", "5", os.path.abspath(table))
        xdotool("key", "Return")
        info = wait_for(lambda: window("Info"), 30, "the Info window of the import's problems")
        xdotool("windowfocus", "--sync", info)
        xdotool("key", "Return")
        main_window = wait_for(lambda: window(r"Velmor - .* \*", pattern=True), 10, "the imported diagram")
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.3)
        xdotool("key", "--clearmodifiers", "alt+w", "t")  # Window > Tile: the diagram fills the frame
        time.sleep(0.5)

        xdotool("key", "--clearmodifiers", "alt+l", "k")  # Layout > Check Record
        checker = wait_for(lambda: window("Check Record"), 10, "the Check Record window")
        xdotool("windowmove", checker, "690", "0")
        xdotool("windowsize", checker, "590", "800")
        time.sleep(0.8)
        if count_colour(main_window, SELECTED):
            fail("a stratum is shown selected before any line was double-clicked")
        # Into the list, to its first line, and a double click on it.
        x, y, w, h = geometry(checker)
        xdotool("mousemove", str(x + w // 2), str(y + h * 3 // 4), "click", "1")
        xdotool("key", "Home")
        time.sleep(0.5)
        row = wait_for(lambda: highlighted_row(checker), 5, "the selected first line of the report")
        xdotool("mousemove", str(x + row[0]), str(y + row[1]), "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(0.8)
        selected = count_colour(main_window, SELECTED)
        if selected < 200:
            fail("the double click selected no stratum in view (%d selected pixels)" % selected)
        shot("check-record.png")

        # Remove redundant relations, then save as a new file.
        xdotool("windowfocus", "--sync", checker)
        xdotool("key", "--clearmodifiers", "alt+r")
        time.sleep(0.8)
        shot("check-record-removed.png")
        xdotool("windowfocus", "--sync", main_window)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        saver = wait_for(lambda: window("Save As"), 10, "the Save As dialog")
        xdotool("windowfocus", "--sync", saver)
        saved = os.path.join(work, "checked.hm")
        xdotool("type", "--delay", "5", saved)
        xdotool("key", "Return")
        wait_for(lambda: os.path.exists(saved) and window("Velmor - checked.hm"), 10, "the saved diagram")
        removed = relations(cli, saved)
        if removed != all_relations - len(redundant):
            fail("after the removal %d relations were saved, expected %d - %d" % (removed, all_relations, len(redundant)))
        again = subprocess.run([cli, "check", "--rules", "redundant", saved], capture_output=True, text=True)
        if again.returncode != 0 or again.stdout:
            fail("the saved diagram still has redundant relations: " + again.stdout)

        # One undo brings every relation back.
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.3)
        xdotool("key", "--clearmodifiers", "ctrl+z")
        wait_for(lambda: window("Velmor - checked.hm *"), 10, "the undone removal")
        xdotool("key", "--clearmodifiers", "ctrl+s")
        wait_for(lambda: window("Velmor - checked.hm"), 10, "the second save")
        time.sleep(0.3)
        if relations(cli, saved) != all_relations:
            fail("after the undo %d relations were saved, expected %d" % (relations(cli, saved), all_relations))
        # Back in the check's window, the report is the diagram's again: its removal button works.
        xdotool("windowfocus", "--sync", checker)
        time.sleep(0.5)
        xdotool("key", "--clearmodifiers", "alt+r")
        time.sleep(0.5)
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.3)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        wait_for(lambda: window("Velmor - checked.hm"), 10, "the third save")
        time.sleep(0.3)
        if relations(cli, saved) != all_relations - len(redundant):
            fail("the report was not checked again after the undo: %d relations saved" % relations(cli, saved))
        xdotool("key", "--clearmodifiers", "alt+f", "x")  # File > Exit
        program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if program.returncode != 0:
        fail("the program ended with %s" % program.returncode)
    print("double click selected %d pixels of strata; removed %d redundant relations of %d and undid it"
          % (selected, len(redundant), all_relations))
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
