/*
 * Turns range results into rows of two results tables and into a text listing. FinishRangeOutput
 * writes the listing first and then passes the rows to StoreRangeOutput, which appends them when
 * the session has a solution id and otherwise parks a copy in Pending. StorePendingRangeOutput
 * appends the parked rows later under the case they came from, which g_storedCase carries down to
 * AddIds. Both tables share four leading columns, so their own values start at index 4.
 */
#include "solvers/RangeTables.h"

#include "appcore/AppSession.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "solvers/SolutionListing.h"
#include "solvers/SolverSupport.h"
#include "formats/FixedFields.h"
#include "platform/lp/LpDriver.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{

// Gives every infinity the same stored value: 1e30 becomes 1e20, and -1e20 or anything lower
// becomes -1e20.
double Limit(double v)
{
    if (v >= 1e20)
        return 1e20;
    if (v <= -1e20)
        return -1e20;
    return v;
}

// AddIds fills the first four columns by position, so their order here must match its indexes 0 to
// 3. The doubles follow in the order given.
CResultsTable MakeTable(const char* name, const std::vector<const char*>& doubles)
{
    CResultsTable t;
    t.m_strName = name;
    t.m_columns.push_back({"SolutionID", ColumnType::Integer, 0});
    t.m_columns.push_back({"CaseID", ColumnType::Integer, 0});
    t.m_columns.push_back({"SequenceID", ColumnType::Integer, 0});
    t.m_columns.push_back({"Name", ColumnType::Text, 110});
    for (const char* d : doubles)
        t.m_columns.push_back({d, ColumnType::Double, 0});
    return t;
}

// The name as the results show it: the long tag when the model uses extended tags.
CString ShownName(const CString& name, bool row)
{
    CString trimmed = name;
    trimmed.TrimRight();
    const CModelSettingValues& s = CurrentModelSettings();
    if (s.m_UseExtendedTagsOn.GetValue() == 0)
        return trimmed;
    IExtendedTagLookup& tags = Services::Get().tags();
    const int type = s.m_ModelType.GetValue();
    return row ? tags.ExpandRowTag(type, trimmed) : tags.ExpandColumnTag(type, trimmed);
}

// The case the rows being stored belong to when it is not the current one
// (held rows stored later); -1 for the current case.
int g_storedCase = -1;

std::vector<CResultsValue>& AddIds(CResultsTable& t, int sequence, const CString& name)
{
    int caseNumber = 0;
    CString description;
    AppSession().CurrentCaseInfo(caseNumber, description);
    // Case 0 is a valid held case, meaning that none was current, so the test is for 0 or more and
    // -1 marks no override.
    if (g_storedCase >= 0)
        caseNumber = g_storedCase;
    std::vector<CResultsValue>& r = t.AddRow();
    r[0] = static_cast<long long>(AppSession().SolutionId());
    r[1] = static_cast<long long>(caseNumber);
    r[2] = static_cast<long long>(sequence);
    CString trimmed = name;
    trimmed.TrimRight();
    r[3] = trimmed;
    return r;
}

} // namespace

CString CurrentResultsDatabase(const CString& modelDirectory)
{
    return JoinPath(modelDirectory, CString(CurrentModelSettings().m_DatabaseOutputFile.GetValue()));
}

// The column names and the indexes 4 to 9 below go together; changing one without the other puts
// values under the wrong heading. Limits and ranges are capped, while the activity and dual are
// stored as they are.
BOOL StoreRangeRows(const CString& database, const std::vector<CRangeRow>& rows)
{
    CResultsTable t = MakeTable("PrRangeRHS", {"Activity", "LoRHS", "HiRHS", "Pi", "LoRange", "HiRange"});
    for (const CRangeRow& row : rows)
    {
        std::vector<CResultsValue>& r = AddIds(t, row.sequence, ShownName(row.name, true));
        r[4] = row.activity;
        r[5] = Limit(row.lower);
        r[6] = Limit(row.upper);
        r[7] = row.dual;
        r[8] = Limit(row.lowRange);
        r[9] = Limit(row.highRange);
    }
    return Services::Get().resultsDb().AppendRows(database, t);
}

