// The case status pane ("Solution Status:") without its window: one row per
// case of the run with its key, progress, status word and objective, the
// overall progress that averages the rows, the status line and the state of
// the "View Execution Log" button. The run reports progress, status codes
// and objectives; the pane's widget draws the rows and bars from here.
//
// Rows are keyed by the case number as "%03d"; an update for a key no row
// has does nothing, and the first of two rows with one key takes it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

// Styles of the rows' bars and status words, by code.
enum CaseStatusStyleCode
{
    CASE_STYLE_UNKNOWN = 0,
    CASE_STYLE_OPTIMAL = 1,
    CASE_STYLE_USER_EXIT = 7,
    CASE_STYLE_COUNT = 13,
};

struct CaseStatusStyle
{
    const char* text; // the style's own word, used when a row is given none
    COLORREF outline;
    COLORREF background;
    COLORREF fillFrom;
    COLORREF fillTo;
    // The colour of the Status column: the channel means of the two fills, rounded down.
    COLORREF TextColour() const;
};

// The style of a code; codes outside 0-12 take style 0.
const CaseStatusStyle& GetCaseStatusStyle(int code);
// "%03d" of a case number.
CString FormatCaseKey(int caseNumber);
// The word and style code a run status code shows: 1 "OPTIMAL" ... 10
// "ACTIVEPENALTIES"; any other code 0 and "UNKNOWN".
CString CaseStatusWord(unsigned code, int& styleCode);
// The percent a progress report shows: below 0 is 0, above 100 is 99 unless
// the report is the case's final one; whole percents.
int ReportedCasePercent(double percent, bool finalReport);

// Whether a run status code says the case has no solution (unbounded 4,
// infeasible 5): its objective is where the solver stopped.
inline bool CaseStatusHasNoSolution(unsigned code)
{
    return code == 4 || code == 5;
}

struct CStatusItem
{
    CString key;
    CString text;
    double objective = 0;
    float progress = 0; // 0..1
    int code = 0;
    // False once the case ended unbounded or infeasible: where the solver
    // stopped is not a solution, so the row shows no objective.
    bool solution = true;
};

class CCaseStatusPaneModel
{
public:
    // The run's case numbers in run order (empty: the base case 0 alone).
    void SetRunCases(std::vector<int> cases) { m_runCases = std::move(cases); }

    // A confirmed solving run starts: no rows; the log button waits for the first row.
    void Reset(BOOL showSolutionProgressChart);
    // A row per case of the run (case 0 without cases), style 1 and "UNKNOWN".
    void AddRunCaseRows();
    void AddCaseRow(int caseNumber, int styleCode, const CString& word);
    void SetCaseProgress(int caseNumber, float percent);
    // A run status code; 7 (user) and 8 (error) mark the unfinished cases.
    void SetCaseStatus(int caseNumber, unsigned code);
    // Returns TRUE when the objective column widened (measure: text width in pixels).
    BOOL SetCaseObjective(int caseNumber, double objective, const std::function<int(const CString&)>& measure = {});
    void CompleteOverallProgress() { m_overallPosition = 1000.0; }
    void MarkUnfinishedCases(int caseNumber, const CString& word);

    const std::vector<CStatusItem>& GetRows() const { return m_rows; }
    const CStatusItem* FindItem(const CString& key) const;
    // Cell texts: 0 "   " + key, 1 empty (the bar), 2 the status word, 3 the objective "%10.3f   ".
    CString GetItemText(const CStatusItem& item, int column) const;
    float GetOverallFraction() const;
    double GetOverallPosition() const { return m_overallPosition; } // 0..1000
    const CString& GetStatusLine() const { return m_strStatusLine; }
    BOOL IsLogButtonEnabled() const { return m_bLogButtonEnabled; }
    int GetObjectiveColumnWidth() const { return m_nObjectiveWidth; }

private:
    CStatusItem* Find(const CString& key);
    void UpdateOverall();
    void MarkCaseStopped(int caseNumber, const CString& word, bool force);
    void Clear();

    std::vector<int> m_runCases;
    std::vector<CStatusItem> m_rows;
    CString m_strStatusLine;
    double m_overallPosition = 0;
    BOOL m_bBaseRow = FALSE;
    BOOL m_bLogButtonEnabled = FALSE;
    int m_nObjectiveWidth = 80;
};

// Where the shown progress panes go in the frame's free client area (its
// docking bounds, left/top/right/bottom in pixels). The case status pane
// keeps its left and top edges; its right edge is the area's, less a third
// of the area's width beside the chart; its bottom is the area's, or the
// area's middle when the upper half is asked. Beside the status pane the
// chart takes the area's full height and its right third; otherwise only
// its left edge moves to the area's left edge.
struct CPaneRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
CPaneRect PlaceCaseStatusPane(const CPaneRect& area, const CPaneRect& pane, bool upperHalf, bool besideChart);
CPaneRect PlaceBarChartPane(const CPaneRect& area, const CPaneRect& pane, bool besideStatusPane);
