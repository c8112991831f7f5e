/*
 * Remembers the last status text, progress and per-case values so that callers can read them back,
 * while the free functions at the end pass their calls to the display that Services holds. One
 * mutex guards all the fields and is taken anew in each call, so a position and a maximum read one
 * after the other may belong to different updates.
 */
#include "appcore/StatusDisplay.h"

#include "appcore/Services.h"

void CHeadlessStatusDisplay::SetStatusText(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strText = text;
}

void CHeadlessStatusDisplay::SetProgress(int position, int maximum)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (maximum <= 0)
    {
        m_nPosition = 0;
        m_nMaximum = 0;
        return;
    }
    m_nMaximum = maximum;
    // Clamped into 0 to maximum: with a maximum of 100, position 120 is stored as 100 and -5 as 0.
    m_nPosition = position < 0 ? 0 : (position > maximum ? maximum : position);
}

void CHeadlessStatusDisplay::ResetProgress()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPosition = 0;
    m_nMaximum = 0;
    m_strText.Empty();
}

void CHeadlessStatusDisplay::ResetCaseProgress()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cases.clear();
}

void CHeadlessStatusDisplay::SetCaseStatus(int caseNumber, int statusCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A case first seen here gets an entry with the default values, so its objective reads 1e30
    // until one is reported.
    m_cases[caseNumber].statusCode = statusCode;
}

void CHeadlessStatusDisplay::SetCaseObjective(int caseNumber, double objective)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cases[caseNumber].objective = objective;
}

void CHeadlessStatusDisplay::SetCasePercent(int caseNumber, int percent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cases[caseNumber].percent = percent;
}

CString CHeadlessStatusDisplay::GetStatusText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strText;
}

int CHeadlessStatusDisplay::GetProgressPosition() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPosition;
}

int CHeadlessStatusDisplay::GetProgressMaximum() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nMaximum;
}

BOOL CHeadlessStatusDisplay::GetCaseProgress(int caseNumber, CaseProgressState& state) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_cases.find(caseNumber);
    // For an unknown case the caller's state is left untouched.
    if (it == m_cases.end())
        return FALSE;
    state = it->second;
    return TRUE;
}

void SetStatusBarText(const CString& text)
{
    Services::Get().status().SetStatusText(text);
}

void SetStatusBarTextFromResource(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        text.Empty();
    Services::Get().status().SetStatusText(text);
}

void SetStatusBarTextFormatted(UINT nID, const CString& argument)
{
    CString text;
    if (!text.LoadString(nID))
        text.Empty();
    // When the id has no text there is no %1 to replace, so the argument is not shown either.
    text.Replace("%1", argument.GetString());
    Services::Get().status().SetStatusText(text);
}

void SetStatusBarProgress(int position, int maximum)
{
    Services::Get().status().SetProgress(position, maximum);
}

void ResetStatusBarProgress()
{
    Services::Get().status().ResetProgress();
}
