/*
 * Finds variables of a solution whose activity lies beyond given limits without a bound on that
 * side, proposes bounds for them and writes these as a table. LoadPrimalColumns fills the records
 * from the database, and ApplyAlternateSolution may then replace their activities from a solution
 * file. ComputeStatistics sums the records up; FindOutliers marks them and copies the outliers
 * into a list of their own. WriteBoundTable comes last, because it prints the thresholds that
 * FindOutliers stored. A missing bound is held as plus or minus kBoundWizNone throughout.
 */
#include "ui/settings/BoundWizard.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "resources/StringIds.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <ctime>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{

bool ByName(const std::unique_ptr<CBoundWizData>& a, const std::unique_ptr<CBoundWizData>& b)
{
    return CompareBoundWizDataByName(*a, *b) < 0;
}

// The records must be sorted by name in the order of ByName, or the binary search misses entries.
// It returns the first record of that name, or null; the array keeps ownership.
CBoundWizData* Find(CBoundWizDataArray& sorted, const CString& name)
{
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), name,
                                     [](const std::unique_ptr<CBoundWizData>& r, const CString& n)
                                     { return r->m_strName.Compare(n) < 0; });
    return at != sorted.end() && (*at)->m_strName == name ? at->get() : nullptr;
}

// A bound field that is there: neither NULL nor empty text.
bool Present(const CDbValue& value)
{
    return !value.IsNull() && !value.AsText().IsEmpty();
}

// The whole text must be a number: "12.5" passes, "12.5x" and an empty text do not. The decimal
// sign is a point whatever the locale.
bool ParseNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end;
}

} // namespace

int CompareBoundWizDataByName(const CBoundWizData& a, const CBoundWizData& b)
{
    return a.m_strName.Compare(b.m_strName);
}

// Gives the sign for an ascending sort by activity.
int CompareBoundWizDataByActivity(const CBoundWizData& a, const CBoundWizData& b)
{
    if (a.m_dActivity > b.m_dActivity)
        return 1;
    if (a.m_dActivity == b.m_dActivity)
        return 0;
    return -1;
}

// Makes one name out of the names a variable has in the several periods, so that they fall on the
// same record. Outside periodic models the name stays whole.
CString CVenkBoundWizard::BaseName(const CString& column, bool periodic, bool global)
{
    if (!periodic)
        return column;
    if (!global)
        return column.Left(7);
    if (column.GetLength() == 8)
        return column.Left(7);
    // Leaves out the character at index 7 and keeps the one after it: "ABCDEFGHI" becomes
    // "ABCDEFGI". A name of eight characters, such as "ABCDEFGH", has nothing after it and becomes
    // "ABCDEFG".
    return column.Left(7) + column.Mid(8, 1);
}

