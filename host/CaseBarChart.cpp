/*
 * Keeps one bar per case together with the value range that spans the bars. Case numbers become
 * decimal labels, and the case methods go through SetBarValue and SetBarState, which find bars by
 * label. Each value SetBarValue accepts makes it recompute the range from the current bars, so the
 * range includes zero and is not empty. ComputeTickStep derives the grid step from that range and
 * remembers it.
 */
#include "host/CaseBarChart.h"

#include <algorithm>
#include <cmath>

CCaseBarChartModel::CCaseBarChartModel() = default;

void CCaseBarChartModel::Reset(const CString& verticalTitle)
{
    m_bars.clear();
    m_strTitle = "Case Progress";
    m_strBottomTitle = "Cases";
    m_strVerticalTitle = verticalTitle;
    m_nBarWidth = 12;
}

void CCaseBarChartModel::AddCaseBar(int caseNumber)
{
    CString label;
    label.Format("%d", caseNumber);
    SetBarValue(label, 0);
}

void CCaseBarChartModel::SetCaseValue(int caseNumber, float value)
{
    if (std::fabs(value) == 1e35f)
        return;
    CString label;
    label.Format("%d", caseNumber);
    // After code 4 or 5 a late value must not lift the bar from 0 again; a later green or orange
    // code reopens the case.
    for (const CaseBar& bar : m_bars)
        if (bar.label.CompareNoCase(label) == 0 && !bar.solution)
            return;
    SetBarValue(label, value);
}

void CCaseBarChartModel::SetCaseStatus(int caseNumber, int code)
{
    int state = -1;
    if (code == 1)
        state = CASE_BAR_GREEN;
    else if (code == 4 || code == 5)
        state = CASE_BAR_RED;
    else if (code == 2 || code == 3 || (code >= 6 && code <= 10))
        state = CASE_BAR_ORANGE;
    if (state < 0)
        return;
    CString label;
    label.Format("%d", caseNumber);
    const bool solution = !(code == 4 || code == 5);
    bool found = false;
    for (CaseBar& bar : m_bars)
        if (bar.label.CompareNoCase(label) == 0)
        {
            bar.solution = solution;
            found = true;
        }
    // Calls SetBarValue directly because SetCaseValue now turns this case away. With bars at 500
    // and 2000, losing the second brings the maximum down to 500.
    if (found && !solution)
        SetBarValue(label, 0); // the range follows the bars that remain
    SetBarState(label, state);
}

void CCaseBarChartModel::SetBarValue(const CString& label, float value)
{
    if (std::fabs(value) >= 1e10f)
        return;
    bool matched = false;
    for (CaseBar& bar : m_bars)
        if (bar.label.CompareNoCase(label) == 0)
        {
            bar.value = value;
            matched = true;
        }
    if (!matched)
        m_bars.push_back(CaseBar{label, value, CASE_BAR_GREEN});
    if (label.GetLength() > m_strLongestLabel.GetLength())
        m_strLongestLabel = label;
    m_fMinimum = std::min(m_bars.front().value, 0.0f);
    m_fMaximum = std::max(m_bars.front().value, 0.0f);
    for (const CaseBar& bar : m_bars)
    {
        m_fMinimum = std::min(m_fMinimum, bar.value);
        m_fMaximum = std::max(m_fMaximum, bar.value);
    }
    // With every bar at 0 the range would be empty, and the drawing divides by it.
    if (m_fMinimum == 0 && m_fMaximum == 0)
        m_fMaximum = 1000;
}

void CCaseBarChartModel::SetBarState(const CString& label, int state)
{
    for (CaseBar& bar : m_bars)
        if (bar.label.CompareNoCase(label) == 0)
            bar.state = state;
}

int CCaseBarChartModel::ComputeTickStep(int controlHeight, int lineHeight)
{
    const double range = static_cast<double>(m_fMaximum) - static_cast<double>(m_fMinimum);
    if (range <= 0 || lineHeight <= 0 || controlHeight <= 0)
        return m_nStep;
    // Range 1000, height 300 and line height 15 give 1000 / (300 / 45) = 150: magnitude 100, ratio
    // 1.5. Since 1 and 2 are equally near, the strict comparison keeps 1 and the step is 100.
    const double raw = range / (static_cast<double>(controlHeight) / (3.0 * lineHeight));
    // Clamped at 0 so that a raw step below 1 still yields a step of at least 1.
    const int e = std::max(static_cast<int>(std::log10(raw)), 0);
    const double magnitude = std::pow(10.0, e);
    const double ratio = raw / magnitude;
    int multiplier = 1;
    double best = std::fabs(ratio - 1);
    for (int m : {2, 5, 10})
        if (std::fabs(ratio - m) < best)
        {
            best = std::fabs(ratio - m);
            multiplier = m;
        }
    m_nStep = static_cast<int>(magnitude) * multiplier;
    return m_nStep;
}

CString MakeProfitCaption(const CString& money, const CString& time)
{
    return "Profit, " + money + "k/" + time;
}
