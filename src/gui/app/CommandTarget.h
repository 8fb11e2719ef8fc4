// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command routing of the desktop program. Every menu item, toolbar button, accelerator and
// context-menu entry is one command id. The main frame offers a command first to the active view,
// then to its document, the child frame, the main frame and the application; the first target
// that answers handles it. Before a menu opens or the toolbar refreshes, the same chain is asked
// for the command's state (enabled, check mark, menu text). A command that no target answers is
// shown disabled, so a command without a handler is never a silent no-op.
#include <string>

// The state of one command's user-interface items, filled in by an update handler.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool enable = true) { m_bEnabled = enable; }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1)
    {
        m_nCheck = check;
        m_bCheckSet = true;
    }
    // Replaces the menu text (Windows-1252, with '&' mnemonics and an optional "\t" key text).
    void SetText(const std::string& text)
    {
        m_strText = text;
        m_bTextSet = true;
    }

    int m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    bool m_bCheckSet = false;
    bool m_bTextSet = false;
    std::string m_strText;
};

// The answer of whoever routes a command that a window asks about (the main frame): `routed` tells
// that somebody did, `result` what the route returned.
struct CCmdRouteAnswer {
    bool routed = false;
    bool result = false;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the command; returns false when this target does not handle the id.
    virtual bool OnCommand(int id) { return false; }
    // Sets the command's state in `ui`; returns false when this target does not handle the id.
    // A target that handles a command must answer here too (at least with ui.Enable()).
    virtual bool OnUpdateCommand(int id, CCmdUI& ui) { return false; }
};
