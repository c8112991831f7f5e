// A table exchanged with the scheduling product.
#pragma once

#include "model/nonlinear/ObjectSerial.h"

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CQuorTiboTable : public CObject
{
public:
    CQuorTiboTable() = default;
    CQuorTiboTable(const CString& strName, const CString& strSpreadSheet)
        : m_strName(strName), m_strSpreadSheet(strSpreadSheet)
    {
    }

    // Copies all eight fields.
    void CopyFrom(const CQuorTiboTable& other);

    // Ordered by name, then spreadsheet.
    bool operator==(const CQuorTiboTable& other) const
    {
        return m_strName.Compare(other.m_strName) == 0 && m_strSpreadSheet.Compare(other.m_strSpreadSheet) == 0;
    }
    bool operator<(const CQuorTiboTable& other) const
    {
        int n = m_strName.Compare(other.m_strName);
        return n != 0 ? n < 0 : m_strSpreadSheet.Compare(other.m_strSpreadSheet) < 0;
    }

    CString m_strName;
    CString m_strSpreadSheet;
    CString m_strCaseFile;
    CString m_strProcName;
    CString m_strHostName;
    bool m_bEnabled = true;
    bool m_bUseDatabaseServer = false;
    bool m_bKeepDatabaseServerAround = false;
    // Not copied: each object keeps its own.
    int m_nSerial = NextObjectSerial();
};

// "TIBO_<spreadsheet>_<name>.<extension>".
CString BuildSchedulingTableFileName(const CQuorTiboTable& table, const CString& strExtension);