// Works like StoreRangeRows with its own seven value columns at indexes 4 to 10. The cost limits
// are capped like the bounds.
BOOL StoreRangeColumns(const CString& database, const std::vector<CRangeColumn>& columns)
{
    CResultsTable t = MakeTable("PrRangeCost", {"Activity", "Cost", "LoBound", "HiBound", "DJ", "LoCost", "HiCost"});
    for (const CRangeColumn& col : columns)
    {
        std::vector<CResultsValue>& r = AddIds(t, col.sequence, ShownName(col.name, false));
        r[4] = col.activity;
        r[5] = col.cost;
        r[6] = Limit(col.lower);
        r[7] = Limit(col.upper);
        r[8] = col.dj;
        r[9] = Limit(col.lowCost);
        r[10] = Limit(col.highCost);
    }
    return Services::Get().resultsDb().AppendRows(database, t);
}

namespace
{

bool IsInfinite(double v)
{
    return v >= 1e20 || v <= -1e20;
}

// A limit as the listing shows it: its infinite text, else "% .4f".
std::string LimitText(double v, bool infinite, const char* infiniteText)
{
    if (infinite)
        return infiniteText;
    char buf[64];
    // The blank in the format keeps a place for the sign, so 12.5 prints as " 12.5000" and lines
    // up with negative values.
    std::snprintf(buf, sizeof buf, "% .4f", v);
    return buf;
}

// A cost limit: "% 11.2E" (lower) or "% 11.3E" (upper) beyond 10000.
std::string CostLimitText(double v, bool lower)
{
    if (IsInfinite(v))
        return lower ? "-INF" : "INF";
    char buf[64];
    // Larger costs switch to exponent form to fit the 11-character column: 10000 still prints as "
    // 10000.0000", while 25000 becomes 2.50E+04 as a lower and 2.500E+04 as an upper limit.
    if (std::fabs(v) > 10000)
        std::snprintf(buf, sizeof buf, lower ? "% 11.2E" : "% 11.3E", v);
    else
        std::snprintf(buf, sizeof buf, "% .4f", v);
    return buf;
}

} // namespace

// A null pointer leaves out that section, whereas an empty list still gets its heading. The limits
// are passed as text so that INF fits in the same fields; the precision in the formats cuts longer
// text to keep the columns aligned.
std::string FormatRangeReport(const char* dateText, const CString& version, const CString& modelDirectory,
                              const std::vector<CRangeRow>* rows, const std::vector<CRangeColumn>* columns)
{
    CSolutionListing out(dateText, version, modelDirectory, "Solution Range Report");
    if (rows != nullptr)
    {
        out.StartSection("INDEX ROW.NAME   ACTIVITY    LO.RHS     UP.RHS   PI.VALUE   LO.RANGE   UP.RANGE\n");
        for (const CRangeRow& r : *rows)
            out.Line("%5d %-8s%11.4f%10.10s%11.11s%11.4f%11.11s%11.11s\n", r.sequence, r.name.GetString(), r.activity,
                     LimitText(r.lower, IsInfinite(r.lower), "-INF").c_str(),
                     LimitText(r.upper, IsInfinite(r.upper), "INF").c_str(), r.dual,
                     LimitText(r.lowRange, IsInfinite(r.lowRange), "-INF").c_str(),
                     LimitText(r.highRange, IsInfinite(r.highRange), "INF").c_str());
    }
    if (columns != nullptr)
    {
        out.StartSection(
            "INDEX COL.NAME   ACTIVITY      COST     LO.BND     UP.BND         DJ    LO.COST    UP.COST\n");
        for (const CRangeColumn& c : *columns)
            out.Line("%5d %-8s%11.4f%10.4f%11.11s%11.11s%11.4f%11.11s%11.11s\n", c.sequence, c.name.GetString(),
                     c.activity, c.cost, LimitText(c.lower, IsInfinite(c.lower), "-INF").c_str(),
                     LimitText(c.upper, IsInfinite(c.upper), "INF").c_str(), c.dj,
                     CostLimitText(c.lowCost, true).c_str(), CostLimitText(c.highCost, false).c_str());
    }
    return std::move(out.Text());
}

