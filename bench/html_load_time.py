#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times how long Chromium (headless) takes to open exported web pages until the viewer is ready,
and how long a zoom and a pan take to be drawn afterwards.
Usage: html_load_time.py PAGE.html [PAGE.html ...]"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import html_check  # noqa: E402


def main():
    browser = html_check.find_browser()
    if not browser:
        print("no Chromium on this machine")
        return 1
    for page in sys.argv[1:]:
        b = html_check.Browser(browser, tempfile.mkdtemp(prefix="velmor_bench_"))
        try:
            start = time.time()
            b.open("file://" + os.path.abspath(page))
            while b.evaluate("document.body.dataset.ready") != "1":
                time.sleep(0.01)
            # One frame drawn after the viewer is ready: the page is on screen.
            b.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            loaded = time.time() - start
            start = time.time()
            b.evaluate("document.getElementById('zoom-in').click();"
                       "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            zoom = time.time() - start
            start = time.time()
            for _ in range(10):
                b.key("ArrowRight", "ArrowRight")
                b.evaluate("new Promise((r) => requestAnimationFrame(r))")
            pan = (time.time() - start) / 10
            units = b.evaluate("JSON.parse(document.getElementById('data').textContent).labels.length")
            print("%s: %d units, %.1f MB, loaded and drawn in %.2f s, a zoom drawn in %.3f s, a pan step in %.3f s"
                  % (os.path.basename(page), units, os.path.getsize(page) / 1e6, loaded, zoom, pan))
            problems = b.problems("file://" + os.path.abspath(page))
            if problems:
                print("  problems:", problems[:3])
        finally:
            b.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
