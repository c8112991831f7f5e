/*
 * Moves the goal programming choices between the model's settings and the texts and list indexes
 * that a dialog can show. Load builds the case and solution lists with helpers shared with
 * parametric analysis, then copies the settings; Defaults refills only the goal fields from a
 * freshly built settings object. Store turns the edited texts back into numbers and touches the
 * model only after its last check has passed.
 */
#include "analysis/goal/GoalDialogModel.h"

#include "analysis/basket/BasketDialogModel.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "model/QuorModelFile.h"

#include <cstdlib>

namespace
{
// Gives up to six significant digits without trailing zeros: 12.5 becomes "12.5" and 10.0 becomes
// "10".
CString Percent(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}
} // namespace

void CGoalDialogModel::Load(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    int caseIndex = 0;
    m_cases = AnalysisCaseEntries(model, s.m_CaseToAnalyze.GetValue(), caseIndex);
    m_strCase = m_cases[static_cast<std::size_t>(caseIndex)];
    // The index comes back through m_nSolution and is 0, the "<None>" entry, when the stored
    // number is not in the list.
    m_solutions = AnalysisSolutionEntries(model, s.m_GoalProg_VENK_Solution.GetValue(), m_nSolution);
    m_nSecondaryGoal = s.m_GP_SecondaryGoal.GetValue() != 0 ? 1 : 0;
    m_nTertiaryGoal = s.m_GP_TertiaryGoal.GetValue() != 0 ? 1 : 0;
    m_strSecondaryCol = s.m_GP_SecondaryCol.GetValue();
    m_strTertiaryCol = s.m_GP_TertiaryCol.GetValue();
    m_strMaxChangePrimary = Percent(s.m_GP_MaxChangePrimaryGoal.GetValue());
    m_strMaxChangeSecondary = Percent(s.m_GP_MaxChangeSecondaryGoal.GetValue());
    m_strMaxChangeTertiary = Percent(s.m_GP_MaxChangeTeritiaryGoal.GetValue());
    // Not taken from the settings: each load starts with it off, although Store writes it to
    // m_WriteDatabase.
    m_bWriteEachSolve = false;
}

void CGoalDialogModel::Defaults()
{
    const CModelSettingValues defaults;
    m_nSecondaryGoal = defaults.m_GP_SecondaryGoal.GetValue() != 0 ? 1 : 0;
    m_nTertiaryGoal = defaults.m_GP_TertiaryGoal.GetValue() != 0 ? 1 : 0;
    m_strSecondaryCol = defaults.m_GP_SecondaryCol.GetValue();
    m_strTertiaryCol = defaults.m_GP_TertiaryCol.GetValue();
    m_strMaxChangePrimary = Percent(defaults.m_GP_MaxChangePrimaryGoal.GetValue());
    m_strMaxChangeSecondary = Percent(defaults.m_GP_MaxChangeSecondaryGoal.GetValue());
    m_strMaxChangeTertiary = Percent(defaults.m_GP_MaxChangeTeritiaryGoal.GetValue());
}

BOOL CGoalDialogModel::Store(CQuorModelFile& model, CString& error, CString* caseTitle) const
{
    // Store is const, so it trims copies and stores those. A column of blanks counts as empty; an
    // empty tertiary column is accepted.
    CString secondary = m_strSecondaryCol, tertiary = m_strTertiaryCol;
    secondary.Trim();
    tertiary.Trim();
    if (secondary.IsEmpty())
    {
        error = "A Column value must be specified for the Secondary Goal.";
        return FALSE;
    }
    double changes[3] = {};
    const struct
    {
        const CString& text;
        const char* label;
    } fields[] = {{m_strMaxChangePrimary, "Maximum % Change in Primary Goal"},
                  {m_strMaxChangeSecondary, "Maximum % Change in Secondary Goal"},
                  {m_strMaxChangeTertiary, "Maximum % Change in Tertiary Goal"}};
    // Stops at the first bad field, so the message names one label. Both 0 and 100 pass, and the
    // values stay percentages here, not fractions.
    for (int i = 0; i < 3; ++i)
        if (!ParseFieldNumber(fields[i].text, changes[i]) || changes[i] < 0 || changes[i] > 100)
        {
            error.Format("Invalid '%s'.  Must be between 0 and 100.", fields[i].label);
            return FALSE;
        }
    CModelSettingValues& s = model.m_settings;
    int number = 0;
    CString title;
    CParametricDialogModel::ParseCase(m_strCase, number, title);
    s.m_CaseToAnalyze.SetValue(number);
    if (caseTitle != nullptr)
        *caseTitle = title;
    // Entry 0 is "<None>" and gives 0, as does an index outside the list; any other entry is the
    // solution number as text.
    s.m_GoalProg_VENK_Solution.SetValue(m_nSolution > 0 && m_nSolution < static_cast<int>(m_solutions.size())
                                            ? std::atoi(m_solutions[static_cast<std::size_t>(m_nSolution)].GetString())
                                            : 0);
    s.m_GP_SecondaryGoal.SetValue(m_nSecondaryGoal);
    s.m_GP_TertiaryGoal.SetValue(m_nTertiaryGoal);
    s.m_GP_SecondaryCol.SetValue(secondary);
    s.m_GP_TertiaryCol.SetValue(tertiary);
    s.m_GP_MaxChangePrimaryGoal.SetValue(changes[0]);
    s.m_GP_MaxChangeSecondaryGoal.SetValue(changes[1]);
    s.m_GP_MaxChangeTeritiaryGoal.SetValue(changes[2]);
    s.m_WriteDatabase.SetValue(m_bWriteEachSolve ? 1 : 0);
    return TRUE;
}
