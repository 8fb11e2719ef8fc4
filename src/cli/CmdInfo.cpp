// SPDX-License-Identifier: GPL-3.0-or-later
// info: the whole content of a diagram as JSON on standard output.
#include <cstdio>
#include <unordered_map>

#include "CliCommand.h"
#include "JsonWriter.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
// Prints one diagram as a single JSON object, built in memory and sent to standard output only
// when complete. RunInfo opens the document and gives it to an InfoWriter, which first numbers the
// nodes, relations and segments by their place in the document's lists. The arrays are written in
// that same order, so the numbers serve as references between them. The object types are told
// apart by dynamic_cast, and JsonWriter takes care of commas, indentation and escaping.
const char* KindOf(const HMCObject* node)
{
    // Comes before the stratum test, so a node that passes both casts is reported as "equal".
    if (dynamic_cast<const HMCComposite*>(node))
        return "equal";
    if (auto* s = dynamic_cast<const HMCStratum*>(node))
        return s->m_nKind == 1 ? "surface" : "stratum";
    // Whatever fails both casts counts as a dummy; there is no separate test for it.
    return "dummy";
}

// Index of each object in its list, for the references between the JSON arrays.
template <class T>
std::unordered_map<const CObject*, int64_t> IndexOf(const PtrList<T>& list)
{
    // Keyed by the base class pointer, so that one lookup function serves nodes, relations and
    // segments alike.
    std::unordered_map<const CObject*, int64_t> index;
    int64_t i = 0;
    // emplace keeps the first entry for a key, while i++ runs for each item. A list A, B, A gives
    // A 0 and B 1, and an object that followed would get 3, its true array position.
    for (const T* item : list)
        index.emplace(item, i++);
    return index;
}

// Holds a reference to the document and raw pointers to its objects, so the document must outlive
// the writer and its lists must not change between construction and Write. Meant for one Write per
// writer, as m_json is not reset and a second call would add to the first text.
class InfoWriter {
public:
    explicit InfoWriter(const CHarrisMatrixDoc& doc)
        : m_doc(doc),
          m_nodes(IndexOf(doc.m_nodeList)),
          m_relations(IndexOf(doc.m_relationList)),
          m_segments(IndexOf(doc.m_segmentList))
    {
    }

    // The order of the calls is the order of the keys in the output. Each Key must be followed by
    // exactly one value, object or array, because the writer puts no comma between a key and what
    // comes next.
    std::string Write()
    {
        m_json.BeginObject();
        m_json.Key("positions").Int(m_doc.m_nPositions);
        m_json.Key("levels").Int(m_doc.m_nLevels);
        m_json.Key("levelHeights").Numbers(m_doc.m_levelHeights);
        m_json.Key("levelTracks").Numbers(m_doc.m_levelTracks);
        m_json.Key("nextGroupNumber").Int(m_doc.m_nNextGroupNumber);
        // Counting writes working values into the nodes only, never document data.
        m_json.Key("crossings").Int(static_cast<int64_t>(CliTotalCrossings(const_cast<CHarrisMatrixDoc&>(m_doc))));
        WritePhases();
        WriteNodes();
        WriteRelations();
        WriteSegments();
        WriteGroups();
        WriteSettings();
        WritePageLayout();
        m_json.EndObject();
        return m_json.Text();
    }

private:
    // An object that is not in the index becomes null, so a reader can tell a missing reference
    // from index 0.
    void Ref(const std::unordered_map<const CObject*, int64_t>& index, const CObject* obj)
    {
        auto it = index.find(obj);
        if (it == index.end())
            m_json.Null();
        else
            m_json.Int(it->second);
    }
    // Unlike Ref, a missing object becomes -1, because the array is written from plain integers.
    // The entry is kept, not skipped, so the others hold their places: first node, unknown, third
    // node gives 0, -1, 2.
    template <class T>
    void Refs(const std::unordered_map<const CObject*, int64_t>& index, const T& items)
    {
        std::vector<int64_t> values;
        for (const CObject* item : items) {
            auto it = index.find(item);
            values.push_back(it == index.end() ? -1 : it->second);
        }
        m_json.Numbers(values);
    }