CString RangeReportFileName(int caseNumber)
{
    CString name;
    // Case 7 gives RANGE007.lst and case 1234 gives RANGE1234.lst; three digits are a minimum.
    // Without a case the name has no number.
    if (caseNumber > 0)
        name.Format("RANGE%03d.lst", caseNumber);
    else
        name = "RANGE.lst";
    return name;
}

bool RangeListingWanted()
{
    const CModelSettingValues& s = CurrentModelSettings();
    return s.m_LstRangeReportOn.GetValue() != 0 && s.m_UseLstReportsOn.GetValue() != 0;
}

CString RangeListingName()
{
    int caseNumber = 0;
    CString description;
    AppSession().CurrentCaseInfo(caseNumber, description);
    return RangeReportFileName(caseNumber);
}

bool WriteRangeListing(const RangeOutput& out, const CString& modelDirectory, const CString& version)
{
    char date[32] = {};
    CLpDriver::setDateTime(date, 25);
    const std::string text = FormatRangeReport(date, version, modelDirectory, out.hasRows ? &out.rows : nullptr,
                                               out.hasColumns ? &out.columns : nullptr);
    CString error;
    return formats::WriteWholeFile(JoinPath(modelDirectory, RangeListingName()), text, error) != FALSE;
}

namespace
{
// The range output of a case solved before the run's solution was recorded:
// its rows would carry no solution and be lost.
struct PendingRangeOutput
{
    bool held = false;
    RangeOutput out;
    CString modelDirectory;
    int caseNumber = 0;
};

// There is a single slot, so holding a second output replaces the first.
PendingRangeOutput& Pending()
{
    static PendingRangeOutput pending;
    return pending;
}
} // namespace

void StoreRangeOutput(const RangeOutput& out, const CString& modelDirectory)
{
    if (AppSession().SolutionId() <= 0)
    {
        // The first case's closing solve comes before its results are
        // stored, which records the run's solution and writes the results
        // file anew: the rows wait until that is done.
        int caseNumber = 0;
        CString description;
        AppSession().CurrentCaseInfo(caseNumber, description);
        Pending() = {true, out, modelDirectory, caseNumber};
        return;
    }
    // Held rows go in first, so an earlier case stands before the current one in the tables.
    StorePendingRangeOutput();
    const CString database = CurrentResultsDatabase(modelDirectory);
    if (out.hasRows)
        StoreRangeRows(database, out.rows);
    if (out.hasColumns)
        StoreRangeColumns(database, out.columns);
}

bool FinishRangeOutput(const RangeOutput& out, bool listing, bool tables, const CString& modelDirectory,
                       const CString& version)
{
    // A listing that cannot be written ends the output before the tables are touched.
    if (listing && !WriteRangeListing(out, modelDirectory, version))
        return false;
    if (tables)
        StoreRangeOutput(out, modelDirectory);
    return true;
}

void StorePendingRangeOutput()
{
    PendingRangeOutput& pending = Pending();
    if (!pending.held)
        return;
    // Without a recorded solution the rows stay held for a later call.
    if (AppSession().SolutionId() <= 0)
        return;
    // The slot is emptied before storing because StoreRangeOutput calls back into this function.
    // The inner call then finds nothing held and returns; with the slot still full the two would
    // call each other without end.
    const PendingRangeOutput taken = std::move(pending);
    pending = PendingRangeOutput();
    // Set only around this call, so the held rows carry their own case number and rows stored
    // afterwards get the current one again.
    g_storedCase = taken.caseNumber;
    StoreRangeOutput(taken.out, taken.modelDirectory);
    g_storedCase = -1;
}

// Discards the held rows without storing them.
void DropPendingRangeOutput()
{
    Pending() = PendingRangeOutput();
}
