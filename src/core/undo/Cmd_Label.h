// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "undo/Cmd_BaseCommand.h"

// Marks where a nested transaction began (its depth) or ended (-1).
class Cmd_Label : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_Label)
public:
    Cmd_Label(const std::string& text, int32_t number) : m_strText(text), m_nNumber(number) {}
    bool Execute(CHarrisMatrixDoc*, int) override { return true; }
    void Discard(CHarrisMatrixDoc*, int) override { delete this; }

    std::string m_strText;
    int32_t m_nNumber;
};
