// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCRelation.h"

// Registers the relation class for archiving, at schema 1.
IMPLEMENT_SERIAL(HMCRelation, CObject, 1)
