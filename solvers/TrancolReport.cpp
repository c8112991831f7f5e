/*
 * Builds the TRANCOL report once in memory and then writes it to the outputs that the model
 * settings ask for. WriteTrancolOutputs drives the work: ComputeTrancolReport runs a
 * TrancolBuilder, which fills the listing text and the table of rows and headings side by side,
 * and the writers afterwards only read that result. The basis header has to be read before
 * anything else, since it tells which variable stands at each tableau position. The value 1e30
 * stands for "no value" from the builder to the writers. The installed tables export is the state
 * shared between calls.
 */
#include "solvers/TrancolReport.h"

#include "appcore/AppSession.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/LpDriver.h"
#include "platform/lp/LpSolver.h"
#include "platform/os/Path.h"
#include "solvers/LPCol.h"
#include "solvers/SolutionListing.h"
#include "solvers/SolverSupport.h"
#include "tables/excel/WksWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{

// Writers compare with this value exactly, so it must be stored as it is and not be computed with.
constexpr double kNone = 1e30;
// Non-basic variables per listing section. A full line takes 10 characters for the name, 11 for
// the cost and 9 times 11 for the values, 120 in all.
constexpr int kBatchSize = 9;
// Both workbook limits leave out the heading row and the name column, so a full sheet has 255
// columns and 16001 rows.
constexpr int kWorkbookHeadings = 254;
constexpr int kWorkbookRows = 16000;

// A static inside a function is made on first use, so an exporter can be installed at any time
// during start-up. Until then it is empty, and WriteTrancolOutputs tests for that.
TrancolTablesExport& TablesExport()
{
    static TrancolTablesExport exporter;
    return exporter;
}

// printf into a std::string (the listing's cells are short).
std::string Cell(const char* format, const char* text)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, format, text);
    return buf;
}

// A number as the listing shows it.
std::string NumberText(double v)
{
    char buf[64];
    // Both formats fill 11 characters, which keeps the columns in line: 10000 prints as 10000.0000
    // after one blank, 12345.6 as 1.23E+04 after three.
    std::snprintf(buf, sizeof buf, std::fabs(v) > 10000 ? "% 11.2E" : "% 11.4f", v);
    return buf;
}

// Holds the masks split from one setting text. With a count of 0, Match accepts no name, so an
// empty choice selects nothing.
struct Masks
{
    char list[10][10] = {};
    int count = 0;
    explicit Masks(const CString& text) { count = CLpDriver::stuffList(list, text); }
    bool Match(const CString& name) const
    {
        for (int i = 0; i < count; ++i)
            if (CLpDriver::matchMask(list[i], name))
                return true;
        return false;
    }
};

// Makes one report and is used for a single Run. Variables are handled as scan positions: below
// m_nCols a column, from there on the slack of row position - m_nCols.
class TrancolBuilder
{
public:
    TrancolBuilder(const CTrancolProblem& p, const CTrancolListingHeader& h, CTrancolReport& report)
        : m_p(p), m_report(report), m_listing(h.date, h.version, h.modelDirectory, "Solution TRANCOL Report"),
          m_nCols(static_cast<int>(p.colNames.size()))
    {
    }

    bool Run(const CString& columnMasks, const CString& rowMasks)
    {
        // Has to come first: m_header is what ChooseListedPositions and WriteBatch read. Without a
        // basis the report is left with no rows.
        if (!m_p.solver->BasisHeader(m_header))
            return false;
        ChooseListedPositions(Masks(rowMasks));
        const Masks masks(columnMasks);
        // Shared by all masks, so a variable that matches the first and the third mask is written
        // under the first and passed over later.
        std::vector<bool> taken(m_nCols + m_p.rowNames.size(), false);
        for (int m = 0; m < masks.count; ++m)
        {
            // Starts again for each mask but not for each batch, so a batch goes on where the last
            // one stopped. With 20 matches the batches hold 9, 9 and 2, and the next, empty one
            // ends the mask.
            size_t position = 0;
            for (;;)
            {
                std::vector<int> batch;
                for (; position < taken.size() && batch.size() < kBatchSize; ++position)
                    if (!taken[position] && !IsBasic(static_cast<int>(position)) &&
                        CLpDriver::matchMask(masks.list[m], Name(static_cast<int>(position))))
                    {
                        taken[position] = true;
                        batch.push_back(static_cast<int>(position));
                    }
                if (batch.empty())
                    break;
                WriteBatch(batch);
            }
        }
        // The text is moved out of the listing, so nothing may be written to it after this point.
        m_report.listing = std::move(m_listing.Text());
        return true;
    }

private:
    const CString& Name(int position) const
    {
        return position < m_nCols ? m_p.colNames[position] : m_p.rowNames[position - m_nCols];
    }
    bool IsBasic(int position) const
    {
        const lp::BasisStatus s = position < m_nCols ? m_p.colStatus[position] : m_p.rowStatus[position - m_nCols];
        return s == lp::BasisStatus::Basic;
    }
    // The variable at a basis position as a position of the report's scan.
    int Variable(int header) const { return header >= 0 ? header : m_nCols + (-header - 1); }

