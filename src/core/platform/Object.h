// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Object base with run-time class information and dynamic creation by class name, as the
// diagram archive needs it.
#include <cstdint>
#include <string>
#include <string_view>

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;  // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    bool m_bVersionable;

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The serializable class registered under this name, or null.
    static const CRuntimeClass* FromName(std::string_view name);
    static void Register(const CRuntimeClass* cls);
};

struct CClassRegistrar {
    explicit CClassRegistrar(const CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    static const CRuntimeClass classCObject;

    // Set by a storing archive: its serial number (high half) and the object's number in it
    // (low half), so that saving finds an object's number without a search. Never copied.
    mutable uint64_t m_nArchiveTag = 0;

protected:
    CObject() = default;
    CObject(const CObject&) {}
    CObject& operator=(const CObject&) { return *this; }
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                                    \
public:                                                          \
    static const CRuntimeClass class##name;                      \
    static const CRuntimeClass* GetThisClass() { return &class##name; } \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_SERIAL(name)                                     \
    DECLARE_DYNAMIC(name)                                        \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base)                                                     \
    const CRuntimeClass name::class##name = {#name, sizeof(name), 0xFFFF, nullptr,       \
                                             RUNTIME_CLASS(base), false};                  \
    const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }

// Versionable serial classes accept other schema numbers and hand them to Serialize.
#define IMPLEMENT_SERIAL(name, base, schema)                                              \
    CObject* name::CreateObject() { return new name; }                                    \
    const CRuntimeClass name::class##name = {#name, sizeof(name), schema,                \
                                             name::CreateObject, RUNTIME_CLASS(base), true}; \
    const CRuntimeClass* name::GetRuntimeClass() const { return &class##name; }          \
    static const CClassRegistrar s_registrar##name(&name::class##name);
