// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `--version` and the About box say of this build.
#include <string>

// "0.3.0", or "0.3.0 (git 1a2b3c4)" for a build from a git checkout.
std::string HM_VersionText();
