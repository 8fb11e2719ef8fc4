// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserServices.h"

#include <cstdio>

#include "platform/StringTable.h"

// Supplies the display-free answers and the one current service object, which HM_GetUserServices
// hands out and which is the console until another is set.
void IUserServices::BeginProgress(unsigned stringId) { BeginProgressText(HM_LoadString(stringId)); }

int IUserServices::AskChoice(const std::string& text, const std::vector<std::string>& buttons, unsigned)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    // With three buttons the answer is index 2.
    return buttons.empty() ? 0 : static_cast<int>(buttons.size()) - 1;
}

int CConsoleUserServices::MessageBox(const std::string& text, unsigned type, unsigned)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    // The low four bits hold the button set: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 4
    // and answers IDYES.
    switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

int CConsoleUserServices::ShowErrorDetails(const HM_Error&) { return IDOK; }

namespace {
CConsoleUserServices g_console;
// Never null, so the getter can dereference it unchecked.
IUserServices* g_services = &g_console;
}  // namespace

IUserServices& HM_GetUserServices() { return *g_services; }
void HM_SetUserServices(IUserServices* services) { g_services = services ? services : &g_console; }
