// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include <cstdlib>

// Keeps settings in memory under pairs of section and name, with every value held as text, so that
// integers are formatted when written and parsed when read. Two free functions give the program
// one current store, which can be replaced at run time.
bool CMemorySettingsStore::HasValue(const std::string& section, const std::string& name) const
{
    return m_values.count({section, name}) != 0;
}

int CMemorySettingsStore::GetProfileInt(const std::string& section, const std::string& name, int def) const
{
    auto it = m_values.find({section, name});
    if (it == m_values.end())
        return def;
    // The default serves only for a missing entry: a stored "12px" reads as 12, and text without a
    // leading number as 0.
    return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

std::string CMemorySettingsStore::GetProfileString(const std::string& section, const std::string& name,
                                                   const std::string& def) const
{
    auto it = m_values.find({section, name});
    return it == m_values.end() ? def : it->second;
}

void CMemorySettingsStore::WriteProfileInt(const std::string& section, const std::string& name, int value)
{
    m_values[{section, name}] = std::to_string(value);
}

void CMemorySettingsStore::WriteProfileString(const std::string& section, const std::string& name,
                                              const std::string& value)
{
    m_values[{section, name}] = value;
}

namespace {
CMemorySettingsStore g_builtinStore;
ISettingsStore* g_store = &g_builtinStore;
}  // namespace

ISettingsStore& HM_GetSettingsStore() { return *g_store; }
// Only the pointer is kept, so an installed store must outlive its use here.
void HM_SetSettingsStore(ISettingsStore* store) { g_store = store ? store : &g_builtinStore; }
