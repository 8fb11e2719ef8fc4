// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CQtSettingsStore.h"

#include <QStringList>

#include "render/QtText.h"

// Stores settings by section and name in an INI file, converting text between the program's
// Windows-1252 and Qt's Unicode. The integer, string and binary getters all read through Text,
// whose flag tells a missing value from an empty one. Writes land in QSettings' memory first and
// reach the file when it synchronises, by itself or through Sync.
CQtSettingsStore::CQtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Velmor", "Velmor"))
{
}

CQtSettingsStore::CQtSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

// The slash separates group and key in QSettings, so section Bars and name State become State
// under [Bars].
QString CQtSettingsStore::Key(const std::string& section, const std::string& name) const
{
    return QtFromCp1252(section) + '/' + QtFromCp1252(name);
}

QString CQtSettingsStore::Text(const std::string& section, const std::string& name, bool* found) const
{
    QVariant v = m_settings->value(Key(section, name));
    *found = v.isValid();
    if (!v.isValid())
        return QString();
    // A value typed into the file as 1,2,3 arrives as three strings and is joined to 1,2,3 again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(',');
    return v.toString();
}

bool CQtSettingsStore::HasValue(const std::string& section, const std::string& name) const
{
    return m_settings->contains(Key(section, name));
}

// Text that is not a whole number in range gives def, just as a missing value does: " 12 " yields
// 12, "12px" yields def.
int CQtSettingsStore::GetProfileInt(const std::string& section, const std::string& name, int def) const
{
    bool found = false;
    QString text = Text(section, name, &found).trimmed();
    if (!found)
        return def;
    bool ok = false;
    int value = text.toInt(&ok);
    return ok ? value : def;
}

std::string CQtSettingsStore::GetProfileString(const std::string& section, const std::string& name,
                                               const std::string& def) const
{
    bool found = false;
    QString text = Text(section, name, &found);
    // An entry that exists but is empty returns the empty string, not def.
    return found ? Cp1252FromQt(text) : def;
}

void CQtSettingsStore::WriteProfileInt(const std::string& section, const std::string& name, int value)
{
    m_settings->setValue(Key(section, name), value);
}

void CQtSettingsStore::WriteProfileString(const std::string& section, const std::string& name,
                                          const std::string& value)
{
    m_settings->setValue(Key(section, name), QtFromCp1252(value));
}

QByteArray CQtSettingsStore::GetProfileBinary(const std::string& section, const std::string& name) const
{
    bool found = false;
    QString text = Text(section, name, &found);
    // An empty array can mean a missing entry or one stored empty; HasValue tells them apart.
    return found ? QByteArray::fromBase64(text.toLatin1()) : QByteArray();
}

void CQtSettingsStore::WriteProfileBinary(const std::string& section, const std::string& name,
                                          const QByteArray& value)
{
    // Base64 contains no commas, so QSettings cannot split the value into a list when it is read
    // back.
    m_settings->setValue(Key(section, name), QString::fromLatin1(value.toBase64()));
}
