// The case bar chart ("Case Chart") without its window: one bar per case,
// labelled with the case number, as high as the case's objective and
// coloured by its status (green running or optimal, red unbounded or
// infeasible, orange any other final status), the value range that follows
// the bars, the grid step and the chart's titles.
#pragma once

#include "platform/afx/String.h"

#include <vector>

enum CaseBarState
{
    CASE_BAR_RED = 0,
    CASE_BAR_GREEN = 1,
    CASE_BAR_ORANGE = 2,
};

struct CaseBar
{
    CString label;
    float value = 0;
    int state = CASE_BAR_GREEN;
    // False for a case that ended unbounded or infeasible: no bar is drawn,
    // and the value where the solver stopped is not taken.
    bool solution = true;
};

class CCaseBarChartModel
{
public:
    CCaseBarChartModel();

    // A new run: no bars, the titles "Case Progress" and "Cases" and the
    // vertical title given (the profit caption); the range stays.
    void Reset(const CString& verticalTitle);
    // A case's bar at 0, added green when missing.
    void AddCaseBar(int caseNumber);
    // The run's value of a case; the missing-value mark 1e35, and any value
    // of a case without a solution, change nothing.
    void SetCaseValue(int caseNumber, float value);
    // A run status code: 1 green, 4 and 5 red (and no solution: the bar
    // falls to 0 and is not drawn), 2, 3 and 6-10 orange, any other nothing.
    void SetCaseStatus(int caseNumber, int code);

    // The bar operations by label (case-insensitive): a value of magnitude
    // 1e10 or more is ignored; a label no bar has adds one.
    void SetBarValue(const CString& label, float value);
    void SetBarState(const CString& label, int state);
    void RemoveAllBars() { m_bars.clear(); }

    const std::vector<CaseBar>& GetBars() const { return m_bars; }
    float GetMinimum() const { return m_fMinimum; }
    float GetMaximum() const { return m_fMaximum; }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetBottomTitle() const { return m_strBottomTitle; }
    const CString& GetVerticalTitle() const { return m_strVerticalTitle; }
    const CString& GetLongestLabel() const { return m_strLongestLabel; }
    int GetBarWidth() const { return m_nBarWidth; }

    // The grid step for a control height and the height of a line of the
    // bold font: the value three lines cover, rounded to 1, 2, 5 or 10 times
    // a power of ten (the smaller on a tie); kept when the range is empty.
    int ComputeTickStep(int controlHeight, int lineHeight);

private:
    std::vector<CaseBar> m_bars;
    CString m_strTitle, m_strBottomTitle, m_strVerticalTitle, m_strLongestLabel;
    float m_fMinimum = 0, m_fMaximum = 1000;
    int m_nStep = 100;
    int m_nBarWidth = 10;
};

// "Profit, <money>k/<time>": the vertical title of a run's chart.
CString MakeProfitCaption(const CString& money, const CString& time);
