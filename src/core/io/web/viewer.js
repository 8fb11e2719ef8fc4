// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer of an exported matrix: pan, zoom, find, hover and follow a unit's sequence. Every
// text shown comes from the data block and goes in through textContent, never as markup.
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("data").textContent);
  const view = document.getElementById("view");
  const canvas = document.getElementById("canvas");
  const picture = canvas.querySelector("svg");
  const marks = document.getElementById("marks");
  const tip = document.getElementById("tip");
  const search = document.getElementById("search");
  const found = document.getElementById("found");
  const SVG = "http://www.w3.org/2000/svg";
  const n = data.labels.length;

  // The picture at its own pixel size; the marks layer lies on it with the same coordinates.
  picture.setAttribute("width", data.width);
  picture.setAttribute("height", data.height);
  marks.setAttribute("width", data.width);
  marks.setAttribute("height", data.height);
  marks.setAttribute("viewBox", "0 0 " + data.width + " " + data.height);

  // ---- the facts of every unit ----
  const later = [], earlier = [], routesOf = [], group = new Array(n).fill(-1), members = new Array(n);
  for (let i = 0; i < n; i++) { later.push([]); earlier.push([]); routesOf.push([]); }
  const routes = [];
  for (let r = 0, p = 0; r * 2 < data.rel.length; r++) {
    const a = data.rel[2 * r], b = data.rel[2 * r + 1];
    earlier[a].push(b); later[b].push(a);
    const count = data.routes[p++], points = [];
    for (let k = 0; k < count; k++, p += 2) points.push(data.routes[p] + "," + data.routes[p + 1]);
    routes.push(points.join(" "));
    routesOf[a].push(r); routesOf[b].push(r);
  }
  data.groups.forEach((g, k) => g.forEach((i) => { group[i] = k; }));
  data.members.forEach((m) => { members[m[0]] = m.slice(1); });

  // ---- where the boxes are: a grid of cells, so that hovering a big matrix stays quick ----
  const cell = 200, cols = Math.ceil(data.width / cell) + 1, grid = new Map();
  for (let i = 0; i < n; i++) {
    const x = data.boxes[4 * i], y = data.boxes[4 * i + 1], w = data.boxes[4 * i + 2], h = data.boxes[4 * i + 3];
    for (let cx = Math.floor(x / cell); cx <= Math.floor((x + w) / cell); cx++)
      for (let cy = Math.floor(y / cell); cy <= Math.floor((y + h) / cell); cy++) {
        const key = cy * cols + cx;
        if (!grid.has(key)) grid.set(key, []);
        grid.get(key).push(i);
      }
  }
  function unitAt(x, y) {
    const list = grid.get(Math.floor(y / cell) * cols + Math.floor(x / cell)) || [];
    for (const i of list) {
      const b = data.boxes;
      if (x >= b[4 * i] && x <= b[4 * i] + b[4 * i + 2] && y >= b[4 * i + 1] && y <= b[4 * i + 1] + b[4 * i + 3])
        return i;
    }
    return -1;
  }

  // ---- pan and zoom ----
  let scale = 1, tx = 0, ty = 0;
  const minScale = 0.02, maxScale = 16;
  function apply() { canvas.style.transform = "translate(" + tx + "px," + ty + "px) scale(" + scale + ")"; }
  function zoomAbout(factor, mx, my) {
    const s = Math.min(maxScale, Math.max(minScale, scale * factor));
    tx = mx - (mx - tx) * s / scale;
    ty = my - (my - ty) * s / scale;
    scale = s;
    apply();
  }
  function fit() {
    const r = view.getBoundingClientRect();
    scale = Math.min(1, r.width / data.width, r.height / data.height);
    tx = (r.width - data.width * scale) / 2;
    ty = Math.max(0, (r.height - data.height * scale) / 2);
    apply();
  }
  function centre() { const r = view.getBoundingClientRect(); return [r.width / 2, r.height / 2]; }
  function local(e) { const r = view.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; }

  view.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [mx, my] = local(e);
    zoomAbout(Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.002)), mx, my);
  }, { passive: false });

  // One pointer drags; two pinch. A press that does not move is a click.
  const pointers = new Map();
  let pinch = null, moved = false;
  view.addEventListener("pointerdown", (e) => {
    view.setPointerCapture(e.pointerId);
    pointers.set(e.pointerId, local(e));
    moved = false;
    if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      pinch = { d: Math.hypot(a[0] - b[0], a[1] - b[1]) };
    }
    view.classList.add("dragging");
  });
  view.addEventListener("pointermove", (e) => {
    const p = local(e);
    if (!pointers.has(e.pointerId)) { hover(e, p); return; }
    const q = pointers.get(e.pointerId);
    pointers.set(e.pointerId, p);
    if (pointers.size === 2 && pinch) {
      const [a, b] = [...pointers.values()];
      const d = Math.hypot(a[0] - b[0], a[1] - b[1]);
      if (pinch.d > 0) zoomAbout(d / pinch.d, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
      pinch.d = d;
      moved = true;
      return;
    }
    if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) > 0) {
      tx += p[0] - q[0]; ty += p[1] - q[1];
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) > 1) moved = true;
      apply();
    }
  });
  function release(e) {
    const p = local(e);
    const click = pointers.size === 1 && !moved;
    pointers.delete(e.pointerId);
    if (pointers.size < 2) pinch = null;
    if (pointers.size === 0) view.classList.remove("dragging");
    if (click) {
      const i = unitAt((p[0] - tx) / scale, (p[1] - ty) / scale);
      if (i >= 0) { showSequence(i); showTip(i, e.clientX, e.clientY); } else { clearSequence(); hideTip(); }
    }
  }
  view.addEventListener("pointerup", release);
  view.addEventListener("pointercancel", (e) => { pointers.delete(e.pointerId); pinch = null; });
  view.addEventListener("pointerleave", () => { if (pointers.size === 0) hideTip(); });

  document.getElementById("zoom-in").addEventListener("click", () => zoomAbout(1.25, ...centre()));
  document.getElementById("zoom-out").addEventListener("click", () => zoomAbout(0.8, ...centre()));
  document.getElementById("zoom-fit").addEventListener("click", fit);
  document.addEventListener("keydown", (e) => {
    if (e.key === "Escape") { clearSequence(); hideTip(); return; }
    if (e.target === search || e.ctrlKey || e.metaKey || e.altKey) return;
    const step = 60;
    const keys = {
      "+": () => zoomAbout(1.25, ...centre()), "=": () => zoomAbout(1.25, ...centre()),
      "-": () => zoomAbout(0.8, ...centre()), "0": fit,
      ArrowLeft: () => { tx += step; apply(); }, ArrowRight: () => { tx -= step; apply(); },
      ArrowUp: () => { ty += step; apply(); }, ArrowDown: () => { ty -= step; apply(); },
    };
    if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
  });

  // ---- the marks drawn over the picture ----
  function rect(i, cls, pad) {
    const r = document.createElementNS(SVG, "rect"), b = data.boxes;
    r.setAttribute("x", b[4 * i] - pad); r.setAttribute("y", b[4 * i + 1] - pad);
    r.setAttribute("width", b[4 * i + 2] + 2 * pad); r.setAttribute("height", b[4 * i + 3] + 2 * pad);
    r.setAttribute("class", cls);
    r.dataset.unit = i;
    return r;
  }
  const foundLayer = document.createElementNS(SVG, "g"), sequenceLayer = document.createElementNS(SVG, "g");
  marks.append(sequenceLayer, foundLayer);

  // ---- find ----
  let matches = [], matchAt = -1, lastQuery = null;
  function labelsOf(i) { return members[i] ? [data.labels[i]].concat(members[i]) : [data.labels[i]]; }
  function find(query) {
    const q = query.trim().toLowerCase();
    if (!q) return [];
    const exact = [], part = [];
    for (let i = 0; i < n; i++) {
      const ls = labelsOf(i).map((l) => l.toLowerCase());
      if (ls.includes(q)) exact.push(i);
      else if (ls.some((l) => l.includes(q))) part.push(i);
    }
    return exact.concat(part);
  }
  function showFound(i) {
    foundLayer.replaceChildren(rect(i, "found", 6));
    const r = view.getBoundingClientRect(), b = data.boxes;
    if (scale < 0.5) scale = 1;
    tx = r.width / 2 - (b[4 * i] + b[4 * i + 2] / 2) * scale;
    ty = r.height / 2 - (b[4 * i + 1] + b[4 * i + 3] / 2) * scale;
    apply();
  }
  document.getElementById("find").addEventListener("submit", (e) => {
    e.preventDefault();
    if (search.value !== lastQuery) { matches = find(search.value); matchAt = -1; lastQuery = search.value; }
    if (matches.length === 0) { found.textContent = "not found"; foundLayer.replaceChildren(); return; }
    matchAt = (matchAt + 1) % matches.length;
    const i = matches[matchAt];
    found.textContent = data.labels[i] + (matches.length > 1 ? " (" + (matchAt + 1) + " of " + matches.length + ")" : "");
    showFound(i);
  });

  // ---- hover: what a unit is ----
  function names(list) { return list.map((i) => data.labels[i]).join(", "); }
  function showTip(i, x, y) {
    const lines = [];
    if (data.comments[i]) lines.push(data.comments[i]);
    if (data.phaseOf && data.phaseOf[i] >= 0) lines.push("Phase: " + data.phases[data.phaseOf[i]].name);
    if (later[i].length) lines.push("Earlier than: " + names(later[i]));
    if (earlier[i].length) lines.push("Later than: " + names(earlier[i]));
    if (members[i]) lines.push("Equal: " + members[i].join(", "));
    if (group[i] >= 0) lines.push("Contemporary with: " + names(data.groups[group[i]].filter((j) => j !== i)));
    const title = document.createElement("b");
    title.textContent = data.labels[i];
    tip.replaceChildren(title, document.createTextNode(lines.join("\n")));
    tip.hidden = false;
    tip.style.left = Math.min(x + 14, window.innerWidth - tip.offsetWidth - 4) + "px";
    tip.style.top = Math.min(y + 14, window.innerHeight - tip.offsetHeight - 4) + "px";
  }
  function hideTip() { tip.hidden = true; }
  let hovered = -1;
  function hover(e, p) {
    const i = unitAt((p[0] - tx) / scale, (p[1] - ty) / scale);
    if (i < 0) { if (hovered >= 0) hideTip(); hovered = -1; return; }
    hovered = i;
    showTip(i, e.clientX, e.clientY);
  }

  // ---- a unit's whole sequence: everything above and below it ----
  function reach(start, next) {
    const seen = new Set([start]), todo = [start];
    while (todo.length) for (const j of next[todo.pop()]) if (!seen.has(j)) { seen.add(j); todo.push(j); }
    return seen;
  }
  function showSequence(i) {
    const up = reach(i, later), down = reach(i, earlier), parts = [];
    const inSequence = (a, b) => (up.has(a) && up.has(b)) || (down.has(a) && down.has(b));
    for (let r = 0; r * 2 < data.rel.length; r++)
      if (inSequence(data.rel[2 * r], data.rel[2 * r + 1])) {
        const line = document.createElementNS(SVG, "polyline");
        line.setAttribute("points", routes[r]);
        line.setAttribute("class", "path");
        parts.push(line);
      }
    for (const j of new Set([...up, ...down])) if (j !== i) parts.push(rect(j, "sequence", 2));
    parts.push(rect(i, "chosen", 3));
    sequenceLayer.replaceChildren(...parts);
    found.textContent = data.labels[i] + ": " + (up.size - 1) + " above, " + (down.size - 1) + " below";
  }
  function clearSequence() { sequenceLayer.replaceChildren(); }

  // ---- the legend of phases ----
  const legend = document.getElementById("legend");
  (data.phases || []).forEach((p) => {
    const s = document.createElement("span");
    s.style.setProperty("--swatch", p.colour);
    s.textContent = p.name + (p.period ? " (" + p.period + ")" : "") + (p.dating ? ", " + p.dating : "");
    legend.append(s);
  });

  fit();
  window.addEventListener("resize", () => { if (scale <= 1) fit(); });
  document.body.dataset.ready = "1";
})();
