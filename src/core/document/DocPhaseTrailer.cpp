// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/DocPhaseTrailer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Archive.h"

namespace {
// Writes the phases and the strata's membership behind the rest of a document and reads them back.
// The writer builds the payload in memory first, because its length goes ahead of it; the reader
// checks mark, version and length, then parses the payload through an archive of its own.
// Membership is stored as a pair of indices and turned back into phase ids on reading, so both
// sides must count nodes in the same order.
constexpr char kMagic[4] = {'V', 'L', 'P', 'H'};
constexpr uint16_t kVersion = 1;

[[noreturn]] void Damaged() { throw CArchiveException(CArchiveException::badIndex); }

// Ids are not stored: phases are numbered from 1 in file order, and 0 stays free for "no phase".
// The document's phase list is replaced only once the whole payload has been read.
void ReadPayload(CHarrisMatrixDoc& doc, CArchive& in, uint16_t version)
{
    std::vector<HM_Phase> phases(in.ReadCount(7));
    int32_t id = 1;
    for (HM_Phase& phase : phases) {
        phase.m_nId = id++;
        phase.m_strName = in.ReadString();
        phase.m_strPeriod = in.ReadString();
        phase.m_strDating = in.ReadString();
        phase.m_crColor = in.ReadDWord();
    }
    std::vector<HMCObject*> nodes;
    nodes.reserve(doc.m_nodeList.GetCount());
    for (HMCObject* node : doc.m_nodeList)
        nodes.push_back(node);
    const uint32_t count = in.ReadCount(8);
    // Starting at -1 lets node 0 come first, and 64 bits hold both -1 and any stored index. Node
    // indices 4, 4 or 4, 2 are refused, so no stratum is assigned twice.
    int64_t previous = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t node = in.ReadDWord();
        const uint32_t phase = in.ReadDWord();
        if (static_cast<int64_t>(node) <= previous || node >= nodes.size() || phase >= phases.size())
            Damaged();
        previous = node;
        auto* s = dynamic_cast<HMCStratum*>(nodes[node]);
        if (!s)
            Damaged();
        s->m_nPhase = phases[phase].m_nId;
    }
    // Fields of a later version follow; this version's payload ends here.
    if (version == kVersion && in.BytesLeft() != 0)
        Damaged();
    doc.m_phases = std::move(phases);
    // One past the last id given out: 4 after three phases, 1 after none.
    doc.m_nNextPhaseId = id;
}
}  // namespace

void HM_WritePhaseTrailer(const CHarrisMatrixDoc& doc, CArchive& ar)
{
    if (doc.m_phases.empty())
        return;
    std::vector<uint8_t> payload;
    CArchive out(payload);
    out.WriteCount(static_cast<uint32_t>(doc.m_phases.size()));
    for (const HM_Phase& phase : doc.m_phases) {
        out.WriteString(phase.m_strName);
        out.WriteString(phase.m_strPeriod);
        out.WriteString(phase.m_strDating);
        out.WriteDWord(phase.m_crColor);
    }
    std::vector<std::pair<uint32_t, uint32_t>> assigned;
    uint32_t index = 0;
    for (const HMCObject* node : doc.m_nodeList) {
        if (auto* s = dynamic_cast<const HMCStratum*>(node)) {
            // Also -1 for a stratum still holding the id of a deleted phase, so stale ids never
            // reach the file.
            const int32_t phase = doc.PhaseIndexOf(s);
            if (phase >= 0)
                assigned.emplace_back(index, static_cast<uint32_t>(phase));
        }
        // Counts nodes of every kind, not just strata, to match the reader's index.
        ++index;
    }
    out.WriteCount(static_cast<uint32_t>(assigned.size()));
    for (auto [node, phase] : assigned) {
        out.WriteDWord(node);
        out.WriteDWord(phase);
    }
    ar.Write(kMagic, sizeof kMagic);
    ar.WriteWord(kVersion);
    ar.WriteDWord(static_cast<uint32_t>(payload.size()));
    ar.Write(payload.data(), payload.size());
}

void HM_ReadPhaseTrailer(CHarrisMatrixDoc& doc, CArchive& ar)
{
    const std::size_t left = ar.BytesLeft();
    if (left == 0)
        return;
    char mark[4];
    // With fewer than four bytes left only those are compared: a lone "VL" is a cut-off trailer
    // and throws, while "VX" is ignored.
    const std::size_t n = std::min(left, sizeof mark);
    ar.Read(mark, n);
    if (std::memcmp(mark, kMagic, n) != 0)
        return;  // not ours: bytes after the settings were always ignored
    try {
        if (n < sizeof mark)
            Damaged();
        const uint16_t version = ar.ReadWord();
        const uint32_t length = ar.ReadDWord();
        if (version == 0 || length != ar.BytesLeft())
            Damaged();
        std::vector<uint8_t> payload(length);
        ar.Read(payload.data(), payload.size());
        CArchive in(payload.data(), payload.size());
        ReadPayload(doc, in, version);
    } catch (const CArchiveException&) {
        // Whatever archive error arose inside, the caller sees the same bad-index one.
        Damaged();
    }
}
