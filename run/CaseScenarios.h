// Scenario conditions of the cases at run time: one parsed condition per
// case of the run, read over the stored results of its parent case and the
// base case; a condition that holds truncates its case (and the cases whose
// nearest selected ancestor it is), which is then not solved.
//
// Fields of the assembled case used here: m_strText1 the scenario reference
// (a case without one has no condition), m_nReserved1 the parent case (not
// above 0: none), m_strText3 the condition, m_strText2 its tolerance,
// m_nReserved3 the state (-1 not evaluated, 0 false, 1 true) and m_strText4
// the result text of the last evaluation.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CCaseState;
class CAssembledCase;
class IScenarioResults;

// The nearest ancestor of the case that is among the selected cases, or -1.
int FindRunParentCase(const CCaseState& state, int caseNumber, const std::vector<int>& selected);

// Keeps one condition object per case of the run (none for a case without a
// scenario reference); a case without a parent gets an empty condition, which
// never holds. The selection must not be empty.
void AddCaseScenario(CCaseState& state, const CAssembledCase& assembled, const std::vector<int>& selected);

// TRUE when the case is to be skipped: its condition holds now, or held
// before. A condition that cannot be evaluated (a case it reads has no
// stored result, it does not compile) does not truncate the case; `why`
// then says what is missing.
BOOL EvaluateCaseScenario(CCaseState& state, CAssembledCase& assembled, const IScenarioResults& results, CString& why);

// The case's condition as it was last evaluated (its tolerance written out);
// empty when the case has no condition.
CString GetCaseScenarioModifiedFormula(CCaseState& state, const CAssembledCase& assembled);
