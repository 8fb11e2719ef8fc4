#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Independent writer and reader of .hm diagram files, written from the format description
alone (standard library only). It produces the test fixtures byte by byte, in the current and the
legacy layout and with older class schemas, and checks velmor-cli against them:

  hmformat.py generate DATA_DIR        write valid/ and invalid/ fixtures
  hmformat.py check CLI DATA_DIR       compare `velmor-cli info` with the content each fixture
                                       was written from, save it back, read the output here and
                                       compare again (byte for byte where we wrote the current
                                       layout ourselves)
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

from hmarchive import *  # noqa: F401,F403 (hostile.py reaches the encoding through this module)

# ---------------------------------------------------------------- expected `info` content

def info_of(doc, with_tracks=True):
    """The model in the shape velmor-cli info prints."""
    out = dict(positions=doc["positions"], levels=doc["levels"], levelHeights=doc["heights"],
               nextGroupNumber=doc["next"], settings=doc["settings"], pageLayout=doc["page"])
    if with_tracks:
        out["levelTracks"] = doc["tracks"]
    nodes = []
    for n in doc["nodes"]:
        e = dict(kind=n["kind"], level=n["level"], position=n["position"], width=n["width"], flags=n["flags"])
        if n["kind"] != "dummy":
            joined = n["kind"] == "equal"
            e.update(label="=".join(n["members"]) if joined else n["label"],
                     comment="=".join(n["memberComments"]) if joined else n["comment"],
                     roundX=n["roundX"], roundY=n["roundY"],
                     group=None if n["group"] is None else doc["groups"][n["group"]]["name"])
            if joined:
                e.update(members=n["members"], memberComments=n["memberComments"])
        nodes.append(e)
    out["nodes"] = nodes
    out["relations"] = [dict(later=r["later"], earlier=r["earlier"], dummies=r["dummies"], segments=r["segments"])
                        for r in doc["relations"]]
    out["segments"] = [dict({"from": s["frm"], "to": s["to"], "relations": s["relations"]},
                            **({"track": s["track"]} if with_tracks else {})) for s in doc["segments"]]
    out["groups"] = [dict(name=g["name"], members=g["members"]) for g in doc["groups"]]
    return out


def strip_tracks(info):
    info = dict(info)
    info.pop("levelTracks", None)
    info["segments"] = [{k: v for k, v in s.items() if k != "track"} for s in info["segments"]]
    return info


# ---------------------------------------------------------------- fixtures

def rich_doc():
    d = new_doc(60, 8)
    d["tracks"] = [1, 2, 0, 1, 0, 0, 0, 0]
    d["heights"] = [2, 3, 7, 2, 2, 4, 2, 2]
    a = add_node(d, stratum(0, 1, "101", "topsoil"))
    b = add_node(d, stratum(1, 1, "102", "floor", kind=1))
    e = add_node(d, equal(1, 12, ["12", "14"], ["pit", ""]))
    x = add_node(d, stratum(1, 22, "104", "wall \"north\"\tline", rx=35, ry=10, flags=0x1F))
    c = add_node(d, stratum(4, 3, "103 \u00e9\u20ac", "k" * 300))
    relate(d, a, b)
    relate(d, a, c, 7)
    relate(d, e, c, 15)
    relate(d, x, e)  # same level
    group(d, [b, x], "1")
    d["next"] = 2
    sort_nodes(d)
    for i, s in enumerate(d["segments"]):
        s["track"] = i % 3
    d["settings"].update(passes=9, mergeRelations=True, commentTemplate="layer &n", numberValue=100,
                         heuristic=[(i % 4) + 1 for i in range(50)])
    d["page"] = dict(topMargin=0x02000000 | 1134, bottomMargin=0x01000000 | 1440, leftMargin=0, rightMargin=5,
                     headerIndent=0x03000000 | 567, footerIndent=0, header="Site &f \u00e4", footer="p. &p",
                     headerFont=font("Arial", -13, 700, 1, 0, 0, 0), footerFont=font("Times New Roman", -11, 400),
                     headerAlignment=0, footerAlignment=2, layoutAlignment=1)
    return d