// Appends to the array without clearing it. A periodic model reads all periods of the case and
// folds them into one record per base name; otherwise only the given period is read, one record
// for each usable row.
BOOL CVenkBoundWizard::LoadPrimalColumns(CDbConnection* connection, int solutionId, short caseId, short periodId,
                                         CBoundWizDataArray& variables)
{
    if (connection == nullptr || !connection->IsOpen())
        return FALSE;
    try
    {
        // The values are fetched below by position, 2 for PeriodID up to 7 for HiBound, so the
        // order of this list must not change alone.
        CString sql = "SELECT SolutionID,CaseID,PeriodID,NodeID,ColumnName,Activity,LoBound,HiBound FROM "
                      "PrPrimalColumn WHERE SolutionID = ? AND CaseID = ?";
        std::vector<CDbValue> params = {CDbValue(static_cast<long long>(solutionId)),
                                        CDbValue(static_cast<long long>(caseId))};
        if (!m_bPeriodic)
        {
            sql += " AND PeriodID = ?";
            params.emplace_back(static_cast<long long>(periodId));
        }
        auto rows = connection->OpenRecordset(sql, params);
        std::set<CString> seen;
        // Sorting is put off until a repeated name has to be found, and each append makes it
        // necessary again. The array may therefore be unsorted on return.
        bool sorted = true;
        for (; !rows->IsEOF(); rows->MoveNext())
        {
            const CDbValue& column = rows->GetValue(4);
            const CDbValue& activity = rows->GetValue(5);
            // A row without a name or an activity is of no use and is passed over.
            if (column.IsNull() || activity.IsNull())
                continue;
            const CString name = BaseName(column.AsText(), m_bPeriodic, m_bGlobal);
            const CDbValue& lower = rows->GetValue(6);
            const CDbValue& upper = rows->GetValue(7);
            // Outside periodic models the names are not even collected. In periodic ones only the
            // first row of a base name gets here, and its period and node stay with the record.
            if (!m_bPeriodic || seen.insert(name).second)
            {
                auto record = std::make_unique<CBoundWizData>(name);
                record->m_dActivity = activity.AsDouble();
                record->m_nPeriodId = rows->GetValue(2).IsNull() ? 0 : static_cast<int>(rows->GetValue(2).AsInt());
                record->m_nNodeId = rows->GetValue(3).IsNull() ? 0 : static_cast<int>(rows->GetValue(3).AsInt());
                if (Present(lower))
                    record->m_dLower = lower.AsDouble();
                if (Present(upper))
                    record->m_dUpper = upper.AsDouble();
                variables.push_back(std::move(record));
                sorted = false;
                continue;
            }
            // Another period of a base name: the activity farthest out on
            // its side, the widest bounds that are there.
            if (!sorted)
            {
                std::stable_sort(variables.begin(), variables.end(), ByName);
                sorted = true;
            }
            CBoundWizData* record = Find(variables, name);
            if (record == nullptr)
                continue;
            // Activities 5, 12 and 3 leave 12; -4 and -9 leave -9. A value on the other side of
            // zero does not replace the one held.
            const double x = activity.AsDouble();
            if ((record->m_dActivity > 0 && x > record->m_dActivity) ||
                (record->m_dActivity < 0 && x < record->m_dActivity))
                record->m_dActivity = x;
            // A lower bound of 10 followed by 5 becomes 5; an upper bound moves only upward in the
            // same way.
            if (Present(lower) && lower.AsDouble() < record->m_dLower)
                record->m_dLower = lower.AsDouble();
            if (Present(upper) && upper.AsDouble() > record->m_dUpper)
                record->m_dUpper = upper.AsDouble();
        }
    }
    catch (CDbException* e)
    {
        // The text is copied before the exception is deleted. The connection is closed, so a
        // further call with it fails at the first test, and records read so far stay in the array.
        m_strError = e->m_strError;
        e->Delete();
        connection->Close();
        return FALSE;
    }
    return TRUE;
}

// Number 0 or less means the database's own solution, which is loaded again through m_reload if a
// file was asked for before. A positive number reads that solution file and replaces the
// activities of the variables it names; bounds stay as they are.
BOOL CVenkBoundWizard::ApplyAlternateSolution(int number, CBoundWizDataArray& variables)
{
    if (number <= 0)
    {
        if (!m_bAlternateApplied)
            return TRUE;
        variables.clear();
        return m_reload ? m_reload(variables) : FALSE;
    }
    // Set before the file is looked at, so going back to number 0 reloads even after a file that
    // could not be used.
    m_bAlternateApplied = true;
    char suffix[16];
    // The number is padded to three digits: 7 gives VENK_Solution.007 in the model's folder.
    std::snprintf(suffix, sizeof suffix, ".%03d", number);
    const std::filesystem::path path =
        std::filesystem::path(m_strModelFolder.str()) / ("VENK_Solution" + std::string(suffix));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        m_strError = CString(("The solution file " + path.string() + " does not exist").c_str());
        return FALSE;
    }
    std::ifstream in(path);
    if (!in)
        return TRUE;
    // The whole file is read before anything is applied, so a damaged line
    // leaves every activity as it was.
    std::vector<std::pair<CString, double>> values;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        // The first three lines are not read as data, but they are counted, so that the number in
        // an error message is that of the file.
        if (++lineNumber <= 3)
            continue;
        // A carriage return left by Windows line ends is not trimmed below and would make the
        // number unreadable.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*' || line[0] == '$')
            continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        // The name ends at the first blank and the rest of the line is the value, so "X1   12.5 "
        // gives "12.5". A name followed only by blanks gives an empty value, which refuses the
        // file.
        std::string text = line.substr(blank + 1);
        const std::size_t first = text.find_first_not_of(" \t");
        const std::size_t last = text.find_last_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        double value = 0;
        if (!ParseNumber(text, value))
        {
            m_strError = CString((path.string() + ", line " + std::to_string(lineNumber) + ": \"" + text +
                                  "\" is not a number; the file was not applied")
                                     .c_str());
            return FALSE;
        }
        // The same shortening as for the database columns; without it the names of a periodic
        // model would not match.
        values.emplace_back(BaseName(CString(line.substr(0, blank).c_str()), m_bPeriodic, m_bGlobal), value);
    }
    // Find needs this order. The caller's array stays sorted by name afterwards.
    std::stable_sort(variables.begin(), variables.end(), ByName);
    for (auto& record : variables)
        record->m_nFileMarker = 0;
    for (const auto& [name, value] : values)
    {
        CBoundWizData* record = Find(variables, name);
        if (record == nullptr)
            continue;
        // The first value from the file replaces the old activity, later ones of the same name
        // only when larger: with 50 held, file values 20, 35 and 10 leave 35. The marker tells the
        // first from the rest.
        if (record->m_nFileMarker == 0 || value > record->m_dActivity)
            record->m_dActivity = value;
        record->m_nFileMarker = 1;
    }
    return TRUE;
}

