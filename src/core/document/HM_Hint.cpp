// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/HM_Hint.h"

IMPLEMENT_DYNAMIC(HM_Hint, CObject)
