// The rules of the Tibo table dialog without its window: the table name,
// case file, process name, host name and the two database-server switches
// of one table taken from the scheduling product.
#pragma once

#include "platform/afx/String.h"

class CTiboTableDlgModel
{
public:
    static constexpr int kNameLimit = 8;

    // TRUE: the entries stand and the dialog closes; an empty table name is
    // refused with warning 220.
    bool OnOK();

    CString m_strName;
    CString m_strCaseFile;
    CString m_strProcName;
    CString m_strHostName;
    bool m_bUseDatabaseServer = false;
    bool m_bKeepDatabaseServerAround = false;
};
