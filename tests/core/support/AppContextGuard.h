// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's global context (grid, colours, font, import and export switches) as a test
// found it, put back when the test ends: a test that reads a settings file or picks a font
// leaves the next test of the same process the start it would have had alone. Fixtures hold one
// as their first member; a plain TEST holds one as its first local.
#include "document/HM_AppContext.h"
#include "document/HM_Restore.h"

class AppContextGuard {
public:
    AppContextGuard() : m_saved(HM_GetApp()) {}

private:
    HM_Restore<HM_AppContext> m_saved;
};