void CVenkBoundWizard::ComputeStatistics(const CBoundWizDataArray& variables)
{
    m_dTotal = m_dFree = m_dMinimum = m_dMaximum = m_dMean = m_dDeviation = 0;
    std::fill(std::begin(m_dHistogram), std::end(m_dHistogram), 0.0);
    double sum = 0;
    std::vector<double> counted;
    for (const auto& record : variables)
    {
        const bool lower = record->m_dLower != -kBoundWizNone, upper = record->m_dUpper != kBoundWizNone;
        // With m_bUnboundedOnly set, a variable bounded on both sides is left out of all the
        // figures; one with a single bound still counts.
        if (m_bUnboundedOnly && lower && upper)
            continue;
        const double x = record->m_dActivity;
        counted.push_back(x);
        sum += x;
        m_dMinimum = std::min(m_dMinimum, x);
        m_dMaximum = std::max(m_dMaximum, x);
        if (!lower && !upper)
            ++m_dFree;
        // Each class includes its lower limit: 99.9 falls in class 1, 100 in class 2, and 10000 or
        // more in class 4.
        ++m_dHistogram[x < 0 ? 0 : x < 100 ? 1 : x < 1000 ? 2 : x < 10000 ? 3 : 4];
    }
    m_dTotal = static_cast<double>(counted.size());
    // Without counted variables the figures stay 0 and the division below is avoided.
    if (counted.empty())
        return;
    m_dMean = sum / m_dTotal;
    double squares = 0;
    for (const double x : counted)
        squares += (x - m_dMean) * (x - m_dMean);
    // Divides by the count, not by the count less one: 2 and 4 have mean 3, squares 2 and
    // deviation 1.
    m_dDeviation = std::sqrt(squares / m_dTotal);
}

// Proposes at most one bound, a power of ten with room around the activity; the other side stays
// at "none". With an upper default of 10000, x = 30000 doubles to 60000 and rounds up to 100000.
// With a lower default of 0.1, x = 0.03 rounds down to 0.01. With a lower default of -100, x =
// -300 gives -1000. Zero has no logarithm and has its own case.
void CVenkBoundWizard::ProposeBounds(double x, double lowerDefault, double upperDefault, double& lower, double& upper)
{
    lower = -kBoundWizNone;
    upper = kBoundWizNone;
    if (x > 0 && x > upperDefault)
        upper = std::pow(10.0, std::ceil(std::log10(2 * x)));
    else if (lowerDefault > 0 && x > 0 && x < lowerDefault)
        lower = std::pow(10.0, std::floor(std::log10(x)));
    else if (x < 0 && x < lowerDefault)
        lower = -std::pow(10.0, std::ceil(std::log10(-2 * x)));
    else if (x == 0 && lowerDefault > 0)
        lower = 0;
}

void CVenkBoundWizard::FindOutliers(CBoundWizDataArray& variables, CBoundWizDataArray& outliers, double lowerDefault,
                                    double upperDefault)
{
    m_dOutliers = 0;
    // Kept for the DEFAULT row of the table, which WriteBoundTable writes later.
    m_dUpperThreshold = upperDefault;
    m_dLowerThreshold = lowerDefault;
    outliers.clear();
    for (auto& record : variables)
    {
        const double x = record->m_dActivity;
        // Being past a limit is not enough: the variable must also lack a bound on that side. An
        // activity equal to a limit is no outlier.
        const bool outlier = (x > upperDefault && record->m_dUpper == kBoundWizNone) ||
                             (x < lowerDefault && record->m_dLower == -kBoundWizNone);
        // Written for each record, so marks from an earlier run with other limits disappear.
        record->m_nOutlier = outlier ? 1 : 0;
        if (!outlier)
            continue;
        ++m_dOutliers;
        // The list owns separate copies, so a change to one of its entries does not reach the
        // variable it came from.
        auto copy = std::make_unique<CBoundWizData>(record->m_strName);
        copy->m_dActivity = x;
        copy->m_dLower = record->m_dLower;
        copy->m_dUpper = record->m_dUpper;
        copy->m_nPeriodId = record->m_nPeriodId;
        copy->m_nNodeId = record->m_nNodeId;
        copy->m_nOutlier = 1;
        double lower = 0, upper = 0;
        ProposeBounds(x, lowerDefault, upperDefault, lower, upper);
        // Both the record and its copy get the proposal, and the bound to be used starts out equal
        // to it.
        for (CBoundWizData* r : {record.get(), copy.get()})
        {
            r->m_dProposedLower = r->m_dUsedLower = lower;
            r->m_dProposedUpper = r->m_dUsedUpper = upper;
        }
        outliers.push_back(std::move(copy));
    }
}

