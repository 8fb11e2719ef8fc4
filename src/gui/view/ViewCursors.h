// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight cursors of the diagram view, drawn at start-up: the arrow and seven arrows with a
// mark beside them.
#include <QCursor>

enum : int {
    IDC_VIEW_ARROW = 0,
    IDC_ADD_STRATUM = 136,
    IDC_ADD_SURFACE = 137,
    IDC_RELATION_FIRST = 1343,
    IDC_RELATION_SECOND = 1344,
    IDC_MOVE_STRATUM = 1342,
    IDC_MOVE_DUMMY = 149,
    IDC_NO_DROP = 150,
};

// The cursor of a resource number above (the arrow for any other number).
QCursor HM_ViewCursor(int id);
