// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "model/HMCComposite.h"

// Checks that a two-character label gives a new stratum width 6.
TEST(Model, StratumWidthFollowsLabel)
{
    HMCStratum s(0, 1);
    EXPECT_EQ(s.SetLabel("12", 0), 0);
    EXPECT_EQ(s.GetWidth(), 6);
}
