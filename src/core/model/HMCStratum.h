// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "model/HMCObject.h"

class HMCConRelation;
class HMCRelation;

// The longest label that a relations table and a graph file carry and their imports read back;
// a label typed for a stratum may not be longer.
constexpr std::size_t HMC_MAX_LABEL = 255;
// Why a typed label cannot be taken (it is empty or longer than HMC_MAX_LABEL), or empty.
std::string HMC_LabelRefusal(const std::string& label);

// A labelled, commented box (kind 0) or a surface drawn as an ellipse (kind 1).
class HMCStratum : public HMCObject {
    DECLARE_SERIAL(HMCStratum)
public:
    HMCStratum() = default;
    HMCStratum(int32_t level, int32_t position);
    void Serialize(CArchive& ar) override;

    int32_t GetWidth() const override { return m_nWidth; }
    void ComputeWeight(void* context, uint32_t flags, uint32_t k) override;
    // The index that stands for the whole: an equal set's member labels (or comments) joined by
    // '=' ("12=14"), a single stratum's own.
    static constexpr int kJoined = -1;
    std::string GetJoinedLabel() const { return GetLabel(kJoined); }
    std::string GetJoinedComment() const { return GetComment(kJoined); }
    virtual std::string GetLabel(int index) const;
    virtual int32_t SetLabel(const std::string& text, int index);
    virtual std::string GetComment(int index) const;
    virtual void SetComment(const std::string& text, int index);
    virtual std::string GetExportLabel(int maxLength, int index) const;

    std::string m_strLabel;
    std::string m_strComment;
    int32_t m_nKind = 0;
    int32_t m_nWidth = 0;
    int32_t m_nRoundX = 20;
    int32_t m_nRoundY = 20;
    // Id of the document's phase the stratum belongs to, 0 for none. An id no phase has (the
    // phase was deleted) counts as none. Stored in the document's phase trailer, not here.
    int32_t m_nPhase = 0;
    HMCConRelation* m_pConRelation = nullptr;
    std::vector<HMCRelation*> m_laterRelations;
    std::vector<HMCRelation*> m_earlierRelations;

protected:
    // Schema-0 body shared with equal sets: payload, texts and ignored legacy values.
    void SerializeSchema0(CArchive& ar);
    void SerializeCurrent(CArchive& ar);
};

// Export name of one label with the suffix number `suffix` (0: no suffix), cut to maxLength.
std::string HMC_MakeExportName(const std::string& label, int32_t suffix, int maxLength);
