// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Per-user settings: sections of named integer and string values. The desktop program backs it
// with an INI file; tests and the command-line tool use the in-memory store.
#include <map>
#include <string>

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual bool HasValue(const std::string& section, const std::string& name) const = 0;
    virtual int GetProfileInt(const std::string& section, const std::string& name, int def) const = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& name,
                                         const std::string& def) const = 0;
    virtual void WriteProfileInt(const std::string& section, const std::string& name, int value) = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& name,
                                    const std::string& value) = 0;
};

class CMemorySettingsStore : public ISettingsStore {
public:
    bool HasValue(const std::string& section, const std::string& name) const override;
    int GetProfileInt(const std::string& section, const std::string& name, int def) const override;
    std::string GetProfileString(const std::string& section, const std::string& name,
                                 const std::string& def) const override;
    void WriteProfileInt(const std::string& section, const std::string& name, int value) override;
    void WriteProfileString(const std::string& section, const std::string& name,
                            const std::string& value) override;
    void Clear() { m_values.clear(); }

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};

// The store in use; an empty in-memory store until the program installs its own.
ISettingsStore& HM_GetSettingsStore();
void HM_SetSettingsStore(ISettingsStore* store);  // null restores the built-in memory store
