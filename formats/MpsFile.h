// CMpsFile: a linear matrix in memory, as read from an MPS file: its rows,
// its columns with their coefficients, the right-hand sides, the ranges and
// the bounds, in owning lists.
#pragma once

#include "formats/MpsRecords.h"

class CMpsFile : public CObject
{
public:
    CMpsFile() = default;
    CMpsFile(const CMpsFile&) = delete;
    CMpsFile& operator=(const CMpsFile&) = delete;
    ~CMpsFile() override = default;

    // Deletes the records of all five lists.
    void DeleteAll()
    {
        m_Rows.DeleteAll();
        m_Cols.DeleteAll();
        m_Rhs.DeleteAll();
        m_Ranges.DeleteAll();
        m_Bounds.DeleteAll();
    }

    CString m_strFileName;
    CRecordArray<CMpsRow> m_Rows;      // by name
    CRecordArray<CMpsCol> m_Cols;      // by name
    CRecordArray<CMpsRowVal> m_Rhs;    // by row name
    CRecordArray<CMpsRowVal> m_Ranges; // by row name
    CRecordArray<CMpsBound> m_Bounds;  // by type, then column name
};
