/*
 * Keeps the model behind the case status pane and works out its texts, colours and placement. A
 * run starts with Reset and AddRunCaseRows; progress, status and objective reports then find their
 * row by the formatted case number and change it in place. The overall position is derived from
 * the rows' progress and recomputed when a row is added or progress is reported. User exit and
 * error codes leave the single-row path and go through the run's case list instead. The functions
 * without a class turn raw codes, percents and rectangles into what the pane shows.
 */
#include "host/CaseStatusPane.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0), kLightGreen = RGB(128, 255, 128);
constexpr COLORREF kOrange = RGB(217, 108, 0), kLightOrange = RGB(255, 185, 115);
constexpr COLORREF kRed = RGB(128, 0, 0), kLightRed = RGB(255, 128, 128);

// Indexed by style code, so the order of the lines matters. The colours stand in the order
// outline, background, fillFrom, fillTo: the light shade comes first and the dark one second.
const CaseStatusStyle kStyles[CASE_STYLE_COUNT] = {
    {"Unknown", kGreen, kWhite, kLightGreen, kGreen},
    {"Optimal", kGreen, kWhite, kLightGreen, kGreen},
    {"Max Pass Exceeded", kOrange, kWhite, kLightOrange, kOrange},
    {"Max I-Pass Exceeded", kOrange, kWhite, kLightOrange, kOrange},
    {"Unbounded", kRed, kWhite, kLightRed, kRed},
    {"Infeasible", kRed, kWhite, kLightRed, kRed},
    {"Non Recursed Model", kOrange, kWhite, kLightOrange, kOrange},
    {"User Exit", kOrange, kWhite, kLightOrange, kOrange},
    {"System Error", kOrange, kWhite, kLightOrange, kOrange},
    {"Fail to Initialize", kOrange, kWhite, kLightOrange, kOrange},
    {"Fail", kOrange, kWhite, kLightOrange, kOrange},
    {"In Progress", kOrange, kWhite, kLightOrange, kOrange},
    {"Max Time", kOrange, kWhite, kLightOrange, kOrange},
};

const StringTableEntry kStrings[] = {
    {IDS_EXECUTION_ABORTED, "Execution aborted"},
    {IDS_SOLVING, "Solving"},
    {IDS_COMPLETED, "Completed"},
    {IDS_MATRIX_GENERATION_ERROR, "Error in Matrix Generation"},
    {IDS_OVERALL_PROGRESS, "Optimization Overall Progress:"},
};

// The static initialiser adds the pane's texts on the first call, before any lookup, and later
// calls skip it.
CString Text(UINT id)
{
    static const bool added = []
    {
        AddStringTableEntries(kStrings, sizeof kStrings / sizeof kStrings[0]);
        return true;
    }();
    (void)added;
    return LoadResourceString(id);
}
} // namespace

COLORREF CaseStatusStyle::TextColour() const
{
    // The channels are added as int, so a sum above 255 does not wrap. Light to dark green gives
    // (128+0)/2 = 64, (255+128)/2 = 191 and 64.
    return RGB((GetRValue(fillFrom) + GetRValue(fillTo)) / 2, (GetGValue(fillFrom) + GetGValue(fillTo)) / 2,
               (GetBValue(fillFrom) + GetBValue(fillTo)) / 2);
}

const CaseStatusStyle& GetCaseStatusStyle(int code)
{
    return kStyles[code >= 0 && code < CASE_STYLE_COUNT ? code : 0];
}

CString FormatCaseKey(int caseNumber)
{
    CString key;
    // The width is a minimum: 7 gives "007" and 1234 stays "1234". Rows are found by this text, so
    // adding and looking up must both format it here.
    key.Format("%03d", caseNumber);
    return key;
}

CString CaseStatusWord(unsigned code, int& styleCode)
{
    static const char* const kWords[] = {"UNKNOWN",    "OPTIMAL", "MAXPASS", "MAXIPASS", "UNBOUNDED",      "INFEASIBLE",
                                         "NONRECURSE", "USER",    "ERROR",   "MAXTIME",  "ACTIVEPENALTIES"};
    // The word table ends at index 10. A negative code converted to unsigned is very large and
    // also lands on 0.
    if (code > 10)
        code = 0;
    styleCode = static_cast<int>(code);
    return kWords[code];
}

