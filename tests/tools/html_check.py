#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page export in a real browser: Chromium, driven headless over its DevTools protocol
(on a pipe, so that no port is opened and no client library is needed).

Usage: html_check.py VELMOR_CLI SOURCE_DIR [OUT_DIR]

Exports examples/excavation.hm and a diagram of hostile labels as web pages and checks in the
browser: no console error and no request but the page itself; the search finds a label and the
highlighted box is in the viewport; a zoom changes the picture's transform; a click shows the
unit's sequence; a hostile label is shown as text and runs nothing; the screenshot is not blank.
Exits 0 when every check holds, 1 with the failed checks, 77 (skipped) without a browser.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def find_browser():
    for name in (os.environ.get("VELMOR_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Browser:
    """Chromium with --remote-debugging-pipe: JSON messages ending in NUL on fds 3 and 4."""

    def __init__(self, path, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        args = [path, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--remote-debugging-pipe", "--window-size=1200,800", "--user-data-dir=" + profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")

        def fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=fds, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, close_fds=True)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        deadline = time.time() + timeout
        while True:
            answer = self.read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(method + ": " + json.dumps(answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method, timeout=30):
        deadline = time.time() + timeout
        while True:
            for e in self.events:
                if e.get("method") == method:
                    self.events.remove(e)
                    return e
            self.events.append(self.read_message(deadline))

    def open(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Runtime", "Log", "Network", "Page"):
            self.call(domain + ".enable")
        self.call("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: " + json.dumps(result["exceptionDetails"])[:500])
        return result["result"].get("value")

    def key(self, key, code, text=None):
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code}
            if text and kind == "keyDown":
                params["text"] = text
            self.call("Input.dispatchKeyEvent", params)

    def problems(self, page_url):
        """Console errors, exceptions, dialogs and requests for anything but the page."""
        found = []
        for e in self.events:
            m, p = e.get("method"), e.get("params", {})
            if m == "Runtime.exceptionThrown":
                found.append("exception: " + json.dumps(p)[:300])
            elif m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                found.append("console error: " + json.dumps(p.get("args"))[:300])
            elif m == "Log.entryAdded" and p["entry"].get("level") == "error":
                found.append("log error: " + p["entry"].get("text", "")[:300])
            elif m == "Page.javascriptDialogOpening":
                found.append("a dialog opened: " + p.get("message", ""))
            elif m == "Network.requestWillBeSent" and p["request"]["url"] != page_url:
                found.append("request: " + p["request"]["url"][:200])
        return found


def export(cli, source, target, work):
    r = subprocess.run([cli, "export", source, target], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("export of %s failed: %s" % (source, r.stderr))


def check_page(browser_path, html, label, work, hostile=None, phases=None):
    failures = []
    profile = tempfile.mkdtemp(dir=work)
    b = Browser(browser_path, profile)
    url = "file://" + os.path.abspath(html)
    try:
        b.open(url)
        if b.evaluate("document.body.dataset.ready") != "1":
            failures.append("the viewer did not start")
        # Find a label: the highlighted box lies inside the viewport afterwards.
        b.evaluate("document.getElementById('search').focus()")
        b.call("Input.insertText", {"text": label})
        b.key("Enter", "Enter", "\r")
        box = b.evaluate("(() => { const r = document.querySelector('#marks .found');"
                         " if (!r) return null; const b = r.getBoundingClientRect();"
                         " return [b.left, b.top, b.right, b.bottom, innerWidth, innerHeight,"
                         " document.getElementById('found').textContent]; })()")
        if not box:
            failures.append("search for %r highlighted nothing" % label)
        else:
            left, top, right, bottom, width, height, text = box
            if not (0 <= left and right <= width and 0 <= top and bottom <= height):
                failures.append("the found box %s is outside the viewport %sx%s" % (box[:4], width, height))
            if not text.startswith(label):
                failures.append("the search says %r, not the label %r" % (text, label))
        # Zoom with the keyboard: the picture's transform changes.
        before = b.evaluate("getComputedStyle(document.getElementById('canvas')).transform")
        b.evaluate("document.getElementById('view').focus()")
        b.key("+", "Equal", "+")
        after = b.evaluate("getComputedStyle(document.getElementById('canvas')).transform")
        if before == after:
            failures.append("zooming left the transform at %s" % before)
        # A click on the found box shows its sequence.
        b.evaluate("document.getElementById('search').focus()")
        b.key("Enter", "Enter", "\r")
        centre = b.evaluate("(() => { const b = document.querySelector('#marks .found').getBoundingClientRect();"
                            " return [b.left + b.width / 2, b.top + b.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            b.call("Input.dispatchMouseEvent", {"type": kind, "x": centre[0], "y": centre[1], "button": "left",
                                                "clickCount": 1})
        if not b.evaluate("document.querySelectorAll('#marks .chosen').length"):
            failures.append("a click on the found unit showed no sequence")
        if not b.evaluate("document.getElementById('tip').hidden === false"):
            failures.append("a click on the found unit showed no description")
        if hostile:
            if b.evaluate("window.__pwned") is not None:
                failures.append("a label's script ran")
            if b.evaluate("document.querySelectorAll('img, iframe, object, embed').length"):
                failures.append("a label made an element")
            shown = b.evaluate("document.getElementById('tip').querySelector('b').textContent")
            if shown != label:
                failures.append("the description shows %r, not the label %r" % (shown, label))
            text = b.evaluate("document.getElementById('canvas').textContent")
            for h in hostile:
                if h not in text:
                    failures.append("the label %r is not shown as text" % h)
        if phases:
            legend = b.evaluate("[...document.querySelectorAll('#legend span')].map((s) => s.textContent)")
            if legend != phases:
                failures.append("the legend shows %s, not the phases %s" % (legend, phases))
            tip = b.evaluate("document.getElementById('tip').textContent")
            if "Phase: " not in tip:
                failures.append("the description %r names no phase" % tip)
        shot = base64.b64decode(b.call("Page.captureScreenshot", {"format": "png"})["data"])
        png = os.path.join(work, os.path.basename(html) + ".png")
        with open(png, "wb") as f:
            f.write(shot)
        colours = subprocess.run(["identify", "-format", "%k", png], capture_output=True, text=True).stdout
        if not colours.strip().isdigit() or int(colours) < 8:
            failures.append("the screenshot is blank (%s colours)" % colours.strip())
    except (RuntimeError, TimeoutError, EOFError) as e:
        failures.append(str(e)[:500])
    finally:
        failures += b.problems(url)
        b.close()
    return ["%s: %s" % (os.path.basename(html), f) for f in failures]


def main():
    cli, source = sys.argv[1], sys.argv[2]
    browser = find_browser()
    if not browser:
        print("skipped: no Chromium on this machine (scripts/setup.sh installs Debian's chromium)")
        return 77
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="velmor_html_")
    os.makedirs(work, exist_ok=True)
    failures = []

    page = os.path.join(work, "excavation.html")
    export(cli, os.path.join(source, "examples", "excavation.hm"), page, work)
    failures += check_page(browser, page, "1017", work)

    # Labels that would be markup or script if they were not escaped.
    hostile = ["</script><script>window.__pwned=1</script>", "\"><img src=x onerror=alert(1)>",
               "<!--", "&amp; \u2028"]
    table = os.path.join(work, "hostile.csv")
    with open(table, "w", encoding="utf-8", newline="") as f:
        f.write("later,earlier\n")
        for a, z in zip(["top"] + hostile, hostile + ["bottom"]):
            f.write('"%s","%s"\n' % (a.replace('"', '""'), z.replace('"', '""')))
    diagram = os.path.join(work, "hostile.hm")
    r = subprocess.run([cli, "import", table, diagram], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("hostile table import failed: " + r.stderr)
    else:
        page = os.path.join(work, "hostile.html")
        export(cli, diagram, page, work)
        # U+2028 has no Windows-1252 form: the diagram holds "?" there.
        shown = [h.replace("\u2028", "?") for h in hostile]
        failures += check_page(browser, page, shown[0], work, hostile=shown)

    # Phases: the legend names them and a box's description names its phase.
    table = os.path.join(work, "phased.csv")
    with open(table, "w", encoding="utf-8") as f:
        f.write("context,below,phase\nP1,P2,Post-medieval\nP2,R1,Post-medieval\nR1,R2,Roman\nR2,,Roman\n")
    diagram = os.path.join(work, "phased.hm")
    r = subprocess.run([cli, "import", table, diagram], capture_output=True, text=True)
    if r.returncode != 0:
        failures.append("phased table import failed: " + r.stderr)
    else:
        page = os.path.join(work, "phased.html")
        export(cli, diagram, page, work)
        failures += check_page(browser, page, "R1", work, phases=["Post-medieval", "Roman"])

    for f in failures:
        print("FAILED:", f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
