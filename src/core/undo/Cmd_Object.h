// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCObject;

// A node created or deleted. The linking is recorded by other commands; this one only settles
// who deletes the node: it owns the node whenever the node is outside the document.
class Cmd_Object : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_Object)
public:
    enum : int32_t { CREATED = 1, DELETED = 2 };
    Cmd_Object(HMCObject* object, int32_t parts) : m_pObject(object), m_nParts(parts) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override { return true; }
    void Discard(CHarrisMatrixDoc* doc, int reason) override;

    HMCObject* m_pObject;
    int32_t m_nParts;
};
