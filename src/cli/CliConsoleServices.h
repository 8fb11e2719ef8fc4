// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velmor-cli shows instead of dialogs: messages and problem lists on standard error, in
// UTF-8, with the problems one to a line after their heading.
#include "platform/UserServices.h"

class CCliConsoleServices : public CConsoleUserServices {
public:
    // Installs itself for its lifetime.
    CCliConsoleServices() { HM_SetUserServices(this); }
    ~CCliConsoleServices() override { HM_SetUserServices(nullptr); }
    CCliConsoleServices(const CCliConsoleServices&) = delete;
    CCliConsoleServices& operator=(const CCliConsoleServices&) = delete;

    int MessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    int ShowErrorDetails(const HM_Error& error) override;

    // Message boxes shown so far (problem lists not counted).
    int m_nMessages = 0;
};