def fixtures(page_defaults):
    out = {}
    d = rich_doc()
    out["current_rich"] = (Writer(d).write(), info_of(d), True)
    w = rich_doc()
    out["current_wide_strings"] = (Writer(w, wide=True).write(), info_of(w), False)

    # Older schemas: segments without tracks, groups named while reading.
    s1 = rich_doc()
    # A second group of two strata that belong to no group yet (a stratum is in one group at most).
    free = [i for i, n in enumerate(s1["nodes"]) if n["kind"] == "stratum" and n["group"] is None]
    group(s1, free[:2], "")
    w1 = Writer(s1, {"HMCSubRelation": 1, "HMCConRelation": 1})
    bytes1 = w1.write()
    for number, g in enumerate(w1.group_order, 1):  # named as each record is read
        s1["groups"][g]["name"] = str(number)
    s1["next"] = 3  # the stored 2 would hand out a name already given
    out["schema1_segments_groups"] = (bytes1, strip_tracks(info_of(s1)), False)

    s0 = rich_doc()
    bytes0 = Writer(s0, {"HMCStratum": 0, "HMCDummy": 0, "HMCConRelation": 0}).write()
    for n in s0["nodes"]:
        if n["kind"] in ("stratum", "surface", "equal"):
            n.update(kind="equal" if n["kind"] == "equal" else "stratum", roundX=20, roundY=20,
                     width=len(n["label"]) + 4, group=None)
    s0["groups"][0]["name"], s0["groups"][0]["members"] = "", []
    out["schema0_bodies"] = (bytes0, info_of(s0), False)

    # Groups of schema 0 with current strata: the members name their group, which stores none;
    # the list comes back in node-list order, whatever order the ignored identifiers give.
    g0 = rich_doc()
    free = [i for i, n in enumerate(g0["nodes"]) if n["kind"] == "stratum" and n["group"] is None]
    group(g0, list(reversed(free[:2])), "")
    bytes_g0 = Writer(g0, {"HMCConRelation": 0}).write()
    for g in g0["groups"]:
        g["name"], g["members"] = "", sorted(g["members"])
    out["schema0_groups"] = (bytes_g0, info_of(g0), False)

    return out


def legacy_fixture(page_defaults):
    d = new_doc(40, 6)
    d["heights"] = [2, 3, 2, 2, 2, 2]
    a = add_node(d, stratum(0, 1, "10a", "first"))
    b = add_node(d, stratum(3, 1, "11", "second"))
    c = add_node(d, stratum(3, 9, "12", ""))
    relate(d, a, b, 3)
    relate(d, b, c)
    group(d, [a, c], "7")
    d["next"] = 8
    sort_nodes(d)
    data = write_legacy(d)
    d["settings"], d["page"] = constructed_settings(), page_defaults
    return data, strip_tracks(info_of(d))


def invalid_fixtures(valid):
    """name -> (bytes, expected cause text)."""
    rich = valid
    eof = "Reached end of file while reading an object."
    fmt = "Unexpected file format."
    alien = "The file is not a Velmor diagram."
    out = {}
    out["truncated_in_settings"] = (rich[:-7], eof)
    out["truncated_in_node"] = (rich[:120], eof)
    i = rich.index(b"HMCStratum")
    out["unknown_class"] = (rich[:i] + b"HMCStratux" + rich[i + 10:], fmt)
    out["stratum_schema_9"] = (rich[:i - 4] + struct.pack("<H", 9) + rich[i - 2:], fmt)
    j = rich.index(b"HMCRelation")
    out["relation_schema_0"] = (rich[:j - 4] + struct.pack("<H", 0) + rich[j - 2:], fmt)
    out["document_schema_2"] = (rich[:10] + struct.pack("<H", 2) + rich[12:], fmt)
    # The node list count (right after the two level arrays) raised beyond what the file holds.
    k = 8 + 22 + 8 + 2 + 4 * 8 + 2 + 4 * 8
    out["absurd_node_count"] = (rich[:k] + struct.pack("<HI", 0xFFFF, 0x7FFFFFFF) + rich[k + 2:], eof)
    # First node replaced by a back-reference to a number never given.
    out["reference_out_of_range"] = (rich[:k + 2] + struct.pack("<H", 0x7000) + rich[k + 4:], fmt)
    out["empty_file"] = (b"", alien)
    out["list_text"] = (b"1001\n            below: 1002, 1003\n1002\n", alien)
    # Another program's archive: the current header with a different class.
    out["foreign_archive"] = (rich[:14] + b"CSomeOtherThings" + rich[30:], alien)
    legacy = Out()
    legacy.i32(10), legacy.i32(2), legacy.count(2), legacy.i32(2), legacy.i32(2), legacy.i32(1), legacy.i32(7)
    legacy.u32(1)
    out["legacy_node_kind_7"] = (bytes(legacy.b), fmt)
    return out


