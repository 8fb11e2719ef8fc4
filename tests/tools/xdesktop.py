# SPDX-License-Identifier: GPL-3.0-or-later
"""What the scripts that drive the desktop program under an X server share: xdotool, waiting for
a window by its title, and failing with one line."""
import re
import subprocess
import sys
import time

# The exit status of a script that cannot run here (no display, no xdotool): the test is skipped.
SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


def wait_for(predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def window(title, pattern=False):
    """The id of the last visible window with exactly this title (or whose whole title matches the
    regular expression, with pattern=True), or None."""
    expression = "^(" + (title if pattern else re.escape(title)) + ")$"
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", expression], capture_output=True, text=True)
    ids = result.stdout.split()
    return ids[-1] if ids else None
