// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store of the desktop program: an INI file through QSettings
// (organisation and application "Velmor"). Names and values are Windows-1252 in the program and
// UTF-8 in the file.
#include <QSettings>
#include <memory>

#include "platform/SettingsStore.h"

class CQtSettingsStore : public ISettingsStore {
public:
    // The user's INI file.
    CQtSettingsStore();
    // A given INI file (tests).
    explicit CQtSettingsStore(const QString& iniPath);

    bool HasValue(const std::string& section, const std::string& name) const override;
    int GetProfileInt(const std::string& section, const std::string& name, int def) const override;
    std::string GetProfileString(const std::string& section, const std::string& name,
                                 const std::string& def) const override;
    void WriteProfileInt(const std::string& section, const std::string& name, int value) override;
    void WriteProfileString(const std::string& section, const std::string& name,
                            const std::string& value) override;

    // Binary values (the bars' state) as Base64 text.
    QByteArray GetProfileBinary(const std::string& section, const std::string& name) const;
    void WriteProfileBinary(const std::string& section, const std::string& name, const QByteArray& value);

    void Sync() { m_settings->sync(); }
    QString FileName() const { return m_settings->fileName(); }

private:
    QString Key(const std::string& section, const std::string& name) const;
    // The value as text; an unquoted value with commas comes back from QSettings as a list.
    QString Text(const std::string& section, const std::string& name, bool* found) const;

    std::unique_ptr<QSettings> m_settings;
};
