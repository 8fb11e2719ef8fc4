#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The .hm encoding written from the format description alone (standard library only): the
content model of a diagram, a writer of the current and the legacy layout and a reader of the
current layout. hmformat.py builds its fixtures and checks on it; hostile.py its hostile files."""
import struct

# ---------------------------------------------------------------- the content model
# A diagram is a dict: positions, levels, heights, tracks, next, nodes, relations, segments,
# groups, settings, page. Nodes, relations, segments and groups refer to each other by index.


def stratum(level, position, label, comment="", kind=0, rx=20, ry=20, flags=15, width=None):
    return dict(kind="surface" if kind == 1 else "stratum", label=label, comment=comment, level=level,
                position=position, flags=flags, width=len(label) + 4 if width is None else width,
                roundX=0 if kind == 1 else rx, roundY=0 if kind == 1 else ry, group=None, later=[], earlier=[])


def equal(level, position, members, comments):
    n = dict(stratum(level, position, ""), kind="equal", members=list(members), memberComments=list(comments))
    n["width"] = sum(len(m) for m in members) + 2 * len(members) + 2 if members else 4
    return n


def dummy(level, position, flags=15):
    return dict(kind="dummy", level=level, position=position, flags=flags, width=0, segments=[])


def default_settings():
    return dict(reduceRelations=False, heuristic=[1] * 50, passes=4, horizontalPlacement=1, mergeRelations=False,
                levelIncrement=0, minLevelHeight=2, maxLevelHeight=4, minStrataPerLevel=5, maxStrataPerLevel=100,
                concentrate=1, insertLevel=True, topCardinality=2, bottomCardinality=2, concentrateCardinality=2,
                labelTemplate="&n", commentTemplate="", numberValue=1, numberStep=1)


def constructed_settings():
    """The settings of a document that has not been given any (legacy files)."""
    return dict(default_settings(), labelTemplate="&id")


def font(face="", height=0, weight=0, italic=0, underline=0, strikeOut=0, charSet=0):
    return dict(face=face, height=height, weight=weight, italic=italic, underline=underline, strikeOut=strikeOut,
                charSet=charSet)


def new_doc(positions=50, levels=15):
    return dict(positions=positions, levels=levels, heights=[2] * levels, tracks=[0] * levels, next=1, nodes=[],
                relations=[], segments=[], groups=[], settings=default_settings(), page=None)


def add_node(doc, node):
    doc["nodes"].append(node)
    return len(doc["nodes"]) - 1


def relate(doc, later, earlier, dummy_position=None):
    """A relation routed through one dummy per level in between; nodes stay in list order."""
    nodes = doc["nodes"]
    r = len(doc["relations"])
    rel = dict(later=later, earlier=earlier, dummies=[], segments=[])
    doc["relations"].append(rel)
    nodes[later]["earlier"].append(r)
    nodes[earlier]["later"].append(r)
    chain = [later]
    for level in range(nodes[later]["level"] + 1, nodes[earlier]["level"]):
        d = add_node(doc, dummy(level, dummy_position))
        rel["dummies"].append(d)
        chain.append(d)
    chain.append(earlier)
    for a, b in zip(chain, chain[1:]):
        s = len(doc["segments"])
        doc["segments"].append(dict(frm=a, to=b, relations=[r], track=0))
        rel["segments"].append(s)
        for end in (a, b):
            if nodes[end]["kind"] == "dummy":
                nodes[end]["segments"].append(s)
    return r


def group(doc, members, name):
    g = len(doc["groups"])
    doc["groups"].append(dict(members=list(members), name=name))
    for m in members:
        doc["nodes"][m]["group"] = g
    return g


def sort_nodes(doc):
    """Puts the node list in level-then-position order, renumbering every reference."""
    order = sorted(range(len(doc["nodes"])), key=lambda i: (doc["nodes"][i]["level"], doc["nodes"][i]["position"]))
    new_index = {old: new for new, old in enumerate(order)}
    doc["nodes"] = [doc["nodes"][i] for i in order]
    for rel in doc["relations"]:
        rel["later"] = new_index[rel["later"]]
        rel["earlier"] = new_index[rel["earlier"]]
        rel["dummies"] = [new_index[d] for d in rel["dummies"]]
    for seg in doc["segments"]:
        seg["frm"] = new_index[seg["frm"]]
        seg["to"] = new_index[seg["to"]]
    for g in doc["groups"]:
        g["members"] = [new_index[m] for m in g["members"]]


# ---------------------------------------------------------------- primitive encodings

def cp(text):
    return text.encode("cp1252")


class Out:
    def __init__(self):
        self.b = bytearray()

    def u8(self, v):
        self.b += struct.pack("<B", v)

    def u16(self, v):
        self.b += struct.pack("<H", v)

    def u32(self, v):
        self.b += struct.pack("<I", v & 0xFFFFFFFF)

    def i32(self, v):
        self.b += struct.pack("<i", v)

    def raw(self, data):
        self.b += data

    def string(self, text, wide=False):
        data = text.encode("utf-16-le") if wide else cp(text)
        n = len(text) if wide else len(data)
        if wide:
            self.u8(0xFF)
            self.u16(0xFFFE)
        if n < 255:
            self.u8(n)
        elif n < 0xFFFE:
            self.u8(0xFF)
            self.u16(n)
        else:
            self.u8(0xFF)
            self.u16(0xFFFF)
            self.u32(n)
        self.raw(data)

    def count(self, n):
        if n < 0xFFFF:
            self.u16(n)
        else:
            self.u16(0xFFFF)
            self.u32(n)


SCHEMA = {"CHarrisMatrixDoc": 1, "HMCObject": 1, "HMCDummy": 1, "HMCStratum": 1, "HMCComposite": 1,
          "HMCRelation": 1, "HMCSubRelation": 2, "HMCConRelation": 2}
CLASS_OF = {"stratum": "HMCStratum", "surface": "HMCStratum", "equal": "HMCComposite", "dummy": "HMCDummy"}


class Writer:
    """Current layout. `schemas` overrides the schema word of class records."""

    def __init__(self, doc, schemas=None, wide=False):
        self.doc = doc
        self.schemas = dict(SCHEMA, **(schemas or {}))
        self.wide = wide
        self.o = Out()
        self.numbers = {}
        self.next = 1
        self.group_order = []  # groups in the order their records are completed in the stream

    def number(self, key):
        self.numbers[key] = self.next
        self.next += 1

    def class_tag(self, name):
        if ("class", name) in self.numbers:
            c = self.numbers[("class", name)]
            if c < 0x7FFF:
                self.o.u16(0x8000 | c)
            else:
                self.o.u16(0x7FFF)
                self.o.u32(0x80000000 | c)
            return
        self.o.u16(0xFFFF)
        self.o.u16(self.schemas[name])
        self.o.u16(len(name))
        self.o.raw(name.encode("ascii"))
        self.number(("class", name))

    def ref(self, kind, index):
        if index is None:
            self.o.u16(0)
            return
        key = (kind, index)
        if key in self.numbers:
            n = self.numbers[key]
            if n < 0x7FFF:
                self.o.u16(n)
            else:
                self.o.u16(0x7FFF)
                self.o.u32(n)
            return
        name = {"node": None, "rel": "HMCRelation", "seg": "HMCSubRelation", "group": "HMCConRelation"}[kind]
        if kind == "node":
            name = CLASS_OF[self.doc["nodes"][index]["kind"]]
        self.class_tag(name)
        self.number(key)
        getattr(self, "body_" + kind)(index)

    def refs(self, kind, items):
        self.o.count(len(items))
        for i in items:
            self.ref(kind, i)

    def text(self, s):
        self.o.string(s, self.wide)

    def payload(self, n):
        self.o.i32(n["level"])
        self.o.i32(n["position"])
        self.o.i32(n["flags"])

    def stratum_schema0(self, n):
        self.payload(n)
        self.text(n["label"])
        self.text(n["comment"])
        self.o.u16(0x1234)
        self.o.u32(0xDEADBEEF)
        self.o.count(2)
        self.o.u32(1)
        self.o.u32(2)
        self.o.count(0)

    def stratum_body(self, n):
        self.class_tag("HMCObject")
        self.payload(n)
        self.text(n["label"])
        self.text(n["comment"])
        self.o.i32(n["width"])
        if n["kind"] == "surface":
            self.o.i32(0x7FFF)
            self.o.i32(0x7FFF)
        else:
            self.o.i32(n["roundX"])
            self.o.i32(n["roundY"])
        self.ref("group", n["group"])
        self.refs("rel", n["later"])
        self.refs("rel", n["earlier"])

    def body_node(self, i):
        n = self.doc["nodes"][i]
        cls = CLASS_OF[n["kind"]]
        if n["kind"] == "dummy":
            if self.schemas["HMCDummy"] == 0:
                self.payload(n)
                self.o.count(len(n["segments"]))
                for s in n["segments"]:
                    self.o.u32(1000 + s)  # legacy identifiers, dropped by the reader
                return
            self.refs("seg", n["segments"])
            self.class_tag("HMCObject")
            self.payload(n)
            return
        if cls == "HMCComposite":
            if self.schemas["HMCComposite"] == 0:
                self.stratum_schema0(n)
            else:
                self.class_tag("HMCStratum")
                if self.schemas["HMCStratum"] == 0:
                    self.stratum_schema0(n)
                else:
                    self.stratum_body(n)
            for key in ("members", "memberComments"):
                self.o.count(len(n[key]))
                for s in n[key]:
                    self.text(s)
            return
        if self.schemas["HMCStratum"] == 0:
            self.stratum_schema0(n)
        else:
            self.stratum_body(n)

    def body_rel(self, i):
        r = self.doc["relations"][i]
        self.ref("node", r["later"])
        self.ref("node", r["earlier"])
        self.refs("node", r["dummies"])
        self.refs("seg", r["segments"])

    def body_seg(self, i):
        s = self.doc["segments"][i]
        self.ref("node", s["frm"])
        self.ref("node", s["to"])
        self.refs("rel", s["relations"])
        if self.schemas["HMCSubRelation"] >= 2:
            self.o.i32(s["track"])

    def body_group(self, i):
        g = self.doc["groups"][i]
        schema = self.schemas["HMCConRelation"]
        if schema == 0:
            self.group_order.append(i)
            self.o.i32(77)
            self.o.count(len(g["members"]))
            for m in g["members"]:
                self.o.u32(m)
            return
        self.refs("node", g["members"])
        # Where the name stands (or would stand) in the record: a group whose members bring
        # another group's record along completes after it.
        self.group_order.append(i)
        if schema == 2:
            self.text(g["name"])

    def write(self):
        d, o = self.doc, self.o
        o.u32(0)
        o.u32(0)
        self.class_tag("CHarrisMatrixDoc")
        o.i32(d["positions"])
        o.i32(d["levels"])
        for key in ("heights", "tracks"):
            o.count(len(d[key]))
            for v in d[key]:
                o.u32(v)
        self.refs("node", range(len(d["nodes"])))
        self.refs("rel", range(len(d["relations"])))
        self.refs("seg", range(len(d["segments"])))
        self.refs("group", range(len(d["groups"])))
        o.i32(d["next"])
        write_page(o, d["page"])
        write_settings(o, d["settings"])
        return bytes(o.b)


def write_font(o, f):
    o.raw(struct.pack("<5i8B32s", f["height"], 0, 0, 0, f["weight"], f["italic"], f["underline"], f["strikeOut"],
                      f["charSet"], 0, 0, 0, 0, cp(f["face"])))


def write_page(o, p):
    for key in ("topMargin", "bottomMargin", "leftMargin", "rightMargin", "headerIndent", "footerIndent"):
        o.u32(p[key])
    o.string(p["header"])
    o.string(p["footer"])
    write_font(o, p["headerFont"])
    write_font(o, p["footerFont"])
    for key in ("headerAlignment", "footerAlignment", "layoutAlignment"):
        o.i32(p[key])


def write_settings(o, s):
    o.u16(1 if s["reduceRelations"] else 0)
    for h in s["heuristic"]:
        o.i32(h)
    o.i32(s["passes"])
    o.i32(s["horizontalPlacement"])
    o.u16(1 if s["mergeRelations"] else 0)
    for key in ("levelIncrement", "minLevelHeight", "maxLevelHeight", "minStrataPerLevel", "maxStrataPerLevel",
                "concentrate"):
        o.i32(s[key])
    o.u16(1 if s["insertLevel"] else 0)
    for key in ("topCardinality", "bottomCardinality", "concentrateCardinality"):
        o.i32(s[key])
    o.string(s["labelTemplate"])
    o.string(s["commentTemplate"])
    o.i32(s["numberValue"])
    o.i32(s["numberStep"])


def write_legacy(doc):
    """The legacy layout: sections with identifiers (node i is 500 + 3 i, relation r 9000 + r,
    segment s 70000 + s, to keep identifiers distinct from indexes)."""
    o = Out()
    nid = lambda i: 500 + 3 * i
    o.i32(doc["positions"])
    o.i32(doc["levels"])
    o.count(len(doc["heights"]))
    for h in doc["heights"]:
        o.i32(h)
    o.i32(len(doc["nodes"]))
    for i, n in enumerate(doc["nodes"]):
        if n["kind"] == "dummy":
            o.i32(0)
            o.u32(nid(i))
            o.i32(n["level"]), o.i32(n["position"]), o.i32(n["flags"])
            o.count(len(n["segments"]))
            for s in n["segments"]:
                o.u32(70000 + s)
        else:
            o.i32(1)
            o.u32(nid(i))
            o.i32(n["level"]), o.i32(n["position"]), o.i32(n["flags"])
            o.string(n["label"])
            o.string(n["comment"])
            o.u16(3), o.u32(4), o.count(1), o.u32(5), o.count(0)
    o.i32(len(doc["relations"]))
    for r, rel in enumerate(doc["relations"]):
        o.u32(9000 + r), o.u32(nid(rel["later"])), o.u32(nid(rel["earlier"]))
        o.count(len(rel["segments"]))
        for s in rel["segments"]:
            o.u32(70000 + s)
        o.count(len(rel["dummies"]))
        for d in rel["dummies"]:
            o.u32(nid(d))
    o.i32(len(doc["segments"]))
    for s, seg in enumerate(doc["segments"]):
        o.u32(70000 + s), o.u32(nid(seg["frm"])), o.u32(nid(seg["to"]))
        o.count(len(seg["relations"]))
        for r in seg["relations"]:
            o.u32(9000 + r)
    o.i32(len(doc["groups"]))
    for g in doc["groups"]:
        o.i32(int(g["name"]))
        o.count(len(g["members"]))
        for m in g["members"]:
            o.u32(nid(m))
    o.i32(1), o.i32(2), o.i32(3)
    o.i32(doc["next"])
    return bytes(o.b)


# ---------------------------------------------------------------- reader (current layout)

class FormatError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.d = data
        self.p = 0
        self.table = [None]  # number -> ("class", name, schema) or ("obj", kind, index)
        self.doc = dict(nodes=[], relations=[], segments=[], groups=[])
        self.index = {}  # id(obj dict) -> (kind, index)

    def take(self, n):
        if self.p + n > len(self.d):
            raise FormatError("end of file")
        b = self.d[self.p:self.p + n]
        self.p += n
        return b

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def count(self):
        n = self.u16()
        return self.u32() if n == 0xFFFF else n

    def string(self):
        n = self.u8()
        if n == 0xFF:
            n = self.u16()
            if n == 0xFFFF:
                n = self.u32()
        return self.take(n).decode("cp1252", errors="replace")

    def class_tag(self):
        w = self.u16()
        if w == 0xFFFF:
            schema, length = self.u16(), self.u16()
            name = self.take(length).decode("ascii")
            self.table.append(("class", name, schema))
            return name, schema
        tag = self.u32() if w == 0x7FFF else ((0x80000000 | (w & 0x7FFF)) if w & 0x8000 else w)
        if not tag & 0x80000000:
            raise FormatError("object where a class belongs")
        entry = self.table[tag & 0x7FFFFFFF]
        if entry[0] != "class":
            raise FormatError("bad class number")
        return entry[1], entry[2]

    def ref(self):
        start = self.p
        w = self.u16()
        if w != 0xFFFF:
            tag = self.u32() if w == 0x7FFF else ((0x80000000 | (w & 0x7FFF)) if w & 0x8000 else w)
            if not tag & 0x80000000:
                if tag == 0:
                    return None
                entry = self.table[tag]
                if entry[0] != "obj":
                    raise FormatError("back-reference to a class")
                return entry[1], entry[2]
        self.p = start
        name, schema = self.class_tag()
        kind = {"HMCStratum": "node", "HMCComposite": "node", "HMCDummy": "node", "HMCRelation": "rel",
                "HMCSubRelation": "seg", "HMCConRelation": "group"}[name]
        lst = {"node": "nodes", "rel": "relations", "seg": "segments", "group": "groups"}[kind]
        obj = {}
        self.doc[lst].append(obj)  # index by creation order, remapped to list order later
        key = (kind, len(self.doc[lst]) - 1)
        self.table.append(("obj",) + key)
        if schema != SCHEMA[name]:
            raise FormatError("this reader reads what the program writes: current schemas only")
        getattr(self, "read_" + name)(obj)
        return key

    def refs(self):
        return [self.ref() for _ in range(self.count())]

    def payload(self, n):
        n["level"], n["position"], n["flags"] = self.i32(), self.i32(), self.i32()

    def read_HMCStratum(self, n):
        name, schema = self.class_tag()
        assert name == "HMCObject", name
        self.payload(n)
        n["label"], n["comment"] = self.string(), self.string()
        n["width"] = self.i32()
        rx, ry = self.i32(), self.i32()
        n["kind"] = "surface" if (rx, ry) == (0x7FFF, 0x7FFF) else "stratum"
        n["roundX"], n["roundY"] = (0, 0) if n["kind"] == "surface" else (rx, ry)
        n["group"] = self.ref()
        n["later"], n["earlier"] = self.refs(), self.refs()

    def read_HMCComposite(self, n):
        name, schema = self.class_tag()
        assert name == "HMCStratum", name
        self.read_HMCStratum(n)
        n["kind"] = "equal"
        n["members"] = [self.string() for _ in range(self.count())]
        n["memberComments"] = [self.string() for _ in range(self.count())]

    def read_HMCDummy(self, n):
        n["kind"] = "dummy"
        n["segments"] = self.refs()
        name, schema = self.class_tag()
        assert name == "HMCObject", name
        self.payload(n)
        n["width"] = 0

    def read_HMCRelation(self, r):
        r["later"], r["earlier"] = self.ref(), self.ref()
        r["dummies"], r["segments"] = self.refs(), self.refs()

    def read_HMCSubRelation(self, s):
        s["frm"], s["to"] = self.ref(), self.ref()
        s["relations"] = self.refs()
        s["track"] = self.i32()

    def read_HMCConRelation(self, g):
        g["members"] = self.refs()
        g["name"] = self.string()

    def font(self):
        v = struct.unpack("<5i8B32s", self.take(60))
        return font(v[13].split(b"\0")[0].decode("cp1252"), v[0], v[4], v[5], v[6], v[7], v[8])

    def read(self):
        if self.u32() != 0 or self.u32() != 0:
            raise FormatError("not the current layout")
        name, schema = self.class_tag()
        assert (name, schema) == ("CHarrisMatrixDoc", 1)
        doc = {"positions": self.i32(), "levels": self.i32()}
        doc["heights"] = [self.i32() for _ in range(self.count())]
        doc["tracks"] = [self.u32() for _ in range(self.count())]
        order = {kind: self.refs() for kind in ("node", "rel", "seg", "group")}
        doc["next"] = self.i32()
        page = {k: self.u32() for k in ("topMargin", "bottomMargin", "leftMargin", "rightMargin", "headerIndent",
                                        "footerIndent")}
        page["header"], page["footer"] = self.string(), self.string()
        page["headerFont"], page["footerFont"] = self.font(), self.font()
        for k in ("headerAlignment", "footerAlignment", "layoutAlignment"):
            page[k] = self.i32()
        s = {"reduceRelations": self.u16() != 0, "heuristic": [self.i32() for _ in range(50)],
             "passes": self.i32(), "horizontalPlacement": self.i32(), "mergeRelations": self.u16() != 0}
        for k in ("levelIncrement", "minLevelHeight", "maxLevelHeight", "minStrataPerLevel", "maxStrataPerLevel",
                  "concentrate"):
            s[k] = self.i32()
        s["insertLevel"] = self.u16() != 0
        for k in ("topCardinality", "bottomCardinality", "concentrateCardinality"):
            s[k] = self.i32()
        s["labelTemplate"], s["commentTemplate"] = self.string(), self.string()
        s["numberValue"], s["numberStep"] = self.i32(), self.i32()
        doc["page"], doc["settings"] = page, s
        # Objects were collected in reading order; renumber them by their place in the lists.
        remap = {}
        for kind, lst in (("node", "nodes"), ("rel", "relations"), ("seg", "segments"), ("group", "groups")):
            if sorted(k[1] for k in order[kind]) != list(range(len(self.doc[lst]))):
                raise FormatError("list of %s does not hold every object once" % lst)
            remap[kind] = {old: new for new, (_, old) in enumerate(order[kind])}
            doc[lst] = [self.doc[lst][old] for (_, old) in order[kind]]
        fix = lambda key: None if key is None else remap[key[0]][key[1]]
        for n in doc["nodes"]:
            for k in ("later", "earlier", "segments"):
                if k in n:
                    n[k] = [fix(x) for x in n[k]]
            if "group" in n:
                n["group"] = fix(n["group"])
        for r in doc["relations"]:
            r["later"], r["earlier"] = fix(r["later"]), fix(r["earlier"])
            r["dummies"], r["segments"] = [fix(x) for x in r["dummies"]], [fix(x) for x in r["segments"]]
        for sg in doc["segments"]:
            sg["frm"], sg["to"], sg["relations"] = fix(sg["frm"]), fix(sg["to"]), [fix(x) for x in sg["relations"]]
        for g in doc["groups"]:
            g["members"] = [fix(x) for x in g["members"]]
        return doc
