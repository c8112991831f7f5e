/*
 * Collects the solution results of one case as display text: marginal values of columns and rows,
 * the case's summary and its messages. The period narrows only the marginal values.
 */
#include "ui/assistants/SolutionStatusContent.h"

namespace
{
void AddPrimals(const CPrimalArray& list, int nCase, const CString& strPeriod,
                std::vector<std::pair<CString, CString>>& out)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CPrimal& primal = *list.GetAt(i);
        // An empty period lets all periods of the case through.
        if (primal.m_nCase != nCase || (!strPeriod.IsEmpty() && primal.m_period != strPeriod))
            continue;
        out.emplace_back(primal.m_name, FormatMarginalValue(primal.m_dMarginal));
    }
}
} // namespace

CString FormatMarginalValue(double dValue)
{
    CString text;
    text.Format("%12.4f", dValue);
    // The width is only a minimum, so a longer text means the value does not fit: 12345678.5 would
    // take 13 characters and becomes 1.2346e+07.
    if (text.GetLength() > 12)
        text.Format("%12.4e", dValue);
    text.TrimLeft();
    return text;
}

CString FormatObjectiveValue(double dValue)
{
    CString text;
    text.Format(dValue < 100000 ? "%.4f" : "%.4e", dValue);
    return text;
}

CSolutionStatusContent BuildSolutionStatus(const CQuorWizard& wizard, int nCase, const CString& strPeriod)
{
    CSolutionStatusContent content;
    AddPrimals(wizard.m_primalColumns, nCase, strPeriod, content.columns);
    AddPrimals(wizard.m_primalRows, nCase, strPeriod, content.rows);
    for (int i = 0; i < wizard.m_caseResults.GetSize(); ++i)
    {
        const CQuorLog& result = *wizard.m_caseResults.GetAt(i);
        if (result.m_nCase != nCase)
            continue;
        // A later result of the same case replaces an earlier one; with none, these fields stay as
        // constructed.
        content.status = result.m_status;
        content.objective = FormatObjectiveValue(result.m_dObjective);
        content.passes.Format("%2d", result.m_nPasses);
    }
    for (int i = 0; i < wizard.m_messages.GetSize(); ++i)
    {
        const CQuorMsg& message = *wizard.m_messages.GetAt(i);
        if (message.m_nCase != nCase)
            continue;
        CString pass;
        // Both forms are six characters wide for passes up to 9999.
        if (message.m_nPass == -1)
            pass = "Last  ";
        else
            pass.Format("%4d  ", message.m_nPass);
        content.messages.emplace_back(pass, message.m_text);
    }
    return content;
}
