// The per-period results of one LP matrix column, copied from the solution
// for the scheduler, with a text dump.
#pragma once

#include "schedule/VRKArchive.h"

class CVRKPrimalObject : public CObject
{
public:
    CVRKPrimalObject() = default;
    // The four arrays with nSize zeros (the schedule's period slots).
    explicit CVRKPrimalObject(int nSize);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // The column's results as five lines and a blank line; periods 1 up.
    virtual void DumpToFile(FILE* pFile, CString strIndent, CString strLabel);

    CString m_strName;
    CVRKDoubleArray m_arrActivity;
    CVRKDoubleArray m_arrMin;
    CVRKDoubleArray m_arrMax;
    CVRKDoubleArray m_arrMarvalue;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};
