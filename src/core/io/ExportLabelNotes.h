// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an export says about the labels its file cannot carry as they are: the ones it shortened
// and the ones that will not read back (a stratum without a label, a name that the format's
// reader splits). The file is still written; the notes are shown afterwards, so that nobody
// mistakes the file for a faithful copy of the diagram.
#include <cstddef>
#include <string>
#include <vector>

class HMCStratum;

class HM_ExportLabelNotes {
public:
    void Shortened(const std::string& label, const std::string& written, std::size_t limit);
    // A stratum whose label is empty: named by where it stands.
    void Unnamed(const HMCStratum& stratum);
    void Add(std::string line);

    bool Empty() const { return m_nCount == 0; }
    std::size_t Count() const { return m_nCount; }
    // The lines, the last one counting those past the cap.
    std::vector<std::string> Lines() const;
    // Shows the notes under heading `headingId` as a list; nothing when empty.
    void Show(unsigned headingId) const;

    // Nobody reads further, and a diagram of 20,000 long labels must not make a list of megabytes.
    static constexpr std::size_t kMaxLines = 1000;

private:
    std::vector<std::string> m_lines;
    std::size_t m_nCount = 0;
};