    // Keeps the basis positions, not the variables, because the same position later indexes the
    // tableau columns. The header codes a slack as a negative number: with 5 columns, -2 is the
    // slack of row 1 and becomes scan position 6.
    void ChooseListedPositions(const Masks& rowMasks)
    {
        for (size_t k = 0; k < m_header.size(); ++k)
            if (rowMasks.Match(Name(Variable(m_header[k]))))
                m_listed.push_back(static_cast<int>(k));
    }

    // The report row of a name, found through an index: a report of every
    // basic variable has as many rows as the matrix.
    CTrancolRow& Row(const CString& name, double cost)
    {
        // A new name is entered with the index its row is about to get; a known name leaves the
        // map alone and its cost argument is ignored. The returned reference holds until the next
        // new row, since adding one can move the vector's contents.
        const auto [at, added] = m_rowIndex.try_emplace(name.str(), m_report.rows.size());
        if (added)
            m_report.rows.push_back({name, {cost}});
        return m_report.rows[at->second];
    }

    void AddHeading(const CString& name)
    {
        // Each batch asks for "COST" again; the search keeps it as a single first heading.
        for (const CString& h : m_report.headings)
            if (h == name)
                return;
        m_report.headings.push_back(name);
    }

    void WriteBatch(const std::vector<int>& batch)
    {
        // The tableau columns of the batch; an empty one was not computed.
        std::vector<std::vector<double>> columns(batch.size());
        for (size_t b = 0; b < batch.size(); ++b)
        {
            const int v = batch[b];
            // A slack's column is a unit vector, so its tableau column is simply the matching
            // column of the basis inverse, and no product with a matrix column is needed.
            const bool ok = v < m_nCols ? m_p.solver->TableauColumn(v, columns[b])
                                        : m_p.solver->InverseColumn(v - m_nCols, columns[b]);
            // An empty vector is the mark for "not computed" that the code below tests, so
            // whatever a failed call left behind is dropped.
            if (!ok)
                columns[b].clear();
        }
        // Nine blanks and a 12-character cell make 21 characters, the width of the name and cost
        // cells in the lines below.
        std::string heading = "         ";
        heading += Cell("%12s", "COST");
        for (int v : batch)
            heading += Cell("%11s", Name(v).GetString());
        heading += "\n";
        m_listing.StartSection(heading);

        bool firstHeader = true;
        for (int k : m_listed)
        {
            if (m_listing.PageFull())
            {
                m_listing.Header();
                // The reduced costs follow the first page header of a batch; when the batch runs
                // over to further pages, only the header is repeated.
                if (firstHeader)
                {
                    firstHeader = false;
                    WriteReducedCosts(batch, columns);
                }
            }
            const int v = Variable(m_header[k]);
            const bool slack = v >= m_nCols;
            // Costs exist per column, so a slack must not be looked up in that array. It gets 1e30
            // in the report and a blank cell in the listing.
            const double cost = slack ? kNone : m_p.cost[v];
            std::string line = Cell("%-9s ", Name(v).GetString());
            line += slack ? Cell("%11s", "") : NumberText(cost);
            // The first batch creates the row with its cost as value 0; later batches find it by
            // name and append their values behind it.
            CTrancolRow& row = Row(Name(v), cost);
            for (const std::vector<double>& c : columns)
            {
                row.values.push_back(c.empty() ? kNone : c[k]);
                if (!c.empty())
                    line += NumberText(c[k]);
            }
            m_listing.Line("%s\n", line.c_str());
        }
    }

    void WriteReducedCosts(const std::vector<int>& batch, const std::vector<std::vector<double>>& columns)
    {
        AddHeading("COST");
        for (int v : batch)
            AddHeading(Name(v));
        std::string line = Cell("%-9s ", "DJ") + Cell("%11s", "");
        // The row is made once with 1e30 as its cost value, and each batch appends one entry per
        // variable, in the order of the headings.
        CTrancolRow& dj = Row("DJ", kNone);
        for (size_t b = 0; b < batch.size(); ++b)
        {
            const int v = batch[b];
            const double value = v < m_nCols ? m_p.reducedCost[v] : m_p.slackDj[v - m_nCols];
            // A variable without a tableau column gets no reduced cost either, so its whole column
            // in the report is without values.
            dj.values.push_back(columns[b].empty() ? kNone : value);
            if (!columns[b].empty())
                line += NumberText(value);
        }
        m_listing.Line("%s\n", line.c_str());
    }

