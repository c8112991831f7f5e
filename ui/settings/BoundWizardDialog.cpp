/*
 * Drives the bound wizard's state between the settings object, the results database and the
 * computing core, with no widgets of its own. OnInitDialog copies the model's facts into the core,
 * loads a stored solution the user picks, and Recompute then derives statistics, sorted outliers
 * and the scroll window from m_variables. Later actions either replace m_variables or change the
 * default bounds, and then go through Recompute again. The current bounds are what the user has
 * entered, the core's thresholds serve as the bounds in effect, and the initial ones are kept so
 * that Cancel can restore them.
 */
#include "ui/settings/BoundWizardDialog.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "ui/settings/BoundWizardImport.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{

// Does nothing when message boxes are switched off, so callers must not rely on the user having
// seen the text.
void Tell(const CString& text)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "QUOR";
    request.style = MB_OK | MB_ICONEXCLAMATION;
    request.owner = MessageOwner::ActiveWindow;
    if (AreMessageBoxesEnabled())
        GetMessagePresenter().ShowMessageBox(request);
}

const char* const kNoUnbounded = "There are no unbounded variables in this model.";

// The whole text as a number (blanks around it allowed).
bool ParseNumber(const CString& text, double& value)
{
    // Works on a copy, since the blanks and a plus sign have to be cut off before parsing. Text
    // that is empty or all blanks is refused here, before substr would be given npos.
    std::string s = text.str();
    const auto begin = s.find_first_not_of(" \t");
    const auto end = s.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    s = s.substr(begin, end - begin + 1);
    // std::from_chars accepts a leading minus but no plus, so " +12.5 " is cut to "12.5" and reads
    // as 12.5.
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    // The end pointer must reach the end of the text, otherwise "12abc" would pass as 12. The
    // isfinite test is needed because from_chars also reads "inf" and "nan" as numbers.
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return result.ec == std::errc() && result.ptr == s.data() + s.size() && std::isfinite(value);
}

