/*
 * Fills the dialog's title, headings and rows from the engine's variables, with the mode choosing
 * both the texts and the test that lists a variable.
 */
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"

#include "appcore/ExternalModels.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr double kUnset = 1e30;

CString Fixed(double value)
{
    CString text;
    text.Format("%f", value);
    return text;
}
} // namespace

void CDisplayInfeasibleVariablesDlgModel::OnInitDialog(IExternalModels& engine)
{
    m_strTitle = m_bInfeasibleMode ? "Display Infeasible Variables" : "Display Variables at Bound"; // 936, 939
    m_headings = {m_bInfeasibleMode ? CString("Infeasible Variable") : CString("Bound Variable"), "Minimum", "Maximum",
                  "Calculated Value"};
    m_rows.clear();
    if (!engine.HasInstance())
        return;
    const CString inf = "inf"; // string 15576
    for (const CUserDefinedEquationVariable* v : engine.GetVariables())
    {
        const bool listed =
            m_bInfeasibleMode ? CUserDefinedEquationVariable::IsVariableOutsideBounds(*v) : v->IsAtBound();
        if (!listed)
            continue;
        Row row;
        row.name = v->m_strName;
        // A limit of 1e20 or more in size counts as infinite: -1e30 shows as "-inf", -5 as
        // "-5.000000".
        row.minimum = v->m_dMin <= -1e20 ? "-" + inf : Fixed(v->m_dMin);
        row.maximum = v->m_dMax >= 1e20 ? "+" + inf : Fixed(v->m_dMax);
        // A variable held at one value shows that value, else its activity.
        const double fixed = v->m_dMin == v->m_dMax && v->m_dMax != kUnset ? v->m_dMin : kUnset;
        // 1e30 marks a value not set, and the initial value then stands in. With limits 0 and 10,
        // no value and an initial 4, the row shows 4.000000; with both limits 5 it shows 5.000000
        // whatever the value.
        const double activity = v->m_dValue == kUnset ? v->m_dInitial : v->m_dValue;
        row.value = Fixed(fixed != kUnset ? fixed : activity);
        m_rows.push_back(row);
    }
    // strcmp compares bytes, so capitals sort before small letters.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row& a, const Row& b) { return std::strcmp(a.name, b.name) < 0; });
}
