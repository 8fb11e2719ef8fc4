#pragma once
#include "document/CHarrisMatrixDoc.h"

// Switches undo recording off for an operation that is not undone step by step (a layout
// discards the history as a whole), and puts the setting back on leaving the scope.
class HM_RecordUndoOff {
public:
    explicit HM_RecordUndoOff(CHarrisMatrixDoc* doc) : m_pDoc(doc), m_bSaved(doc->m_bRecordUndo)
    {
        doc->m_bRecordUndo = 0;
    }
    ~HM_RecordUndoOff() { m_pDoc->m_bRecordUndo = m_bSaved; }
    HM_RecordUndoOff(const HM_RecordUndoOff&) = delete;
    HM_RecordUndoOff& operator=(const HM_RecordUndoOff&) = delete;

private:
    CHarrisMatrixDoc* m_pDoc;
    int32_t m_bSaved;
};
