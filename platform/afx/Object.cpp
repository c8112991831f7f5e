/*
 * Implements run-time class identity and creation over CRuntimeClass records, which are compared
 * by address and linked to their bases. Records passed to AfxClassInit also form a mutex-guarded
 * list that FromName searches. Store writes a class's schema and name to an archive; Load reads
 * them back and finds the record through that list, so a class that was never registered cannot be
 * loaded.
 */
#include "platform/afx/Object.h"

#include <cstring>
#include <mutex>

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"

namespace
{
// Names longer than this are refused when a class record is loaded.
constexpr WORD kMaxClassNameLength = 64;

struct ClassRegistry
{
    std::mutex mutex;
    CRuntimeClass* head = nullptr;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}
} // namespace

CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), AFX_NOT_SERIALIZABLE_SCHEMA, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != AFX_NOT_SERIALIZABLE_SCHEMA;
}

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

// A class counts as derived from itself. A null argument gives FALSE, because the walk ends before
// comparing null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (CRuntimeClass* p = reg.head; p != nullptr; p = p->m_pNextClass)
    {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    // The cast to WORD drops the VERSIONABLE_SCHEMA bit: 0x80000002 is stored as 2.
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    if (pwSchemaNum)
        *pwSchemaNum = wSchema;
    // The longest name accepted has 63 bytes, which leaves room for the terminator. *pwSchemaNum
    // is already set, even when null is returned.
    if (nLen >= kMaxClassNameLength)
        return nullptr;
    char szClassName[kMaxClassNameLength] = {};
    ar.EnsureRead(nLen); // a cut-off name is the end of the archive, not an unknown class
    if (ar.Read(szClassName, nLen) != nLen)
        return nullptr;
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    AfxClassInit(pNewClass);
}

void AfxClassInit(CRuntimeClass* pNewClass)
{
    ClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (CRuntimeClass* p = reg.head; p != nullptr; p = p->m_pNextClass)
    {
        // Linking a record twice would close the list into a ring, and a search for an absent name
        // would never end.
        if (p == pNewClass)
            return;
    }
    // The newest record goes first: of two with the same name, FromName finds the one registered
    // later.
    pNewClass->m_pNextClass = reg.head;
    reg.head = pNewClass;
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass)
{
    return ar.ReadObject(pClass);
}
