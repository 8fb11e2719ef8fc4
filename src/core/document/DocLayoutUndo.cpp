// SPDX-License-Identifier: GPL-3.0-or-later
// Generate as one undo step. A layout moves every node and remakes every dummy and segment, so
// recording it command by command would cost as much memory again as the diagram; instead the
// step keeps the diagram of its other side in the stored .hm form, a fraction of that, and
// undoing or redoing it loads that image. Loading replaces every object: the steps recorded on
// the other side of it name objects that are gone, so they go too.
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Composite.h"

void CHarrisMatrixDoc::AddLayoutStep(std::vector<uint8_t> before, const std::string& name)
{
    ClearUndo();
    ClearRedo();
    auto* step = new Cmd_Composite(name);
    step->m_bLayoutStep = true;
    m_undoList.AddHead(step);
    m_layoutImage = std::move(before);
}

bool CHarrisMatrixDoc::SwapLayoutStep(bool undoing)
{
    if (m_nTransactionDepth > 0)
        return false;
    PtrList<Cmd_Composite>& from = undoing ? m_undoList : m_redoList;
    Cmd_Composite* step = from.RemoveHead();
    std::vector<uint8_t> image;
    image.swap(m_layoutImage);
    std::vector<uint8_t> here;
    try {
        here = SaveToMemory();
        // Loading empties both lists; the step survives it outside them.
        ClearUndo();
        ClearRedo();
        const bool modified = IsModified();
        LoadFromMemory(image.data(), image.size());
        SetModifiedFlag(modified);
    } catch (const std::exception&) {
        // A diagram that fails to load leaves an empty one: the one it was comes back.
        if (!here.empty()) {
            try {
                LoadFromMemory(here.data(), here.size());
            } catch (const std::exception&) {
            }
        }
        delete step;
        HM_GetUserServices().MessageBox(HM_LoadString(undoing ? 2401 : 2402), MB_OK | MB_ICONWARNING, 2400);
        return false;
    }
    m_layoutImage = std::move(here);
    (undoing ? m_redoList : m_undoList).AddHead(step);
    HM_Hint hint(HINT_REDRAW | HINT_GRID_RESIZED | HINT_SELECT_STRATUM | HINT_SELECT_RELATION, m_nPositions,
                 m_nLevels);
    hint.m_hintObjects.push_back(nullptr);
    hint.m_hintRelations.push_back(nullptr);
    UpdateAllViews(nullptr, 0, &hint);
    SetModifiedFlag(true);
    return true;
}

void CHarrisMatrixDoc::DropStaleLayoutImage()
{
    for (const PtrList<Cmd_Composite>* list : {&m_undoList, &m_redoList})
        for (const Cmd_Composite* step : *list)
            if (step->m_bLayoutStep)
                return;
    std::vector<uint8_t>().swap(m_layoutImage);
}