    const CTrancolProblem& m_p;
    CTrancolReport& m_report;
    CSolutionListing m_listing;
    const int m_nCols;
    // Per basis position the variable standing there: a column index, or a negative code for a
    // slack.
    std::vector<int> m_header;
    std::vector<int> m_listed;
    // Holds row indexes and not pointers, because the row vector moves its contents as it grows.
    std::unordered_map<std::string, std::size_t> m_rowIndex;
};

int CurrentCaseNumber()
{
    // Preset to 0, the value for which TrancolFileName leaves the number out.
    int caseNumber = 0;
    CString description;
    AppSession().CurrentCaseInfo(caseNumber, description);
    return caseNumber;
}

} // namespace

BOOL ComputeTrancolReport(const CTrancolProblem& problem, const CString& columnMasks, const CString& rowMasks,
                          const CTrancolListingHeader& header, CTrancolReport& report)
{
    // Emptied first, so a report object used before carries nothing over, even when the call
    // returns FALSE.
    report = CTrancolReport();
    if (problem.solver == nullptr)
        return FALSE;
    TrancolBuilder builder(problem, header, report);
    return builder.Run(columnMasks, rowMasks) ? TRUE : FALSE;
}

CString TrancolFileName(int caseNumber, const char* extension)
{
    CString name;
    // Case 7 gives TRANCOL007.lst and case 0 gives TRANCOL.lst; three digits are a minimum, so
    // case 1234 keeps all four.
    if (caseNumber > 0)
        name.Format("TRANCOL%03d%s", caseNumber, extension);
    else
        name.Format("TRANCOL%s", extension);
    return name;
}

