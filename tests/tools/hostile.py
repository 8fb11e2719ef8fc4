#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Hostile variants of examples/excavation.hm, written with the independent writer of
hmarchive.py: each file is legal in its bytes but holds values a careless reader or layout trips
over. velmor-cli must load each one and lay it out, or refuse it with one clear line.

  hostile.py EXAMPLE.hm OUT_DIR
"""
import copy
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hmformat as hm  # noqa: E402

INT_MAX = 2 ** 31 - 1
INT_MIN = -2 ** 31


class RelationListWriter(hm.Writer):
    """Writes the document's relation list in the given order (entries may repeat)."""

    def __init__(self, doc, order):
        super().__init__(doc)
        self.order = order

    def refs(self, kind, items):
        if kind == "rel" and isinstance(items, range) and len(items) == len(self.doc["relations"]):
            items = self.order
        super().refs(kind, items)


def variants(example):
    out = {}

    d = copy.deepcopy(example)
    d["tracks"] = []
    # A dummy of a relation that the recomputed tracks route leftward.
    d["nodes"][28]["position"] = -1
    assert d["nodes"][28]["kind"] == "dummy"
    # Left where it was in the node list, it stands after nodes of greater places.
    out["nodes_out_of_place_order"] = hm.Writer(d).write()
    hm.sort_nodes(d)
    out["tracks_recomputed_dummy_left_of_grid"] = hm.Writer(d).write()

    d = copy.deepcopy(example)
    order = list(range(len(d["relations"])))
    out["relation_listed_twice"] = RelationListWriter(d, [0] + order).write()

    for end in ("later", "earlier"):
        d = copy.deepcopy(example)
        node = d["nodes"][d["relations"][0][end]]
        key = "earlier" if end == "later" else "later"
        node[key] = [0] + node[key]
        out["relation_twice_at_its_%s_stratum" % end] = hm.Writer(d).write()

    d = copy.deepcopy(example)
    # A node list out of level order: the second node claims the deepest level while the nodes
    # after it are still on the upper ones.
    d["nodes"][1]["level"] = max(n["level"] for n in d["nodes"])
    assert d["nodes"][2]["level"] < d["nodes"][1]["level"]
    out["nodes_out_of_level_order"] = hm.Writer(d).write()

    # Links stored from one side only. A segment that a relation's route passes but that does
    # not carry the relation is freed with the first route cleared through it.
    d = copy.deepcopy(example)
    borrowed = d["relations"][0]["segments"][0]
    d["relations"][1]["segments"].append(borrowed)
    out["segment_not_carrying_its_relation"] = hm.Writer(d).write()

    # A dummy listed in a route none of whose segments reach it.
    d = copy.deepcopy(example)
    routed = [r for r in d["relations"] if r["dummies"]]
    routed[1]["dummies"].append(routed[0]["dummies"][0])
    out["dummy_outside_its_route"] = hm.Writer(d).write()

    # A segment whose dummy end does not list it.
    d = copy.deepcopy(example)
    dummy = routed[0]["dummies"][0]
    d["nodes"][dummy]["segments"] = d["nodes"][dummy]["segments"][1:]
    out["dummy_without_its_segment"] = hm.Writer(d).write()

    # A segment that carries no relation: nothing would ever take it away.
    d = copy.deepcopy(example)
    orphan = d["relations"][0]["segments"][0]
    d["relations"][0]["segments"] = []
    d["segments"][orphan]["relations"] = []
    out["segment_carrying_no_relation"] = hm.Writer(d).write()

    # A stratum that names a group which does not list it, and a group that lists a member twice.
    d = copy.deepcopy(example)
    d["groups"][0]["members"] = d["groups"][0]["members"][1:]
    out["group_member_not_listed"] = hm.Writer(d).write()
    d = copy.deepcopy(example)
    d["groups"][0]["members"].append(d["groups"][0]["members"][0])
    out["group_member_twice"] = hm.Writer(d).write()

    # Level heights beyond the settings sheet's range: every view of the file multiplied them by
    # the row height and overflowed (found by fuzzing the exports).
    d = copy.deepcopy(example)
    d["heights"][0], d["heights"][1] = 10000000, -16777216
    out["level_heights_stored_extreme"] = hm.Writer(d).write()

    settings = {
        "level_increment_max": dict(levelIncrement=INT_MAX),
        "level_increment_negative": dict(levelIncrement=-INT_MAX),
        "level_heights_extreme": dict(minLevelHeight=INT_MIN, maxLevelHeight=INT_MAX),
        "level_heights_both_max": dict(minLevelHeight=INT_MAX - 1, maxLevelHeight=INT_MAX),
        "per_level_extreme": dict(minStrataPerLevel=INT_MAX, maxStrataPerLevel=INT_MIN),
        "per_level_max": dict(minStrataPerLevel=1, maxStrataPerLevel=INT_MAX),
        "passes_and_placement_max": dict(passes=INT_MAX, horizontalPlacement=INT_MAX, heuristic=[INT_MIN] * 50),
        "min_per_level_zero": dict(minStrataPerLevel=0),
        "max_height_below_min": dict(minLevelHeight=9, maxLevelHeight=3),
    }
    for name, values in settings.items():
        d = copy.deepcopy(example)
        d["settings"].update(values)
        out["settings_" + name] = hm.Writer(d).write()
    return out


def main():
    example, out_dir = sys.argv[1], sys.argv[2]
    with open(example, "rb") as f:
        doc = hm.Reader(f.read()).read()
    os.makedirs(out_dir, exist_ok=True)
    for name, data in variants(doc).items():
        with open(os.path.join(out_dir, name + ".hm"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
