// A named value of the scheduling objects: two keys, a number and a text (a
// material's quality constraint, a network node's assay cell or guess).
#pragma once

#include "schedule/VRKArchive.h"

class CVRKTextValueObject : public CObject
{
public:
    CVRKTextValueObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Makes this value equal to the other (the object list stays empty).
    void CopyFrom(const CVRKTextValueObject& other);
    // Ordered by the first key (case-sensitive).
    bool operator<(const CVRKTextValueObject& o) const { return m_strRow.Compare(o.m_strRow) < 0; }
    bool operator==(const CVRKTextValueObject& o) const { return m_strRow.Compare(o.m_strRow) == 0; }

    CString m_strRow;
    CString m_strColumn;
    double m_dValue = 0.0;
    CString m_strText;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};