BOOL WriteTrancolWorkbook(const CTrancolReport& report, const CString& path, bool xlsx, CString& error)
{
    // An empty report counts as success and no file is created.
    if (report.rows.empty())
        return TRUE;
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    const int headings = std::min(static_cast<int>(report.headings.size()), kWorkbookHeadings);
    std::vector<int> columns, widths;
    // Runs one past the headings because column 0 holds the row names: 3 headings need 4 columns.
    for (int c = 0; c <= headings; ++c)
    {
        columns.push_back(c);
        widths.push_back(c == 0 ? 10 : 11);
    }
    writer.WksWriterWriteHeader(columns.data(), widths.data(), static_cast<int>(columns.size()));
    writer.WksWriterWriteText(0, 0, "ROWNAMES", TRUE);
    for (int h = 0; h < headings; ++h)
        writer.WksWriterWriteText(0, h + 1, report.headings[h], FALSE);
    // Rows beyond the limit are left out without an error.
    const int rows = std::min(static_cast<int>(report.rows.size()), kWorkbookRows);
    for (int r = 0; r < rows; ++r)
    {
        const CTrancolRow& row = report.rows[r];
        writer.WksWriterWriteText(r + 1, 0, row.name, TRUE);
        // Value v belongs to heading v, and both go to sheet column v + 1, so they are cut at the
        // same number of headings.
        const int values = std::min(static_cast<int>(row.values.size()), headings);
        for (int v = 0; v < values; ++v)
            if (row.values[v] != kNone)
                writer.WksWriterWriteNumber(r + 1, v + 1, row.values[v], -1);
    }
    // Closed before the error test, so that an error raised while closing is also caught.
    writer.WksWriterClose();
    if (writer.GetError() != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    return TRUE;
}

BOOL WriteQrTrancolTable(const CTrancolReport& report, const CString& runId, int caseNumber, const CString& modelName)
{
    if (report.rows.empty())
        return TRUE;
    IResultTableWriter& w = GetResultTableWriter();
    const ResultTableHandle t = w.OpenTable("QRTRNCOL", modelName);
    if (t == 0)
        return FALSE;
    using K = ResultFieldKind;
    // The calls are chained with &&, so the first field that cannot be defined ends the
    // definition.
    if (!(w.DefineField(t, "RUNID", K::Text, 4, TRUE) && w.DefineField(t, "CASE", K::ShortInteger, 0, TRUE) &&
          w.DefineField(t, "BAS_VAR", K::Text, 9, TRUE) && w.DefineField(t, "OBJ_COEFF", K::Double, 0, TRUE) &&
          w.DefineField(t, "NONBAS_VAR", K::Text, 9, TRUE) && w.DefineField(t, "COEFF", K::Double, 0, TRUE) &&
          w.EndDefineFields(t, TRUE)))
        return FALSE;
    // Starts at 1 because heading 0 is "COST", which goes into OBJ_COEFF of each record instead.
    // With 4 headings and 6 rows this makes 18 records, the "DJ" row included.
    for (size_t h = 1; h < report.headings.size(); ++h)
        for (const CTrancolRow& row : report.rows)
        {
            const double cost = row.values.empty() ? kNone : row.values[0];
            const double value = h < row.values.size() ? row.values[h] : kNone;
            // Fields without a value are not set. A failure returns at once, and records already
            // added are not taken back here.
            if (!w.AddNewRecord(t) || !w.SetText(t, "RUNID", runId) || !w.SetShortInteger(t, "CASE", caseNumber) ||
                !w.SetText(t, "BAS_VAR", row.name) || (cost != kNone && !w.SetDouble(t, "OBJ_COEFF", cost)) ||
                !w.SetText(t, "NONBAS_VAR", report.headings[h]) ||
                (value != kNone && !w.SetDouble(t, "COEFF", value)) || !w.UpdateRecord(t))
                return FALSE;
        }
    return TRUE;
}

void SetTrancolTablesExport(TrancolTablesExport exporter)
{
    // Replaces an exporter set earlier; an empty one switches the results tables off.
    TablesExport() = std::move(exporter);
}

CTrancolOutputs TrancolOutputsWanted()
{
    const CModelSettingValues& s = CurrentModelSettings();
    CTrancolOutputs o;
    // Extended tags rule out the listing, and with it the workbook and QRTRNCOL, which are written
    // in its branch. With extended tags and TRNCLXLS both on, the results tables are still wanted
    // but no workbook is made.
    o.listing = s.m_LstTranColReportOn.GetValue() != 0 && s.m_UseLstReportsOn.GetValue() != 0 &&
                s.m_UseExtendedTagsOn.GetValue() == 0;
    o.tables = s.m_TranColReportOn.GetValue() != 0 || s.m_TRNCLXLS.GetValue() != 0;
    return o;
}

void WriteTrancolOutputs(const CTrancolProblem& problem, const CString& columnMasks, const CString& rowMasks,
                         const CTrancolListingHeader& header, const std::function<void(const CString&)>& warn,
                         CString& listingFailed)
{
    const CTrancolOutputs wanted = TrancolOutputsWanted();
    if (!wanted.listing && !wanted.tables)
        return;
    Services::Get().status().SetStatusText("Creating TRANCOL Report...");
    CTrancolReport report;
    if (!ComputeTrancolReport(problem, columnMasks, rowMasks, header, report))
    {
        warn("The TRANCOL report was not made: the solver has no basis to report on");
        return;
    }
    const CModelSettingValues& s = CurrentModelSettings();
    const int caseNumber = CurrentCaseNumber();
    if (wanted.listing)
    {
        const CString path = JoinPath(header.modelDirectory, TrancolFileName(caseNumber, ".lst"));
        CString error;
        // Without the listing nothing further is tried: the return also skips the workbook,
        // QRTRNCOL and the results tables.
        if (!formats::WriteWholeFile(path, report.listing, error))
        {
            listingFailed = path;
            return;
        }
        if (s.m_TRNCLXLS.GetValue() != 0)
        {
            const CQuorModelFile* open = AppSession().Model();
            // With no model open the workbook falls back to the .xls form.
            const bool xlsx = open && open->GetWorkbookExtension() == "Xlsx";
            const CString book = JoinPath(header.modelDirectory, TrancolFileName(caseNumber, xlsx ? ".xlsx" : ".xls"));
            if (!WriteTrancolWorkbook(report, book, xlsx, error))
                warn("The TRANCOL workbook \"" + book + "\" was not written: " + error);
        }
        if (AppSession().ResultsDatabaseOn() && s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
        {
            const CQuorModelFile* open = AppSession().Model();
            const CString model = open ? open->m_strModelName : CString();
            // The run id is cut to 4 characters, the width the RUNID field is defined with.
            if (!WriteQrTrancolTable(report, AppSession().RunIdText().Left(4), caseNumber, model))
                warn("The table QRTRNCOL was not written whole to the results database");
        }
    }
    if (wanted.tables && AppSession().ResultsDatabaseOn() && TablesExport())
    {
        const CLPColIndex* index = nullptr;
        if (s.m_UseExtendedTagsOn.GetValue() != 0)
        {
            // The column name index is shared, so it is filled and sorted when still empty and
            // otherwise used as it stands.
            CLPColIndex& names = ColumnNameIndex();
            if (names.IsEmpty())
            {
                Services::Get().status().SetStatusText("Sorting LP Columns...");
                names.Fill(problem.colNames);
            }
            index = &names;
        }
        if (!TablesExport()(report, index))
            warn("The TRANCOL tables were not written whole to the results database");
    }
}
