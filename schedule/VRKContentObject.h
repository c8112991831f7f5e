// The contribution of one LP matrix column to a material: per-period
// coefficients and per-period activities of the column.
#pragma once

#include "schedule/VRKArchive.h"

class CVRKContentObject : public CObject
{
public:
    CVRKContentObject() = default;
    // Both arrays with nSize zeros.
    explicit CVRKContentObject(int nSize);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    void CopyFrom(const CVRKContentObject& other);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strName;
    CVRKDoubleArray m_arrCoefficients;
    CVRKDoubleArray m_arrActivities;
};
