// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCConRelation.h"

// Registers the group class for archiving; schema 2 stores the name.
IMPLEMENT_SERIAL(HMCConRelation, CObject, 2)
