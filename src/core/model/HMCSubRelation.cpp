// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCSubRelation.h"

#include "model/HMCObject.h"

// Registers the segment class for the archive with schema number 2.
IMPLEMENT_SERIAL(HMCSubRelation, CObject, 2)