int ReportedCasePercent(double percent, bool finalReport)
{
    if (percent < 0)
        percent = 0;
    // Exactly 100 passes unchanged even before the final report; 100.4 becomes 99, or 100 when
    // final. The cast below drops the fraction, so 99.9 shows as 99.
    if (percent > 100)
        percent = finalReport ? 100 : 99;
    return static_cast<int>(percent);
}

// Leaves the run's case list, the base row flag and the log button alone. MarkUnfinishedCases
// relies on this when it clears the rows in the middle of a run.
void CCaseStatusPaneModel::Clear()
{
    m_rows.clear();
    m_strStatusLine.Empty();
    m_overallPosition = 0;
    m_nObjectiveWidth = 80;
}

void CCaseStatusPaneModel::Reset(BOOL showSolutionProgressChart)
{
    m_bBaseRow = FALSE;
    Clear();
    if (showSolutionProgressChart)
        m_bLogButtonEnabled = FALSE;
}

void CCaseStatusPaneModel::AddRunCaseRows()
{
    if (m_runCases.empty())
        AddCaseRow(0, CASE_STYLE_OPTIMAL, "UNKNOWN");
    for (int caseNumber : m_runCases)
        AddCaseRow(caseNumber, CASE_STYLE_OPTIMAL, "UNKNOWN");
}

void CCaseStatusPaneModel::AddCaseRow(int caseNumber, int styleCode, const CString& word)
{
    // Remembered apart from the rows, because MarkUnfinishedCases takes a different path for a
    // base case run. Reset is what takes the flag back.
    if (caseNumber == 0)
        m_bBaseRow = TRUE;
    CStatusItem item;
    item.key = FormatCaseKey(caseNumber);
    item.code = styleCode;
    item.text = word.IsEmpty() ? CString(GetCaseStatusStyle(styleCode).text) : word;
    m_rows.push_back(item);
    m_strStatusLine = Text(IDS_SOLVING);
    m_bLogButtonEnabled = TRUE;
    UpdateOverall();
}

// The pointer goes into the row vector, so it holds only until a row is added or the rows are
// cleared.
CStatusItem* CCaseStatusPaneModel::Find(const CString& key)
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const CStatusItem& r) { return r.key == key; });
    return it == m_rows.end() ? nullptr : &*it;
}

const CStatusItem* CCaseStatusPaneModel::FindItem(const CString& key) const
{
    // The cast only shares the search; Find changes nothing.
    return const_cast<CCaseStatusPaneModel*>(this)->Find(key);
}

float CCaseStatusPaneModel::GetOverallFraction() const
{
    // Without rows the division below would be by zero.
    if (m_rows.empty())
        return 0;
    double sum = 0;
    for (const CStatusItem& row : m_rows)
        sum += row.progress;
    return static_cast<float>(sum / static_cast<double>(m_rows.size()));
}

void CCaseStatusPaneModel::UpdateOverall()
{
    // Scales to 0..1000: two rows at 1.0 and 0.5 average 0.75, which gives 750.
    m_overallPosition = 1000.0 * GetOverallFraction();
}

void CCaseStatusPaneModel::SetCaseProgress(int caseNumber, float percent)
{
    if (CStatusItem* row = Find(FormatCaseKey(caseNumber)))
        row->progress = percent / 100.0f;
    UpdateOverall();
}

