// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telling dummies from strata in loops over millions of nodes: a dummy class has no subclasses,
// so comparing the dynamic type answers without the class-hierarchy walk of a dynamic_cast.
#include <typeinfo>

#include "model/HMCDummy.h"

inline const HMCDummy* HM_AsDummy(const HMCObject* node)
{
    return typeid(*node) == typeid(HMCDummy) ? static_cast<const HMCDummy*>(node) : nullptr;
}
