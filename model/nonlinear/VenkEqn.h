// The equation rows of the nonlinear model that the solve evaluates: one per
// user equation (CUsrEqn) or external-model equation row, with the names its
// variables have in the equation and in the matrix. Kept in the model's
// nonlinear-model lists (CQLAV_Vars) and stored with them.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <vector>

class CUserDefinedEquation;

class CVenkEqn : public CObject
{
    DECLARE_SERIAL(CVenkEqn)

public:
    CVenkEqn() = default;
    explicit CVenkEqn(const CString& rowName) : m_strName(rowName) {}

    // Equation name, row name, output index, end index, then the counted
    // variable names and column names.
    void Serialize(CArchive& ar) override;
    static int Compare(const CVenkEqn& a, const CVenkEqn& b);

    CString m_strName;     // the row's matrix name, the sort key
    CString m_strEquation; // the equation (or output variable) it comes from
    int m_nIndex = 0;
    int m_nEndIndex = 0;
    std::vector<int> m_inputIndexes; // not stored
    CStringArray m_VariableNames;    // as the equation names them
    CStringArray m_ColumnNames;      // as the matrix names them
};

class CUsrEqn : public CVenkEqn
{
    DECLARE_SERIAL(CUsrEqn)

public:
    CUsrEqn() = default;
    explicit CUsrEqn(const CString& rowName) : CVenkEqn(rowName) {}

    CUserDefinedEquation* m_pEquation = nullptr; // not owned, not stored
};

// An external-model equation row: a defined equation of a block, or in
// input-output-map mode an output variable of a block over the block's inputs.
class CZeqaEqn : public CVenkEqn
{
    DECLARE_SERIAL(CZeqaEqn)

public:
    CZeqaEqn() = default;
    explicit CZeqaEqn(const CString& rowName) : CVenkEqn(rowName) {}

    // The period index, then the base record. A block equation's end index
    // is the running count of the block equations' inputs.
    void Serialize(CArchive& ar) override;

    int m_nPeriod = 0;
    CUserDefinedEquation* m_pEquation = nullptr; // the defined equation; not owned, not stored
    // A defined equation's derivative entries in the engine's Jacobian
    // vector of one period, one a column (not stored: without them the
    // entries are the n before the end index).
    std::vector<int> m_derivativeIndexes;
};

// Registers CUsrEqn and CZeqaEqn as the equation item classes of CQLAV_Vars.
void RegisterVenkEquationItems();
