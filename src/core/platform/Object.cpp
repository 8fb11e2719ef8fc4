// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Object.h"

#include <map>

// Answers questions about an object's class at run time from constant records linked to their base
// class's record. Kinship is a walk up that chain, and a map filled by registration finds a record
// by name.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, false};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // Starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

namespace {
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    // Built on the first call, so registrars running during static initialization find it ready
    // whatever the order of source files.
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
}  // namespace

void CRuntimeClass::Register(const CRuntimeClass* cls) { Registry()[cls->m_lpszClassName] = cls; }

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}