CString CVenkBoundWizard::BuildBoundTablePath(const CString& folder, const CString& extension)
{
    return CString((std::filesystem::path(folder.str()) / ("!GOBounds." + extension.str())).string().c_str());
}

BOOL CVenkBoundWizard::WriteBoundTable(const CString& path, const CBoundWizDataArray& outliers, int solutionId,
                                       int caseId, const CString& databasePath, int alternateNumber)
{
    const std::string name = path.str();
    // The ending decides the format, in capitals or not: .xlsx makes a workbook, another ending a
    // plain file. The length test also keeps substr within the name.
    const bool workbook = name.size() > 5 && CString(name.substr(name.size() - 5).c_str()).CompareNoCase(".xlsx") == 0;
    WksWriter writer(workbook ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return FALSE;
    }
    const int columns[4] = {0, 1, 2, 3}, widths[4] = {12, 12, 12, 12};
    writer.WksWriterWriteHeader(columns, widths, 4);
    char when[128] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%c", std::localtime(&now));
    CString text;
    writer.WksWriterWriteText(0, 0, "* TABLE !GOBOUNDS", TRUE);
    text.Format("* EXPORTED FROM SOLUTION: %ld, CASE: %ld AT %s", static_cast<long>(solutionId),
                static_cast<long>(caseId), when);
    writer.WksWriterWriteText(1, 0, text, TRUE);
    text.Format("*   LOCATED IN %s", databasePath.GetString());
    writer.WksWriterWriteText(2, 0, text, TRUE);
    // The alternate solution's line takes row 3 and moves the rest down by one, so the variables
    // begin at row 8 without it and at row 9 with it.
    int r = 3;
    if (alternateNumber > 0)
    {
        text.Format("*   USING SOLUTION FILENAME: VENK_Solution.%03d", alternateNumber);
        writer.WksWriterWriteText(3, 0, text, TRUE);
        r = 4;
    }
    writer.WksWriterWriteText(r, 0, "* ", TRUE);
    writer.WksWriterWriteText(r + 1, 1, "TEXT", TRUE);
    writer.WksWriterWriteText(r + 1, 2, "MIN", FALSE);
    writer.WksWriterWriteText(r + 1, 3, "MAX", FALSE);
    writer.WksWriterWriteText(r + 2, 0, "* ", TRUE);
    writer.WksWriterWriteText(r + 3, 0, "DEFAULT", TRUE);
    writer.WksWriterWriteNumber(r + 3, 2, m_dLowerThreshold, -1);
    writer.WksWriterWriteNumber(r + 3, 3, m_dUpperThreshold, -1);
    writer.WksWriterWriteText(r + 4, 0, "* ", TRUE);
    int row = r + 5;
    for (const auto& outlier : outliers)
    {
        // An entry whose mark was taken off after FindOutliers is not exported. The row number
        // advances only for written entries, so no gaps appear.
        if (outlier->m_nOutlier != 1)
            continue;
        writer.WksWriterWriteText(row, 0, outlier->m_strName, TRUE);
        // A side without a bound leaves its cell empty instead of showing the large stand-for-none
        // number.
        if (outlier->m_dUsedLower != -kBoundWizNone)
            writer.WksWriterWriteNumber(row, 2, outlier->m_dUsedLower, 3);
        if (outlier->m_dUsedUpper != kBoundWizNone)
            writer.WksWriterWriteNumber(row, 3, outlier->m_dUsedUpper, 3);
        ++row;
    }
    // Closing comes before the error is asked for, so that a failure while finishing the file is
    // noticed too. The success message appears only after both tests.
    if (writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return FALSE;
    }
    const std::filesystem::path written(name);
    text.Format("The Bounds table %s was written to %s.", written.filename().string().c_str(),
                written.parent_path().string().c_str());
    ShowInformation(text, "Global Optimization Bound Wizard");
    return TRUE;
}
