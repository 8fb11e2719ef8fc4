// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User services for a benchmark: messages go to standard error, no dialog waits for an answer.
#include <cstdio>
#include <string>

#include "platform/UserServices.h"

class QuietServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
};
