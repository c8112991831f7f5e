// The nonlinear blocks of a model (simulation-interface blocks, curves,
// blend correlations, user equations, external-model equations): one record
// each, with its argument names. The type name labels the block in the
// nonlinear model file.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringList.h"

class CNonLin : public CObject
{
public:
    explicit CNonLin(const CString& name) : m_strName(name), m_Args(10) {}
    virtual const char* GetNonLinearityTypeName() const { return "SI"; }
    static int Compare(const CNonLin& a, const CNonLin& b)
    {
        const int c = a.m_strName.str().compare(b.m_strName.str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    CString m_strName; // for an equation, the row name
    CString m_str2;    // for a simulation output, the column it stands for
    int m_nIndex = 0;  // number written after the type in the label
    bool m_bEquation = false;
    bool m_bGlobalNames = false;
    bool m_bWrapped = false;
    CStringList m_Args;
};

class CGenNonLin : public CNonLin
{
public:
    using CNonLin::CNonLin;
    const char* GetNonLinearityTypeName() const override { return "GNR"; }
};

class CDorfNonLin : public CNonLin
{
public:
    using CNonLin::CNonLin;
    const char* GetNonLinearityTypeName() const override { return "DORF"; }
};

class CUserEqNonLin : public CNonLin
{
public:
    explicit CUserEqNonLin(const CString& name) : CNonLin(name) { m_bEquation = true; }
    const char* GetNonLinearityTypeName() const override { return "NLEQ"; }

    bool m_bCreatesRow = false;
    char m_cRelation = 'E'; // E, G, L or N
};

class CZeqaEqNonLin : public CUserEqNonLin
{
public:
    explicit CZeqaEqNonLin(const CString& name) : CUserEqNonLin(name)
    {
        m_bGlobalNames = true;
        m_bCreatesRow = true;
    }
    const char* GetNonLinearityTypeName() const override { return "ZEQA"; }
};