// The parameter is a double so that integer arguments, such as the 0 and 10000 in StatsRows, are
// converted before they meet a %g in a variadic call.
CString Format(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

CVenkBoundWizardDlgModel::CVenkBoundWizardDlgModel(CModelSettingValues& settings, Services services)
    : m_settings(settings), m_services(std::move(services))
{
    // The core calls back into this object when number 0 is chosen after a file was applied. The
    // lambda holds this, so the model must stay at its address for as long as m_core may reload.
    m_core.m_reload = [this](CBoundWizDataArray& variables) { return LoadDatabaseSolution(variables); };
}

// For display text alone: 1234.567 shows as 1234.57 while the double it came from is left as it
// was.
CString CVenkBoundWizardDlgModel::Fixed(double value)
{
    return Format("%.2f", value);
}

// The public model fields must be set before this call, because the core receives its copies of
// them here and loading depends on them. The bounds are also read first, since Recompute searches
// for outliers with them. A failed or cancelled load returns before m_variables is touched.
BOOL CVenkBoundWizardDlgModel::OnInitDialog()
{
    m_core.m_bPeriodic = m_bPeriodic;
    m_core.m_bGlobal = m_bGlobal;
    m_core.m_strModelFolder = m_strModelFolder;
    m_dCurrentUpper = m_dInitialUpper = m_settings.m_VENK_GO_UpperBound.GetValue();
    m_dCurrentLower = m_dInitialLower = m_settings.m_VENK_GO_LowerBound.GetValue();
    m_strUpper = Fixed(m_dCurrentUpper);
    m_strLower = Fixed(m_dCurrentLower);
    m_nAlternate = 0;
    FillAlternateList();
    m_core.m_dUpperThreshold = m_dCurrentUpper;
    m_core.m_dLowerThreshold = m_dCurrentLower;
    CBoundWizDataArray variables;
    if (!LoadDatabaseSolution(variables))
        return FALSE;
    m_variables = std::move(variables);
    Recompute();
    return TRUE;
}

// Lists the numbers found as file extensions in the model folder, after a fixed "<None>" entry. A
// folder that cannot be opened yields an end iterator, so the list then holds just that entry.
void CVenkBoundWizardDlgModel::FillAlternateList()
{
    m_alternates.assign(1, CString("<None>"));
    const std::string prefix = m_settings.m_UseQlavOn.GetValue() != 0 ? "VENK_Solution." : "basis.";
    std::error_code ec;
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(m_strModelFolder.str(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name[0] == '.')
            continue;
        int number = 0;
        const std::string extension = name.substr(prefix.size());
        // Leading zeros vanish in the number, so an extension of "007" is listed as 7. Extensions
        // that don't start with a number, and those reading as 0, are left out; 0 is reserved for
        // "<None>".
        const auto result = std::from_chars(extension.data(), extension.data() + extension.size(), number);
        if (result.ec == std::errc() && number > 0)
            numbers.push_back(number);
    }
    // Directory order is arbitrary here; ascending numbers read best.
    std::sort(numbers.begin(), numbers.end());
    // std::unique removes neighbouring duplicates only, so it relies on the sort above. Extensions
    // "7" and "007" give one entry.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int n : numbers)
    {
        CString text;
        text.Format("%d", n);
        m_alternates.push_back(text);
    }
}

// Opens the database, lets the user choose a solution and reads its columns into the caller's
// array. Callers that pass a local array can keep what they show when this returns FALSE. A
// cancelled choice is silent; a database that won't open and a failed column query each give a
// warning.
BOOL CVenkBoundWizardDlgModel::LoadDatabaseSolution(CBoundWizDataArray& variables)
{
    CString error;
    std::unique_ptr<CDbConnection> connection = m_services.openDatabase ? m_services.openDatabase(error) : nullptr;
    if (!connection)
    {
        ShowWarning(error.IsEmpty() ? CString("The results database cannot be opened.") : error);
        return FALSE;
    }
    // The choice borrows the raw connection pointer. The connection is declared earlier, so it
    // outlives the choice and is still open for the column query below.
    CVenkBoundWizImportDlgModel choice;
    choice.m_pConnection = connection.get();
    choice.m_nSolutionID = m_nSolutionId;
    choice.m_nCaseID = m_nCaseId;
    choice.m_nPeriodID = m_nPeriodId;
    if (!choice.OnInitDialog(m_bPeriodic) || !m_services.chooseSolution || !m_services.chooseSolution(choice))
        return FALSE;
    m_nSolutionId = choice.m_nSolutionID;
    m_nCaseId = choice.m_nCaseID;
    m_nPeriodId = choice.m_nPeriodID;
    variables.clear();
    if (!m_core.LoadPrimalColumns(connection.get(), m_nSolutionId, static_cast<short>(m_nCaseId),
                                  static_cast<short>(m_nPeriodId), variables))
    {
        CString text;
        text.Format("Database table %s is missing from Results.mdb.  Please update the database table or rerun the "
                    "model.",
                    "PrPrimalColumn");
        ShowWarning(text);
        return FALSE;
    }
    // From here the activities are the database's own, so choosing number 0 has no file to undo.
    m_core.m_bAlternateApplied = false;
    return TRUE;
}

// Must run after any change to m_variables or to the current default bounds, since the statistics,
// m_outliers and the scroll window are all derived from them.
void CVenkBoundWizardDlgModel::Recompute()
{
    m_core.ComputeStatistics(m_variables);
    m_core.FindOutliers(m_variables, m_outliers, m_dCurrentLower, m_dCurrentUpper);
    if (m_core.m_dTotal == 0)
        Tell(kNoUnbounded);
    // Ascending activity puts the most negative outliers first and the largest last. The sort is
    // stable, so equal activities keep the order in which FindOutliers delivered them.
    std::stable_sort(m_outliers.begin(), m_outliers.end(),
                     [](const auto& a, const auto& b) { return CompareBoundWizDataByActivity(*a, *b) < 0; });
    ResetWindow();
}

// With 10 outliers 7 rows are visible and the largest first index is 3; with 4 outliers all 4 are
// visible and it is 0, so there is nothing to scroll.
void CVenkBoundWizardDlgModel::ResetWindow()
{
    m_nVisible = std::min(kVisibleOutliers, OutlierCount());
    m_nFirst = 0;
    m_nLargestFirst = OutlierCount() - m_nVisible;
    m_bModified = true;
}

void CVenkBoundWizardDlgModel::OnSelectDatabaseSolution()
{
    // Loads into a local array so that a failure or a cancelled choice leaves m_variables, and
    // with it the display, unchanged.
    CBoundWizDataArray variables;
    if (!LoadDatabaseSolution(variables))
        return;
    m_variables = std::move(variables);
    m_nAlternate = 0;
    Recompute();
}

void CVenkBoundWizardDlgModel::OnUnboundedOnlyClicked(bool on)
{
    m_core.m_bUnboundedOnly = on;
    // The switch affects the statistics and not the outlier search, which isn't run again here.
    // The count is carried across ComputeStatistics so that it still matches m_outliers, and the
    // used bounds already typed in survive.
    const double outliers = m_core.m_dOutliers;
    m_core.ComputeStatistics(m_variables);
    m_core.m_dOutliers = outliers;
}

void CVenkBoundWizardDlgModel::OnAlternateSolutionChanged(const CString& text)
{
    int number = 0;
    const std::string s = text.str();
    // For "<None>" from_chars fails and leaves number at 0, which asks the core for the database's
    // activities again.
    std::from_chars(s.data(), s.data() + s.size(), number);
    m_nAlternate = number;
    if (!m_core.ApplyAlternateSolution(number, m_variables))
    {
        // A missing file says nothing; a damaged one is named with its line.
        char suffix[16];
        // The number is padded to three digits as in the file's name, so 7 becomes ".007". Number
        // 0 gives no warning here because LoadDatabaseSolution reports its own failures.
        std::snprintf(suffix, sizeof suffix, ".%03d", number);
        std::error_code ec;
        if (number > 0 &&
            std::filesystem::exists(
                std::filesystem::path(m_strModelFolder.str()) / ("VENK_Solution" + std::string(suffix)), ec))
            ShowWarning(m_core.m_strError);
        return;
    }
    Recompute();
}

void CVenkBoundWizardDlgModel::ApplyDefaultBounds(const CString& upperText, const CString& lowerText)
{
    // Taken before anything changes: they are the values a refused field falls back to, and the
    // ones the accepted bounds are compared with at the end.
    const double upperThreshold = m_core.m_dUpperThreshold, lowerThreshold = m_core.m_dLowerThreshold;
    double upper = 0, lower = 0;
    const bool upperNumber = ParseNumber(upperText, upper), lowerNumber = ParseNumber(lowerText, lower);
    if (!upperNumber || !lowerNumber)
    {
        // A field that is no number goes back to the bound in effect.
        Tell(CString("Error! The proposed ") + (upperNumber ? "lower" : "upper") + " bound must be a number!");
        if (!upperNumber)
        {
            m_dCurrentUpper = upperThreshold;
            m_strUpper = Fixed(upperThreshold);
        }
        if (!lowerNumber)
        {
            m_dCurrentLower = lowerThreshold;
            m_strLower = Fixed(lowerThreshold);
        }
        return;
    }
    m_dCurrentUpper = upper;
    m_dCurrentLower = lower;
    if (upper < 0)
    {
        Tell("Error! The proposed upper bound must be nonnegative!");
        m_dCurrentUpper = upperThreshold;
        m_strUpper = Fixed(upperThreshold);
        return;
    }
    // Equal bounds are refused too: 500 and 500 fail, while an upper bound of 0 with a lower one
    // of -100 passes both checks.
    if (!(upper > lower))
    {
        Tell("Error! The proposed upper bound must be greater than the proposed lower bound!");
        m_dCurrentUpper = upperThreshold;
        m_dCurrentLower = lowerThreshold;
        m_strUpper = Fixed(upperThreshold);
        m_strLower = Fixed(lowerThreshold);
        return;
    }
    m_strUpper = Fixed(upper);
    m_strLower = Fixed(lower);
    m_settings.m_VENK_GO_UpperBound.SetValue(upper);
    m_settings.m_VENK_GO_LowerBound.SetValue(lower);
    // Recompute rebuilds the outliers and scrolls back to the top, so it is skipped when a field
    // is merely left with the bounds already in effect.
    if (upper != upperThreshold || lower != lowerThreshold)
        Recompute();
}

std::vector<CVenkBoundWizardDlgModel::OutlierRow> CVenkBoundWizardDlgModel::OutlierRows() const
{
    std::vector<OutlierRow> rows;
    for (int i = m_nFirst; i < m_nFirst + m_nVisible && i < OutlierCount(); ++i)
    {
        const CBoundWizData& r = *m_outliers[static_cast<std::size_t>(i)];
        OutlierRow row;
        row.name = r.m_strName;
        row.activity = r.m_dActivity;
        // A row shows one side. With a threshold of 1000, an activity of 5000 and no upper bound,
        // it shows the upper proposal and used bound; otherwise it shows the lower ones. The exact
        // comparison works because kBoundWizNone is a marker that is assigned, not calculated.
        row.upperSide = r.m_dActivity > m_core.m_dUpperThreshold && r.m_dUpper == kBoundWizNone;
        row.proposed = row.upperSide ? r.m_dProposedUpper : r.m_dProposedLower;
        row.used = row.upperSide ? r.m_dUsedUpper : r.m_dUsedLower;
        row.changed = row.used != row.proposed;
        rows.push_back(row);
    }
    return rows;
}

void CVenkBoundWizardDlgModel::SetUsedBound(int visibleRow, double value)
{
    // Rows count from the top of the window: with m_nFirst at 3, visible row 2 is outlier 5. Rows
    // outside the window are ignored.
    const int i = m_nFirst + visibleRow;
    if (visibleRow < 0 || visibleRow >= m_nVisible || i >= OutlierCount())
        return;
    CBoundWizData& r = *m_outliers[static_cast<std::size_t>(i)];
    // This must stay the same test as in OutlierRows, or a typed value would land in the bound the
    // row doesn't show.
    if (r.m_dActivity > m_core.m_dUpperThreshold && r.m_dUpper == kBoundWizNone)
        r.m_dUsedUpper = value;
    else
        r.m_dUsedLower = value;
    m_bModified = true;
}

void CVenkBoundWizardDlgModel::ScrollTo(int first)
{
    // The inner max keeps the upper limit from falling below 0, which std::clamp requires.
    m_nFirst = std::clamp(first, 0, std::max(0, m_nLargestFirst));
}

BOOL CVenkBoundWizardDlgModel::OnSaveBoundTable()
{
    return m_core.WriteBoundTable(CVenkBoundWizard::BuildBoundTablePath(m_strModelFolder, m_strWorkbookExtension),
                                  m_outliers, m_nSolutionId, m_nCaseId, m_strResultsDatabase, m_nAlternate);
}

void CVenkBoundWizardDlgModel::OnOk()
{
    m_settings.m_VENK_GO_UpperBound.SetValue(m_dCurrentUpper);
    m_settings.m_VENK_GO_LowerBound.SetValue(m_dCurrentLower);
}

BOOL CVenkBoundWizardDlgModel::OnCancel()
{
    if (!m_bModified)
        return TRUE;
    // With message boxes switched off the answer stays No, so the dialog closes and the opening
    // bounds come back.
    int answer = IDNO;
    if (AreMessageBoxesEnabled())
    {
        MessageBoxRequest request;
        request.text = "Do You Want to Save Changes?";
        request.caption = "QUOR";
        request.style = MB_YESNOCANCEL | MB_ICONQUESTION;
        request.owner = MessageOwner::ActiveWindow;
        answer = GetMessagePresenter().ShowMessageBox(request);
    }
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES)
    {
        m_core.m_dUpperThreshold = m_dCurrentUpper;
        m_core.m_dLowerThreshold = m_dCurrentLower;
    }
    else
    {
        m_core.m_dUpperThreshold = m_dInitialUpper;
        m_core.m_dLowerThreshold = m_dInitialLower;
    }
    // Needed for No as well, because ApplyDefaultBounds has already written accepted bounds to the
    // settings. Opened with 1000 and changed to 500, No puts 1000 back.
    m_settings.m_VENK_GO_UpperBound.SetValue(m_core.m_dUpperThreshold);
    m_settings.m_VENK_GO_LowerBound.SetValue(m_core.m_dLowerThreshold);
    return TRUE;
}

