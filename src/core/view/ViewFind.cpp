// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a stratum or a relation by label, and the scroll position that centres what was found.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Codepage.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// Searches the document's lists by label and computes what to scroll to. FindStratumNode and
// FindRelationObject both hand a matching function to FirstFrom, which walks the list once,
// wrapping round when it resumes after an earlier hit. For display, StrataFindRect joins the node
// rectangles and cuts them to the client size, and MiddleScrollPosition turns a rectangle into a
// scroll position kept within the diagram.
bool LabelMatches(const std::string& label, const std::string& wanted, bool part)
{
    return part ? Cp1252ContainsNoCase(label, wanted) : Cp1252EqualNoCase(label, wanted);
}

// The first item of `list` that `matches`; from after `after` on, round to its start, when given.
template <class T, class List, class Match>
T* FirstFrom(const List& list, const T* after, Match matches)
{
    auto start = list.GetHeadPosition();
    if (after)
        for (auto pos = start; pos; pos = pos->next)
            if (pos->value == after) {
                // When `after` is the last item this is null: the first loop below then does
                // nothing and the second covers the whole list. An `after` that isn't in the list
                // leaves the search starting at the head.
                start = pos->next;
                break;
            }
    for (auto pos = start; pos; pos = pos->next)
        if (T* item = matches(pos->value))
            return item;
    // The wrapped part ends with `after` itself, so a sole match is found again.
    for (auto pos = list.GetHeadPosition(); pos != start; pos = pos->next)
        if (T* item = matches(pos->value))
            return item;
    return nullptr;
}
}  // namespace

HMCStratum* CHarrisMatrixViewCore::FindStratumNode(const std::string& label, bool part, const HMCStratum* after) const
{
    // Only a partial search resumes after the last hit; a whole-label search starts at the head
    // each time.
    return FirstFrom<HMCStratum>(m_pDoc->m_nodeList, part ? after : nullptr, [&](HMCObject* node) -> HMCStratum* {
        auto* stratum = dynamic_cast<HMCStratum*>(node);
        return stratum && LabelMatches(stratum->GetJoinedLabel(), label, part) ? stratum : nullptr;
    });
}

HMCRelation* CHarrisMatrixViewCore::FindRelationObject(const std::string& later, const std::string& earlier, bool part,
                                                       const HMCRelation* after) const
{
    return FirstFrom<HMCRelation>(m_pDoc->m_relationList, part ? after : nullptr, [&](HMCRelation* r) -> HMCRelation* {
        // A relation lacking either end is skipped before its labels are read.
        return r->m_pLater && r->m_pEarlier && LabelMatches(r->m_pLater->GetJoinedLabel(), later, part) &&
                       LabelMatches(r->m_pEarlier->GetJoinedLabel(), earlier, part)
                   ? r
                   : nullptr;
    });
}

HM_Rect CHarrisMatrixViewCore::RelationFindRect(const HMCRelation* relation, HM_Size clientSize) const
{
    return StrataFindRect({relation->m_pLater, relation->m_pEarlier}, clientSize);
}

HM_Rect CHarrisMatrixViewCore::StrataFindRect(const std::vector<const HMCStratum*>& strata, HM_Size clientSize) const
{
    HM_Rect r;
    for (std::size_t i = 0; i < strata.size(); ++i) {
        HM_Rect a = NodeRect(strata[i]);
        a.NormalizeRect();
        // The first box replaces the default rectangle, which must not widen the union.
        r = i == 0 ? a
                   : HM_Rect{std::min(r.left, a.left), std::min(r.top, a.top), std::max(r.right, a.right),
                             std::max(r.bottom, a.bottom)};
    }
    // Normalised with y upward: `bottom` is the upper edge, `top` the lower one.
    if (r.Width() > clientSize.cx)
        r.right = r.left + clientSize.cx;
    // Keeps the upper part when the union is too tall: -500 to -100 in a client 300 high becomes
    // -400 to -100.
    if (r.Height() > clientSize.cy)
        r.top = r.bottom - clientSize.cy;
    return r;
}

HM_Point CHarrisMatrixViewCore::MiddleScrollPosition(HM_Rect target, HM_Size clientSize) const
{
    target.NormalizeRect();
    const int32_t upper = target.bottom;
    int32_t x = target.left - (clientSize.cx - target.Width()) / 2;
    // With the upper edge at -500, a height of 100 and a client of 300, y is -500 + 100 = -400,
    // leaving 100 free above and below.
    int32_t y = upper + (clientSize.cy - target.Height()) / 2;
    if (x + clientSize.cx > m_totalSize.cx)
        x = m_totalSize.cx - clientSize.cx;
    if (clientSize.cy - y > m_totalSize.cy)
        y = clientSize.cy - m_totalSize.cy;
    // Clamping to 0 comes last, so a diagram smaller than the client ends at the origin instead of
    // at a position outside it.
    return {std::max(x, 0), std::min(y, 0)};
}
