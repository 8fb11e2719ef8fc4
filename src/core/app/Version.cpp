// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Version.h"

#include "VelmorVersion.h"

// Appends the commit to the version number only when VELMOR_COMMIT is not empty.
std::string HM_VersionText()
{
    std::string commit = VELMOR_COMMIT;
    return commit.empty() ? std::string(VELMOR_VERSION) : std::string(VELMOR_VERSION) + " (git " + commit + ")";
}