// The rows come in a fixed order, and only the first label depends on the unbounded-only switch.
// The row for mean plus three deviations is worked out here: a mean of 10 and a deviation of 5
// show 25.000.
std::vector<CVenkBoundWizardDlgModel::StatsRow> CVenkBoundWizardDlgModel::StatsRows() const
{
    const CVenkBoundWizard& c = m_core;
    auto range = [](double a, double b)
    {
        CString text;
        text.Format("Variables %g to %g", a, b);
        return text;
    };
    return {
        {c.m_bUnboundedOnly ? "Total Number of Unbounded Variables" : "Total Number of All Variables",
         Format("%g", c.m_dTotal)},
        {Format("Variables less than %g", 0), Format("%g", c.m_dHistogram[0])},
        {range(0, 100), Format("%g", c.m_dHistogram[1])},
        {range(100, 1000), Format("%g", c.m_dHistogram[2])},
        {range(1000, 10000), Format("%g", c.m_dHistogram[3])},
        {Format("Variables %g+", 10000), Format("%g", c.m_dHistogram[4])},
        {"Minimum Value", Format("%.3f", c.m_dMinimum)},
        {"Maximum Value", Format("%.3f", c.m_dMaximum)},
        {"Mean Value", Format("%.3f", c.m_dMean)},
        {"Standard Deviation", Format("%.3f", c.m_dDeviation)},
        {"Mean + 3 * StdDev", Format("%.3f", c.m_dMean + 3 * c.m_dDeviation)},
        {"Number of Free Variables", Format("%g", c.m_dFree)},
        {"Number of Outliers", Format("%g", c.m_dOutliers)},
    };
}

std::unique_ptr<CDbConnection> OpenBoundWizardResults(CModelSettingValues& settings, const CString& path,
                                                      CString& error)
{
    auto connection = std::make_unique<CDbConnection>();
    try
    {
        // With server output the path is ignored and the stored connection text decides. Otherwise
        // the file is checked first, so that a missing one gets a message with its path.
        if (settings.IsSqlServerOutput())
            connection->OpenOdbc(CStoreConnectItems::Parse(settings.m_DatabaseOutputConnection.GetValue()).OdbcString(),
                                 true);
        else
        {
            std::error_code ec;
            if (path.IsEmpty() || !std::filesystem::is_regular_file(path.str(), ec))
            {
                error =
                    "The results database " + (path.IsEmpty() ? CString("of the model") : path) + " does not exist.";
                return nullptr;
            }
            connection->OpenFile(path, true);
        }
    }
    catch (CDbException* e)
    {
        // The exception is caught by pointer and must be released with Delete, so its text is
        // copied out beforehand.
        error = e->m_strError;
        e->Delete();
        return nullptr;
    }
    return connection;
}
