// The per-period quality values of one stream, taken from the results
// database's stream-quality rows, and the stream's identification.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

// One quality of one stream.
class CVRKQrQualityObject : public CObject
{
public:
    CVRKQrQualityObject() = default;
    explicit CVRKQrQualityObject(LPCTSTR pszName) : m_strName(pszName) {}
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Ordered by tag (case-sensitive).
    bool operator<(const CVRKQrQualityObject& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CVRKQrQualityObject& o) const { return m_strName.Compare(o.m_strName) == 0; }

    CString m_strName;
    CVRKDoubleArray m_arrValues;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

class CVRKStreamObject : public CObject
{
public:
    CVRKStreamObject() = default;
    explicit CVRKStreamObject(LPCTSTR pszName) : m_strName(pszName) {}
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Ordered by tag (case-sensitive): the document's stream array is sorted so.
    bool operator<(const CVRKStreamObject& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CVRKStreamObject& o) const { return m_strName.Compare(o.m_strName) == 0; }

    CString m_strName;
    CString m_strDescription;
    CAutoDestructArray<CPtrArray, CVRKQrQualityObject*> m_arrQualities;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

// A stream's tag and description.
class CStrmIdObject : public CObject
{
public:
    CStrmIdObject() = default;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CString m_strDescription;
};
