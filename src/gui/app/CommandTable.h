// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menus, toolbar and accelerators as data: the main frame builds its widgets from them and
// the tests compare them with what the frame shows.
#include <QKeyCombination>
#include <vector>

// A menu entry: a command (id > 0), a separator (id 0) or a pop-up with entries (id -1).
struct MenuDef {
    int id;
    const char* text;
    std::vector<MenuDef> items;
};

// The slot of the recent-file entries in the File menu.
constexpr int kRecentFilesSlot = 57616;

// Menu 128 (no diagram open) and menu 129 (a diagram is active): the top-level pop-ups.
const std::vector<MenuDef>& HM_MainMenu();
const std::vector<MenuDef>& HM_DiagramMenu();

// Toolbar 128 from left to right; 0 is a separator.
const std::vector<int>& HM_ToolbarButtons();

struct AccelDef {
    QKeyCombination key;
    int id;
};
const std::vector<AccelDef>& HM_Accelerators();

// Every command id that appears in a menu, the toolbar or an accelerator, each once.
std::vector<int> HM_AllCommandIds();
