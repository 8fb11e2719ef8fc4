// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_Label.h"

IMPLEMENT_DYNAMIC(Cmd_Label, CObject)