def generate(data_dir, cli):
    page = new_file_page(cli) if cli else None
    valid = os.path.join(data_dir, "valid")
    invalid = os.path.join(data_dir, "invalid")
    os.makedirs(valid, exist_ok=True)
    os.makedirs(invalid, exist_ok=True)
    for name, (data, info, _) in fixtures(page).items():
        if data is None:
            continue
        with open(os.path.join(valid, name + ".hm"), "wb") as f:
            f.write(data)
    data, _ = legacy_fixture(page)
    with open(os.path.join(valid, "legacy_basic.hm"), "wb") as f:
        f.write(data)
    causes = []
    for name, (data, cause) in invalid_fixtures(fixtures(page)["current_rich"][0]).items():
        with open(os.path.join(invalid, name + ".hm"), "wb") as f:
            f.write(data)
        causes.append("%s.hm\t%s" % (name, cause))
    with open(os.path.join(invalid, "causes.tsv"), "w") as f:
        f.write("\n".join(causes) + "\n")


# ---------------------------------------------------------------- checks against velmor-cli

def run(cli, *args):
    return subprocess.run([cli] + list(args), capture_output=True)


def new_file_page(cli):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "new.hm")
        assert run(cli, "new", path).returncode == 0
        return json.loads(run(cli, "info", path).stdout)["pageLayout"]


def diff(want, got, where=""):
    if isinstance(want, dict) and isinstance(got, dict):
        for k in sorted(set(want) | set(got)):
            if k not in got:
                return "%s.%s missing" % (where, k)
            if k not in want:
                continue  # fields the program prints beyond what is checked
            d = diff(want[k], got[k], where + "." + k)
            if d:
                return d
        return None
    if isinstance(want, list) and isinstance(got, list):
        if len(want) != len(got):
            return "%s: %d items, expected %d" % (where, len(got), len(want))
        for i, (a, b) in enumerate(zip(want, got)):
            d = diff(a, b, "%s[%d]" % (where, i))
            if d:
                return d
        return None
    return None if want == got else "%s: %r, expected %r" % (where, got, want)


def check(cli, data_dir):
    failures = []
    page = new_file_page(cli)
    cases = {name: (data, info, exact) for name, (data, info, exact) in fixtures(page).items() if data is not None}
    data, info = legacy_fixture(page)
    cases["legacy_basic"] = (data, info, False)
    # Enough objects for every escape form of the numbering.
    big = new_doc(50, 3)
    big["page"] = page
    for i in range(33001):
        add_node(big, stratum(0, 2 * i + 1, str(i + 1)))
    relate(big, 32998, 32999)
    relate(big, 32998, 33000)
    cases["escaped_numbers"] = (Writer(big).write(), info_of(big), True)

    with tempfile.TemporaryDirectory() as tmp:
        for name, (data, want, exact) in sorted(cases.items()):
            on_disk = os.path.join(data_dir, "valid", name + ".hm")
            if os.path.exists(on_disk):
                with open(on_disk, "rb") as f:
                    if f.read() != data:
                        failures.append("%s: fixture on disk differs from what this tool writes" % name)
            src = os.path.join(tmp, name + ".hm")
            with open(src, "wb") as f:
                f.write(data)
            r = run(cli, "info", src)
            if r.returncode != 0:
                failures.append("%s: info failed: %s" % (name, r.stderr.decode()))
                continue
            d = diff(want, json.loads(r.stdout), name)
            if d:
                failures.append("info " + d)
            out = os.path.join(tmp, name + ".out.hm")
            r = run(cli, "save", src, out)
            if r.returncode != 0:
                failures.append("%s: save failed: %s" % (name, r.stderr.decode()))
                continue
            with open(out, "rb") as f:
                saved = f.read()
            if exact and saved != data:
                failures.append("%s: saved bytes differ from the input" % name)
            try:
                back = Reader(saved).read()
            except (FormatError, AssertionError, KeyError, IndexError) as e:
                failures.append("%s: own reader refuses the saved file: %s" % (name, e))
                continue
            got = info_of(back)
            d = diff(want if exact else strip_tracks(want), got if exact else strip_tracks(got), name + " (saved)")
            if d:
                failures.append("reread " + d)
        for line in open(os.path.join(data_dir, "invalid", "causes.tsv")):
            name, cause = line.rstrip("\n").split("\t")
            path = os.path.join(data_dir, "invalid", name)
            out = os.path.join(tmp, "never.hm")
            r = run(cli, "save", path, out)
            err = r.stderr.decode().strip()
            if r.returncode != 1 or cause not in err or path not in err or len(err.splitlines()) != 1 \
                    or os.path.exists(out):
                failures.append("%s: rc %d, stderr %r" % (name, r.returncode, err))
    for f in failures:
        print("FAIL", f)
    print("%d cases, %d failures" % (len(cases), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "generate":
        generate(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    elif len(sys.argv) == 4 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    else:
        print(__doc__)
        sys.exit(2)
