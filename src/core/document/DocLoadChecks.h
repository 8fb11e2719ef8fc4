// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a diagram read from a file must hold before anything works on it: every link stored from
// both sides agrees, the node list runs level by level, and places and widths stay within what
// the layout and the view can add up.
class CHarrisMatrixDoc;

bool HM_LoadedDocumentIsSound(const CHarrisMatrixDoc& doc);
