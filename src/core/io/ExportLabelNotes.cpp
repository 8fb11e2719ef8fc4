// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ExportLabelNotes.h"

#include "document/HM_Error.h"
#include "io/IoStrings.h"
#include "model/HMCStratum.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

// Collects notes during an export and shows them as one list at the end. Shortened and Unnamed
// format their line and pass it to this method, which counts each note but stores only the first
// kMaxLines. Lines works out the overflow from the difference.
void HM_ExportLabelNotes::Add(std::string line)
{
    if (m_nCount++ < kMaxLines)
        m_lines.push_back(std::move(line));
}

void HM_ExportLabelNotes::Shortened(const std::string& label, const std::string& written, std::size_t limit)
{
    Add(HM_FormatMessage(IDS_LIST_LABEL_SHORTENED, {label, written, std::to_string(limit)}));
}

void HM_ExportLabelNotes::Unnamed(const HMCStratum& stratum)
{
    // Level and position as the status bar shows them under the mouse.
    Add(HM_FormatMessage(IDS_LIST_NO_LABEL, {std::to_string(stratum.m_nLevel), std::to_string(stratum.m_nPosition)}));
}

std::vector<std::string> HM_ExportLabelNotes::Lines() const
{
    std::vector<std::string> lines = m_lines;
    // After 1,003 notes, 1,000 lines are stored and one more line reports the remaining 3.
    if (m_nCount > m_lines.size())
        lines.push_back(HM_FormatMessage(IDS_LIST_MORE_NOTES, {std::to_string(m_nCount - m_lines.size())}));
    return lines;
}

void HM_ExportLabelNotes::Show(unsigned headingId) const
{
    if (Empty())
        return;
    HM_Error notes(HM_ERR_PROBLEMS, headingId);
    notes.m_pLines = new std::vector<std::string>(Lines());
    HM_GetUserServices().ShowErrorDetails(notes);
}
