// A results-database table held open by the results export during a run. The
// table definition and recordset are attached by the export's database layer.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class COutputTable : public CObject
{
public:
    explicit COutputTable(const CString& strName) : m_strName(strName) {}

    virtual int GetState() const { return m_nState; }
    // TRUE for every table. The first call trims the name and upper-cases it
    // when it begins with "QR" in any case; the answer is kept.
    BOOL IsLegacyQrTable();

    bool operator==(const COutputTable& other) const { return m_strName.Compare(other.m_strName) == 0; }
    bool operator<(const COutputTable& other) const { return m_strName.Compare(other.m_strName) < 0; }

    int m_nState = 0;
    int m_nNumber = -1;
    bool m_bCreate = false;
    CString m_strName;
    void* m_pDatabase = nullptr; // not owned
    int m_nQrTableAnswer = -1;
};