    // Latest first, as the document keeps them.
    void WritePhases()
    {
        m_json.Key("phases").BeginArray();
        for (const HM_Phase& phase : m_doc.m_phases) {
            // Room for "#", six hex digits and the closing zero. Red 255, green 128 and blue 0
            // give "#ff8000".
            char color[8];
            std::snprintf(color, sizeof color, "#%02x%02x%02x", HM_GetRValue(phase.m_crColor),
                          HM_GetGValue(phase.m_crColor), HM_GetBValue(phase.m_crColor));
            m_json.BeginObject();
            m_json.Key("name").CpString(phase.m_strName);
            m_json.Key("period").CpString(phase.m_strPeriod);
            m_json.Key("dating").CpString(phase.m_strDating);
            m_json.Key("color").String(color);
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    void WriteNodes()
    {
        m_json.Key("nodes").BeginArray();
        for (const HMCObject* node : m_doc.m_nodeList) {
            m_json.BeginObject();
            m_json.Key("kind").String(KindOf(node));
            // Null for a node that is no stratum. Its label, comment, rounding, group and phase
            // keys are then left out altogether, whereas a stratum without a group or phase has
            // the key with null.
            auto* s = dynamic_cast<const HMCStratum*>(node);
            if (s) {
                m_json.Key("label").CpString(s->GetJoinedLabel());
                m_json.Key("comment").CpString(s->GetJoinedComment());
            }
            m_json.Key("level").Int(node->m_nLevel);
            m_json.Key("position").Int(node->m_nPosition);
            m_json.Key("width").Int(node->GetWidth());
            m_json.Key("flags").Int(node->m_nFlags);
            if (s) {
                m_json.Key("roundX").Int(s->m_nRoundX);
                m_json.Key("roundY").Int(s->m_nRoundY);
                // The group is given by name, not by index; the "groups" array lists the same link
                // from the other side, with node indices.
                m_json.Key("group");
                if (s->m_pConRelation)
                    m_json.CpString(s->m_pConRelation->m_strName);
                else
                    m_json.Null();
                // Index into "phases".
                m_json.Key("phase");
                // A negative result means that the stratum has no phase to refer to; it must not
                // go out as an index.
                if (int32_t phase = m_doc.PhaseIndexOf(s); phase >= 0)
                    m_json.Int(phase);
                else
                    m_json.Null();
            }
            // Tested apart from the stratum cast, not as its alternative, so a node that passes
            // both casts gets both sets of keys.
            if (auto* set = dynamic_cast<const HMCComposite*>(node)) {
                m_json.Key("members").BeginArray();
                for (const std::string& label : set->m_memberLabels)
                    m_json.CpString(label);
                m_json.EndArray();
                m_json.Key("memberComments").BeginArray();
                for (const std::string& comment : set->m_memberComments)
                    m_json.CpString(comment);
                m_json.EndArray();
            }
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    // Both ends and the dummies are positions in "nodes", the segments positions in "segments".
    // The lists keep the order in which the relation holds them.
    void WriteRelations()
    {
        m_json.Key("relations").BeginArray();
        for (const HMCRelation* rel : m_doc.m_relationList) {
            m_json.BeginObject();
            m_json.Key("later");
            Ref(m_nodes, rel->m_pLater);
            m_json.Key("earlier");
            Ref(m_nodes, rel->m_pEarlier);
            m_json.Key("dummies");
            Refs(m_nodes, rel->m_dummies);
            m_json.Key("segments");
            Refs(m_segments, rel->m_segments);
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    // The counterpart of WriteRelations: a segment lists the relations that it belongs to, by
    // position in "relations". Several can share one segment, hence an array.
    void WriteSegments()
    {
        m_json.Key("segments").BeginArray();
        for (const HMCSubRelation* seg : m_doc.m_segmentList) {
            m_json.BeginObject();
            m_json.Key("from");
            Ref(m_nodes, seg->m_pFrom);
            m_json.Key("to");
            Ref(m_nodes, seg->m_pTo);
            m_json.Key("relations");
            Refs(m_relations, seg->m_relations);
            m_json.Key("track").Int(seg->GetTrack());
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    void WriteGroups()
    {
        m_json.Key("groups").BeginArray();
        for (const HMCConRelation* group : m_doc.m_groupList) {
            m_json.BeginObject();
            m_json.Key("name").CpString(group->m_strName);
            // Gathers the members as const pointers for Refs, in the group's own order.
            std::vector<const HMCStratum*> members;
            for (const HMCStratum* member : group->m_members)
                members.push_back(member);
            m_json.Key("members");
            Refs(m_nodes, members);
            m_json.EndObject();
        }
        m_json.EndArray();
    }

    void WriteSettings()
    {
        const CDiagramProperties& p = m_doc.m_properties;
        m_json.Key("settings").BeginObject();
        m_json.Key("reduceRelations").Bool(p.m_bReduceRelations);
        // The range ends 50 entries after the start of m_nHeuristic, so this number must change
        // together with the size of that array.
        m_json.Key("heuristic").Numbers(std::vector<int32_t>(p.m_nHeuristic, p.m_nHeuristic + 50));
        m_json.Key("passes").Int(p.m_nPasses);
        m_json.Key("horizontalPlacement").Int(p.m_nHorizontalPlacement);
        m_json.Key("mergeRelations").Bool(p.m_bMergeRelations);
        m_json.Key("levelIncrement").Int(p.m_nLevelIncrement);
        m_json.Key("minLevelHeight").Int(p.m_nMinLevelHeight);
        m_json.Key("maxLevelHeight").Int(p.m_nMaxLevelHeight);
        m_json.Key("minStrataPerLevel").Int(p.m_nMinStrataPerLevel);
        m_json.Key("maxStrataPerLevel").Int(p.m_nMaxStrataPerLevel);
        m_json.Key("concentrate").Int(p.m_nConcentrate);
        m_json.Key("insertLevel").Bool(p.m_bInsertLevel);
        m_json.Key("topCardinality").Int(p.m_nTopCardinality);
        m_json.Key("bottomCardinality").Int(p.m_nBottomCardinality);
        m_json.Key("concentrateCardinality").Int(p.m_nConcentrateCardinality);
        m_json.Key("labelTemplate").CpString(p.m_strLabelTemplate);
        m_json.Key("commentTemplate").CpString(p.m_strCommentTemplate);
        m_json.Key("numberValue").Int(p.m_nNumberValue);
        m_json.Key("numberStep").Int(p.m_nNumberStep);
        m_json.EndObject();
    }

    void Font(const char* key, const HM_LogFont& f)
    {
        m_json.Key(key).BeginObject();
        // A face name that fills the whole field has no closing zero; strnlen then stops at the
        // field's size instead of reading on into the next memory.
        m_json.Key("face").CpString(std::string(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName)));
        m_json.Key("height").Int(f.lfHeight);
        m_json.Key("weight").Int(f.lfWeight);
        m_json.Key("italic").Int(f.lfItalic);
        m_json.Key("underline").Int(f.lfUnderline);
        m_json.Key("strikeOut").Int(f.lfStrikeOut);
        m_json.Key("charSet").Int(f.lfCharSet);
        m_json.EndObject();
    }

    // Margins and indents go out as the integers the document stores, without conversion to a
    // length in a unit.
    void WritePageLayout()
    {
        const CPrintPageInfo& p = m_doc.m_pageInfo;
        m_json.Key("pageLayout").BeginObject();
        m_json.Key("topMargin").Int(p.m_nTopMargin);
        m_json.Key("bottomMargin").Int(p.m_nBottomMargin);
        m_json.Key("leftMargin").Int(p.m_nLeftMargin);
        m_json.Key("rightMargin").Int(p.m_nRightMargin);
        m_json.Key("headerIndent").Int(p.m_nHeaderIndent);
        m_json.Key("footerIndent").Int(p.m_nFooterIndent);
        m_json.Key("header").CpString(p.m_strHeader);
        m_json.Key("footer").CpString(p.m_strFooter);
        Font("headerFont", p.m_headerFont);
        Font("footerFont", p.m_footerFont);
        m_json.Key("headerAlignment").Int(p.m_nHeaderAlignment);
        m_json.Key("footerAlignment").Int(p.m_nFooterAlignment);
        m_json.Key("layoutAlignment").Int(p.m_nLayoutAlignment);
        m_json.EndObject();
    }

    // A reference, not a copy: the index maps hold the addresses of this very document's objects,
    // and a copy's objects would not be found in them.
    const CHarrisMatrixDoc& m_doc;
    std::unordered_map<const CObject*, int64_t> m_nodes;
    std::unordered_map<const CObject*, int64_t> m_relations;
    std::unordered_map<const CObject*, int64_t> m_segments;
    JsonWriter m_json;
};

int RunInfo(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return CliUsageError("info", "info takes one diagram file");
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, args[0]))
        return CLI_FAILED;
    // The writer is a temporary that ends with this statement; Write returns the text by value, so
    // it stays valid for the output below.
    std::string text = InfoWriter(doc).Write();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return CLI_OK;
}

const CliRegistrar infoCommand({"info", "FILE.hm", "prints the content of a diagram as JSON", RunInfo});
}  // namespace
