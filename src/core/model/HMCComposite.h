// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "model/HMCStratum.h"

// An equal set: strata declared equal, held as one node labelled with the joined member labels.
class HMCComposite : public HMCStratum {
    DECLARE_SERIAL(HMCComposite)
public:
    HMCComposite() = default;
    HMCComposite(int32_t level, int32_t position);
    void Serialize(CArchive& ar) override;

    std::string GetLabel(int index) const override;
    int32_t SetLabel(const std::string& text, int index) override;
    std::string GetComment(int index) const override;
    void SetComment(const std::string& text, int index) override;
    std::string GetExportLabel(int maxLength, int index) const override;
    void RemoveMember(int index);

    std::vector<std::string> m_memberLabels;
    std::vector<std::string> m_memberComments;
};
