// The records of the in-memory matrix (CMpsFile): rows, values (a column's
// coefficients and the right-hand-side and range entries) and bounds. Names
// compare case-sensitively, byte by byte.
#pragma once

#include "formats/RecordArray.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

// Case-sensitive byte comparison of two names: -1, 0 or 1.
int CompareMatrixNames(const CString& a, const CString& b);

class CMpsRow : public CObject
{
public:
    CMpsRow(const CString& name, char type, int index) : m_strName(name), m_cType(type), m_nIndex(index) {}
    explicit CMpsRow(const CString& name) : m_strName(name) {}
    static int Compare(const CMpsRow& a, const CMpsRow& b) { return CompareMatrixNames(a.m_strName, b.m_strName); }

    CString m_strName;
    char m_cType = 0; // N (free, objective), E, L or G
    int m_nIndex = 0; // position in the ROWS section
};

class CMpsRowVal : public CObject
{
public:
    CMpsRowVal(const CString& name, double value, int index) : m_strName(name), m_dValue(value), m_nIndex(index) {}
    explicit CMpsRowVal(const CString& name) : m_strName(name) {}
    static int Compare(const CMpsRowVal& a, const CMpsRowVal& b)
    {
        return CompareMatrixNames(a.m_strName, b.m_strName);
    }

    CString m_strName; // the row's name
    double m_dValue = 0;
    int m_nIndex = 0; // entries read before it into the same list
};

class CMpsCol : public CObject
{
public:
    CMpsCol(const CString& name, int index) : m_strName(name), m_nIndex(index) {}
    explicit CMpsCol(const CString& name) : m_strName(name) {}
    static int Compare(const CMpsCol& a, const CMpsCol& b) { return CompareMatrixNames(a.m_strName, b.m_strName); }
    // The coefficient in the named row, by linear search; null when none.
    CMpsRowVal* FindValue(const CString& rowName) const { return m_Values.Find(CMpsRowVal(rowName)); }

    CString m_strName;
    int m_nIndex = 0;        // columns read before it
    bool m_bInteger = false; // read between the 'INTORG' and 'INTEND' markers
    CRecordArray<CMpsRowVal> m_Values;
};

enum MpsBoundType
{
    MPSBOUND_NA = 0,
    MPSBOUND_LO = 1,
    MPSBOUND_UP = 2,
    MPSBOUND_FX = 3,
    MPSBOUND_FR = 4,
    MPSBOUND_LI = 5,
    MPSBOUND_UI = 6,
    MPSBOUND_BV = 7,
    MPSBOUND_SC = 8,
    MPSBOUND_MI = 9,  // lower bound minus infinity
    MPSBOUND_PL = 10, // upper bound plus infinity
};

// "NA", "LO", ... for the codes 0 to 10; null for any other code.
const char* MpsBoundTypeText(int type);
// The code of a bound type text; -1 for a text outside the eleven.
int MpsBoundTypeCode(const char* text);
// Types whose record may leave out the value (it is not used).
inline bool MpsBoundValueOptional(int type)
{
    return type == MPSBOUND_FR || type == MPSBOUND_BV || type == MPSBOUND_MI || type == MPSBOUND_PL;
}

class CMpsBound : public CObject
{
public:
    CMpsBound(const CString& column, double value, int type, int index)
        : m_strColumn(column), m_dValue(value), m_nType(type), m_nIndex(index)
    {
    }
    // Ordered by type code, then column name.
    static int Compare(const CMpsBound& a, const CMpsBound& b)
    {
        if (a.m_nType != b.m_nType)
            return a.m_nType < b.m_nType ? -1 : 1;
        return CompareMatrixNames(a.m_strColumn, b.m_strColumn);
    }

    CString m_strColumn;
    double m_dValue = 0;
    int m_nType = MPSBOUND_NA;
    int m_nIndex = 0;
};
