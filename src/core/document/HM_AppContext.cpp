// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/HM_AppContext.h"

// Every caller shares one context, built on the first call.
HM_AppContext& HM_GetApp()
{
    static HM_AppContext app;
    return app;
}
