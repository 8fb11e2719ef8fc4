// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "platform/PtrList.h"
#include "undo/Cmd_BaseCommand.h"

// A transaction: a named list of commands, newest at the head.
class Cmd_Composite : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_Composite)
public:
    explicit Cmd_Composite(const std::string& name) : m_strName(name) {}
    ~Cmd_Composite() override;
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override;
    // True when the list holds nothing but markers.
    bool IsEmptyOfChanges() const;

    PtrList<Cmd_BaseCommand> m_commands;
    std::string m_strName;
    // The step of a whole layout (Generate): it holds no commands; undoing and redoing it swap
    // the diagram with the stored image of its other side (CHarrisMatrixDoc::m_layoutImage).
    bool m_bLayoutStep = false;
};