void CCaseStatusPaneModel::SetCaseStatus(int caseNumber, unsigned code)
{
    int styleCode = 0;
    const CString word = CaseStatusWord(code, styleCode);
    // These codes end the run and not just one case. MarkUnfinishedCases sets the rows and the
    // status line itself, so the code below must not overwrite them.
    if (styleCode == 7 || styleCode == 8)
    {
        MarkUnfinishedCases(caseNumber, word);
        return;
    }
    if (CStatusItem* row = Find(FormatCaseKey(caseNumber)))
    {
        row->code = styleCode;
        row->text = word;
        row->solution = !CaseStatusHasNoSolution(code);
        // Drops an objective reported earlier, and SetCaseObjective refuses new ones while the
        // flag is false.
        if (!row->solution)
            row->objective = 0;
    }
    // Completion is judged by progress and not by the code: with two cases at 1.0 and 0.4 the line
    // still says "Solving" after the first one's status.
    m_strStatusLine = Text(GetOverallFraction() < 1.0f ? IDS_SOLVING : IDS_COMPLETED);
}

BOOL CCaseStatusPaneModel::SetCaseObjective(int caseNumber, double objective,
                                            const std::function<int(const CString&)>& measure)
{
    CStatusItem* row = Find(FormatCaseKey(caseNumber));
    if (!row || !row->solution)
        return FALSE;
    row->objective = objective;
    if (!measure)
        return FALSE;
    CString text;
    text.Format("%.3f", objective);
    // Compared with the base width 80 every time, as the column has always been sized.
    const int width = measure(text) - 20;
    // With a measured 130 the width is 110, which is stored and reported; the same text again
    // returns FALSE. A measured 100 or less leaves the column as it is.
    if (width > 80 && width != m_nObjectiveWidth)
    {
        m_nObjectiveWidth = width;
        return TRUE;
    }
    return FALSE;
}

void CCaseStatusPaneModel::MarkCaseStopped(int caseNumber, const CString& word, bool force)
{
    CStatusItem* row = Find(FormatCaseKey(caseNumber));
    const float progress = row ? row->progress : 0.0f;
    // A finished case keeps its result unless forced. A missing row counts as progress 0, so the
    // status line below is still set.
    if (!force && progress >= 1.0f)
        return;
    if (row)
    {
        row->code = CASE_STYLE_USER_EXIT;
        row->text = word;
    }
    m_strStatusLine = Text(word == "ERROR" ? IDS_MATRIX_GENERATION_ERROR : IDS_EXECUTION_ABORTED);
}

void CCaseStatusPaneModel::MarkUnfinishedCases(int caseNumber, const CString& word)
{
    if (m_bBaseRow)
    {
        // Clear must come first, since it empties the status line that MarkCaseStopped then sets.
        // With the rows gone, that call finds no row and changes the line only.
        Clear();
        MarkCaseStopped(0, word, true);
        return;
    }
    // The reported case is marked even at full progress; the others only when unfinished.
    for (int runCase : m_runCases)
        MarkCaseStopped(runCase, word, runCase == caseNumber);
}

CString CCaseStatusPaneModel::GetItemText(const CStatusItem& item, int column) const
{
    CString text;
    switch (column)
    {
    case 0: text = "   " + item.key; break;
    case 2: text = item.text; break;
    case 3:
        if (item.solution)
            text.Format("%10.3f   ", item.objective);
        else
            text = "no solution   ";
        break;
    default: break;
    }
    return text;
}

CPaneRect PlaceCaseStatusPane(const CPaneRect& area, const CPaneRect& pane, bool upperHalf, bool besideChart)
{
    CPaneRect placed = pane;
    // For an area from 0 to 900 beside the chart the right edge is 900 - 300 = 600.
    placed.right = area.right - (besideChart ? area.Width() / 3 : 0);
    placed.bottom = upperHalf ? area.top + area.Height() / 2 : area.bottom;
    return placed;
}

CPaneRect PlaceBarChartPane(const CPaneRect& area, const CPaneRect& pane, bool besideStatusPane)
{
    CPaneRect placed = pane;
    if (besideStatusPane)
    {
        placed.top = area.top;
        placed.bottom = area.bottom;
        // Measured from the pane's own right edge, which is kept. At 900 in an area 900 wide the
        // left edge is 600, where PlaceCaseStatusPane ends the status pane.
        placed.left = pane.right - area.Width() / 3;
    }
    else
        placed.left = area.left;
    return placed;
}
