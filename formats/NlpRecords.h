// The records of the nonlinear model that extend the in-memory matrix: rows
// whose terms may be products of variables (CNLPRow with CNLPColVal terms)
// and the variables with their bounds and initial values (CNLPCol). 1e30
// marks a missing value.
#pragma once

#include "formats/MpsRecords.h"

// One term of a row: coefficient x column (x first variable (x second variable)).
class CNLPColVal : public CObject
{
public:
    CNLPColVal(const CString& column, double value) : m_strColumn(column), m_dValue(value) {}
    explicit CNLPColVal(const CString& column) : m_strColumn(column) {}
    static int Compare(const CNLPColVal& a, const CNLPColVal& b)
    {
        return CompareMatrixNames(a.m_strColumn, b.m_strColumn);
    }

    CString m_strColumn;
    CString m_strVar1; // empty for a linear term
    CString m_strVar2; // empty when there is none
    double m_dValue = 0;
};

class CNLPRow : public CObject
{
public:
    CNLPRow(const CString& name, char type) : m_strName(name), m_cType(type) {}
    explicit CNLPRow(const CString& name) : m_strName(name) {}
    static int Compare(const CNLPRow& a, const CNLPRow& b) { return CompareMatrixNames(a.m_strName, b.m_strName); }

    CString m_strName;
    char m_cType = 0; // N, E, L or G
    CRecordArray<CNLPColVal> m_Values;
};

class CNLPCol : public CObject
{
public:
    CNLPCol(const CString& name, const CString& text) : m_strName(name), m_strText(text) {}
    explicit CNLPCol(const CString& name) : m_strName(name) {}
    CNLPCol(const CString& name, double initial, bool hasInitial)
        : m_strName(name), m_dInitial(initial), m_bHasInitial(hasInitial)
    {
    }
    static int Compare(const CNLPCol& a, const CNLPCol& b) { return CompareMatrixNames(a.m_strName, b.m_strName); }

    CString m_strName;
    CString m_strText;  // partner, source or argument name set by the creating step
    int m_nSosType = 0; // 1 or 2 for a special-ordered-set entry
    int m_nSosSet = 0;
    double m_dInitial = 0;
    double m_dLower = 1e30; // 1e30: none
    double m_dUpper = 1e30;
    double m_dHeldLower = 1e30;
    double m_dHeldUpper = 1e30;
    double m_dLpActivity = 0;
    double m_dAux2 = 0; // property-calculation factor
    double m_dAux3 = 0; // property-calculation offset
    bool m_bHasInitial = false;
    bool m_bSuperBasic = false;
    bool m_bAux1 = false; // calculated from the column named in m_strText
    bool m_bAux2 = false; // environmental-quality column
    bool m_bGlobalName = false;
    bool m_bDerivedProperty = false;
};
