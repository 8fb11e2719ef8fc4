#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A crash of the desktop program loses at most the last interval's edits.

Run under an X server (xvfb-run): starts velmor on a copy of a small diagram with a recovery
interval of one second, adds three strata with the mouse (xdotool), waits for the copy, kills the
program with SIGKILL, starts it again with the same data folder, accepts the recovery offer, saves
and checks with velmor-cli that the saved file has the three strata; a clean exit then leaves no
recovery file behind.

usage: recovery_crash.py VELMOR VELMOR_CLI FIXTURE.hm [--screenshots DIR]
Exit status 77 when no X display or xdotool is at hand (the test is then skipped).
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xdesktop import SKIP, fail, wait_for, window, xdotool


def strata(cli, path):
    out = subprocess.run([cli, "info", path], check=True, capture_output=True, text=True).stdout
    return [n["label"] for n in json.loads(out)["nodes"] if n["kind"] == "stratum"]


def copies(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".hm")) if os.path.isdir(folder) else []


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    velmor, cli, fixture = sys.argv[1:4]
    shots = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--screenshots" else None
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
        print("no X display or no xdotool: skipped")
        return SKIP

    work = tempfile.mkdtemp(prefix="velmor_crash_")
    env = dict(os.environ)
    env.update(XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"))
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(os.path.join(work, "config", "Velmor"))
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    with open(os.path.join(work, "config", "Velmor", "Velmor.ini"), "w") as ini:
        ini.write("[Recovery]\nInterval seconds=1\n")
    recovery = os.path.join(work, "data", "Velmor", "recovery")
    diagram = os.path.join(work, "d.hm")
    shutil.copy(fixture, diagram)
    before = strata(cli, diagram)

    def shot(name):
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(shots, name)], check=True)

    # First run: three strata added with the mouse, in the empty second level of the diagram.
    first = subprocess.Popen([velmor, diagram], env=env)
    try:
        main_window = wait_for(lambda: window("Velmor - d.hm"), 30, "the main window")
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.5)
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", main_window).split())
        x0, y0 = int(geometry["X"]), int(geometry["Y"])
        # Without a window manager keys reach the window late on a busy machine: slow steps.
        xdotool("key", "--clearmodifiers", "--delay", "150", "alt+l", "s", "a")  # Layout > Stratum > Add
        time.sleep(1.0)
        for dx in (370, 520, 670):
            xdotool("mousemove", str(x0 + dx), str(y0 + 145), "click", "1")
            time.sleep(0.5)
        wait_for(lambda: window("Velmor - d.hm *"), 10, "the modified mark")
        shot("crash-1-edited.png")
        # The copy comes within the interval.
        def copy_has_edits():
            found = copies(recovery)
            return found and len(strata(cli, os.path.join(recovery, found[0]))) == len(before) + 3
        wait_for(copy_has_edits, 10, "a recovery copy with the three new strata")
    finally:
        first.send_signal(signal.SIGKILL)
        first.wait()
    if first.returncode != -signal.SIGKILL:
        fail("the first run did not end by SIGKILL: %s" % first.returncode)
    if strata(cli, diagram) != before:
        fail("the original changed although it was never saved")

    # Second run: the offer, accepted with Enter (Open is the default button).
    second = subprocess.Popen([velmor], env=env)
    try:
        dialog = wait_for(lambda: window("Recover Diagrams"), 30, "the recovery dialog")
        time.sleep(0.5)
        shot("recovery-dialog.png")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "Return")
        main_window = wait_for(lambda: window("Velmor - d.hm *"), 10, "the recovered diagram, modified")
        xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.3)
        shot("crash-2-recovered.png")
        xdotool("key", "--clearmodifiers", "ctrl+s")
        wait_for(lambda: window("Velmor - d.hm"), 10, "the save")
        after = strata(cli, diagram)
        added = list(after)
        for label in before:
            if label in added:
                added.remove(label)
        if len(after) != len(before) + 3 or len(added) != 3:
            fail("saved diagram has strata %s, expected %s and three more" % (after, before))
        xdotool("key", "--clearmodifiers", "alt+f", "x")  # File > Exit
        second.wait(timeout=20)
    finally:
        if second.poll() is None:
            second.kill()
            second.wait()
    if second.returncode != 0:
        fail("the second run ended with %s" % second.returncode)
    left = os.listdir(recovery)
    if left:
        fail("a clean exit left %s" % left)
    print("recovered the three strata added before SIGKILL: %s" % added)
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
