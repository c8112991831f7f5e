// One equation of an external-model block as the program mirrors it: a user
// equation whose index is the engine's equation index and whose variables
// are its incidences, with the engine's variable index and 0-based non-zero
// position of each incidence.
#pragma once

#include "model/nonlinear/UserDefinedEquation.h"
#include "platform/afx/StringArray.h"

#include <vector>

class CZeqaDefinedEquation : public CUserDefinedEquation
{
public:
    CZeqaDefinedEquation() { m_strEquationType = "EQ"; }
    explicit CZeqaDefinedEquation(const CString& name) : CUserDefinedEquation(name) { m_strEquationType = "EQ"; }

    // "LE" for senses 1 and 2, "GE" for 3 and 4, "Free" for 5, else "EQ".
    static CString RelationFromSense(int nSense);

    std::vector<int> m_engineVariables;
    std::vector<int> m_nonZeroPositions;
    // The names, as the engine reported them, of the variables this
    // equation was the first of its block to reference.
    CStringArray m_reportedVariableNames;
};
