/*
 * Compares cases side by side: each section switched on in an XML configuration becomes a table
 * with a row per item and a column per case, and each report switched on writes its tables as
 * HTML, text or a workbook. WriteCaseComparisonReports first settles which solution stands for
 * each case, BuildTable then runs a section's query case by case and merges the rows by key, and
 * the writers only format the finished tables. The order of the cases is the order of the columns
 * throughout, and a missing figure stays an empty optional so that it shows as blank and not as
 * zero.
 */
#include "reports/generator/CaseComparisonReport.h"

#include "reports/HtmlReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDataFile.h"
#include "reports/generator/ReportQueries.h"
#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "results/export/ReportViewTable.h"
#include "util/ModelFolderFiles.h"
#include "util/NumberFormat.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

namespace
{

// Applies to the HTML and text figures; the workbook cells carry their own precision.
constexpr unsigned kDecimals = 4;

// A comparison section: the run report section it reads, the fields that
// name an item, and the figure compared.
struct CComparisonSectionDef
{
    // Must equal the configuration's element name exactly, letter case included.
    const char* element;
    const char* title;
    const char* source; // a run report section; null: the case facts
    // Serves twice: as field names in the query's result and to find the headings among the source
    // section's columns. A name that matches no column there adds neither a key nor a heading.
    std::vector<const char*> keys;
    // May be null only where `source` is null, because BuildTable returns for such a section
    // before it uses this name.
    const char* value;
    // The rows compared: 0 every node's, 1 the global model's own, 2 its plants'.
    int nodes = 0;
};

// Several entries share a source and differ only in the figure or the node filter: Purchases, for
// instance, gives activities and costs, each for every node, for the global model and for its
// plants.
const std::vector<CComparisonSectionDef> kComparisonSections = {
    {"SOLUTION_STATUS", "Solution Status", nullptr, {}, nullptr},
    {"FEEDSTOCK_PURCHASES", "Feedstock Purchases", "Purchases", {"StreamReportTag", "StreamDescription"}, "Activity"},
    {"GLOBAL_PURCHASES", "Global Purchases", "Purchases", {"StreamReportTag", "StreamDescription"}, "Activity", 1},
    {"LOCAL_PURCHASES", "Local Purchases", "Purchases", {"StreamReportTag", "StreamDescription"}, "Activity", 2},
    {"GLOBAL_GROUP_PURCHASES",
     "Global Group Purchases",
     "Purchases",
     {"StreamReportTag", "StreamDescription"},
     "Activity",
     1},
    {"UTILITY_PURCHASES", "Utility Purchases", "UtilityPurchases", {"UtilityTag", "UtilityDescription"}, "Activity"},
    {"PRODUCT_SALES", "Product Sales", "Sales", {"StreamReportTag", "StreamDescription", "MarketTag"}, "Activity"},
    {"PRODUCT_SALES_G", "Product Sales", "Sales", {"StreamReportTag", "StreamDescription", "MarketTag"}, "Activity"},
    {"UTILITY_SALES", "Utility Sales", "UtilitySales", {"UtilityTag", "UtilityDescription"}, "Activity"},
    {"MATERIAL_TRANSFERS",
     "Material Transfers",
     "Transfers",
     {"StreamReportTag", "StreamDescription", "NodeFrom", "NodeTo", "ModeTag"},
     "Activity"},
    {"CAPACITY_UTILIZATION",
     "Capacity Utilization",
     "CapacityUtilization",
     {"CapacityTag", "CapacityDescription"},
     "Activity"},
    {"PLANT_CAPACITIES",
     "Plant Capacities",
     "CapacityUtilization",
     {"CapacityTag", "CapacityDescription"},
     "Activity",
     2},
    {"PROCESS_CAPACITY_LIMIT",
     "Process Capacity Limit (marginal values)",
     "CapacityUtilization",
     {"CapacityTag", "CapacityDescription"},
     "MarginalValue"},
    {"PLANT_PROCESS_LIMIT",
     "Plant Process Limit (marginal values)",
     "CapacityUtilization",
     {"CapacityTag", "CapacityDescription"},
     "MarginalValue",
     2},
    {"ECONOMIC_SUMMARY_ANALYSIS",
     "Economic Summary Analysis",
     "EconomicSummary",
     {"EconomicSummaryDescription"},
     "Activity"},
    {"COSTS__and__PRICES.FEEDSTOCK_PURCHASES",
     "Costs and Prices: Feedstock Purchases",
     "Purchases",
     {"StreamReportTag", "StreamDescription"},
     "Cost"},
    {"COSTS__and__PRICES.GLOBAL_PURCHASES",
     "Costs and Prices: Global Purchases",
     "Purchases",
     {"StreamReportTag", "StreamDescription"},
     "Cost",
     1},
    {"COSTS__and__PRICES.LOCAL_PURCHASES",
     "Costs and Prices: Local Purchases",
     "Purchases",
     {"StreamReportTag", "StreamDescription"},
     "Cost",
     2},
    {"COSTS__and__PRICES.UTILITY_PURCHASES",
     "Costs and Prices: Utility Purchases",
     "UtilityPurchases",
     {"UtilityTag", "UtilityDescription"},
     "Cost"},
    {"COSTS__and__PRICES.PRODUCT_SALES",
     "Costs and Prices: Product Sales",
     "Sales",
     {"StreamReportTag", "StreamDescription", "MarketTag"},
     "Price"},
    {"COSTS__and__PRICES.PRODUCT_SALES_G",
     "Costs and Prices: Product Sales",
     "Sales",
     {"StreamReportTag", "StreamDescription", "MarketTag"},
     "Price"},
    {"COSTS__and__PRICES.UTILITY_SALES",
     "Costs and Prices: Utility Sales",
     "UtilitySales",
     {"UtilityTag", "UtilityDescription"},
     "Price"},
    {"COSTS__and__PRICES.MATERIAL_TRANSFERS",
     "Costs and Prices: Material Transfers",
     "Transfers",
     {"StreamReportTag", "StreamDescription", "NodeFrom", "NodeTo", "ModeTag"},
     "Cost"},
    {"BLENDING_CAPACITY_SUMMARY",
     "Blending Capacity Summary",
     "Blends",
     {"BlendReportTag", "BlendDescription"},
     "VolActivity"},
    {"MATERIALS_OUT_OF_BALANCE",
     "Materials Out of Balance",
     "MaterialsOutOfBalance",
     {"StreamReportTag", "StreamDescription"},
     "Activity"},
    {"OPENING_INVENTORY", "Opening Inventory", "Inventories", {"StreamReportTag", "StreamDescription"}, "Opening"},
    {"CLOSING_INVENTORY", "Closing Inventory", "Inventories", {"StreamReportTag", "StreamDescription"}, "Closing"},
    {"TARGET_INVENTORY", "Target Inventory", "Inventories", {"StreamReportTag", "StreamDescription"}, "Target"},
};

const CComparisonSectionDef* FindComparisonSection(const CString& element)
{
    for (const CComparisonSectionDef& s : kComparisonSections)
        if (element == s.element)
            return &s;
    // The caller skips a section not found here, so an unknown element adds no table and is no
    // error.
    return nullptr;
}

// One compared section: a row per item (its key texts) with a figure per
// case (absent: the case has no such item).
struct CComparisonTable
{
    CString title;
    std::vector<CString> keyHeadings;
    std::vector<CString> caseHeadings;
    // Keys run parallel to keyHeadings and figures to caseHeadings. A row gets its full number of
    // figures, all empty, when it is added, so a case can be filled in by its index.
    std::vector<std::pair<std::vector<CString>, std::vector<std::optional<double>>>> rows;
    CString note; // shown instead of rows when there are none
    // Rows whose figures are ids (the solution), shown as whole numbers.
    std::vector<size_t> idRows;
    bool IsIdRow(size_t row) const { return std::find(idRows.begin(), idRows.end(), row) != idRows.end(); }
};

// Blanks at the end are dropped because the text becomes part of a row's key: "A" from one case
// and "A  " from another must meet in the same row. Null gives an empty text.
CString TrimmedText(const CDbValue& value)
{
    CString text = value.IsNull() ? CString() : value.AsText();
    text.TrimRight();
    return text;
}

// Builds a section's table in three steps: headings for the cases, key columns that suit all of
// them, then one pass over each case's rows that finds or adds the row of each key. A section
// without a source or without catalogue entry returns early with fixed rows or a note.
CComparisonTable BuildTable(CDbConnection& db, const CComparisonSectionDef& def,
                            const std::vector<CComparedCase>& cases)
{
    CComparisonTable table;
    table.title = def.title;
    for (const CComparedCase& c : cases)
    {
        CString heading;
        // Padded to six digits, so case 12 is headed "Case 000012"; a longer number is not cut.
        heading.Format("Case %06d", c.caseNumber);
        // A case that did not end Optimal holds no solution: its column says how it ended.
        const CString ended = QueryCaseEndingWord(db, c.solutionId, c.caseNumber);
        if (!ended.IsEmpty())
            heading += " (" + ended + ")";
        table.caseHeadings.push_back(heading);
    }
    const size_t n = cases.size();
    // The case facts have two fixed rows, so the rows are made up front and filled by index: 0 is
    // the objective, 1 the solution id.
    if (!def.source)
    {
        table.keyHeadings = {"Item"};
        table.rows.push_back({{CString("Objective function")}, std::vector<std::optional<double>>(n)});
        table.rows.push_back({{CString("Solution")}, std::vector<std::optional<double>>(n)});
        for (size_t i = 0; i < n; ++i)
        {
            const CDbValue objective =
                QueryResultsValue(db, "SELECT ObjectiveFunction FROM PrCase WHERE SolutionID = ? AND CaseID = ?",
                                  {CDbValue(cases[i].solutionId), CDbValue(cases[i].caseNumber)});
            // A null objective leaves the figure empty, which the reports show as a blank cell.
            if (!objective.IsNull())
                table.rows[0].second[i] = objective.AsDouble();
            // The id travels as a double, which holds whole numbers exactly up to 2^53; idRows
            // tells the writers to show it without decimals.
            table.rows[1].second[i] = static_cast<double>(cases[i].solutionId);
        }
        table.idRows = {1};
        return table;
    }
    // Both an empty source name and one the catalogue does not know lead to the note below; an
    // empty one is not looked up at all.
    const CReportSectionDef* source = def.source[0] ? FindReportSection(def.source) : nullptr;
    if (!source)
    {
        table.keyHeadings = {"Item"};
        table.note = "The results hold no figures for this section.";
        return table;
    }
    // An item of a global model is one plant's, of a periodic model one
    // period's: the plant and the period lead its key.
    struct CKey
    {
        const char* field;
        bool node;
    };
    std::vector<CKey> keys;
    // Sections whose query text begins with "Pr" get no plant or period in their keys, even when a
    // compared case is global or periodic.
    const bool split = CString(source->query).Left(2) != "Pr";
    std::vector<CSolutionLayout> layouts;
    bool global = false, periodic = false;
    for (const CComparedCase& c : cases)
    {
        layouts.push_back(QuerySolutionLayout(db, c.solutionId));
        // One global or one periodic case is enough to add the column for all cases, since rows
        // from different cases can only be matched when their keys have the same parts. The
        // layouts themselves stay per case, at the case's index, for the labels and the node
        // filter below.
        global = global || layouts.back().global;
        periodic = periodic || layouts.back().periodic;
    }
    if (global && split)
        keys.push_back({"ModelID", true}), table.keyHeadings.push_back("Plant");
    if (periodic && split)
        keys.push_back({"PeriodID", false}), table.keyHeadings.push_back("Period");
    // The outer loop runs over the definition's keys, so the columns stand in that order whatever
    // order the catalogue has. Heading and key are added together, which keeps keyHeadings and
    // every row's key the same length.
    for (const char* key : def.keys)
        for (const CReportColumnDef& column : source->columns)
            if (std::string_view(column.field) == key)
            {
                table.keyHeadings.push_back(column.heading);
                keys.push_back({key, column.kind == ReportColumnKind::node});
            }
    // Leads from a key to its index in table.rows. An index stays valid while the vector grows,
    // where a pointer would not. The rows keep the order in which items are first met: those of
    // the first case, then what each later case adds.
    std::map<std::vector<CString>, size_t> rowOf;
    // The table's query, prepared once and bound for each case.
    const CCaseQuery query = BuildCaseReportQuery(source->query, source->columns.front().field);
    // Without cases nothing is prepared; the null is never dereferenced because the loop below
    // then does not run.
    const std::unique_ptr<CDbStatement> statement =
        n > 0 ? db.Prepare(db.GetDialect().QuoteNamesOfQuery(query.sql)) : nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        auto rs =
            db.OpenRecordset(*statement, query.sql,
                             CaseReportValues(query, {CDbValue(cases[i].solutionId), CDbValue(cases[i].caseNumber)}));
        // Read anew for each case, as the labels belong to its own solution; the map stays empty
        // when no compared solution is periodic.
        const std::map<long long, CString> periods =
            periodic ? QueryPeriodLabels(db, cases[i].solutionId, cases[i].caseNumber) : std::map<long long, CString>();
        // Field positions are looked up once per recordset and not per row. A negative position
        // means that the result lacks the field, and the row loop then gives that key part an
        // empty text.
        std::vector<int> keyFields;
        for (const CKey& key : keys)
            keyFields.push_back(rs->GetFieldIndex(key.field));
        const int valueField = rs->GetFieldIndex(def.value);
        const int nodeField = rs->GetFieldIndex("ModelID");
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            // The count is 1 for a row of the global model and 0 for a plant's. With nodes 2 the
            // wanted count is 0, so a global row (1) is skipped and a plant's row (0) stays; with
            // nodes 1 it is the other way round. A result without ModelID is not filtered.
            if (def.nodes != 0 && nodeField >= 0 &&
                layouts[i].globalModels.count(rs->GetValue(nodeField).AsInt()) != (def.nodes == 1 ? 1u : 0u))
                continue;
            std::vector<CString> key;
            for (size_t k = 0; k < keys.size(); ++k)
            {
                const int f = keyFields[k];
                if (f < 0 || rs->GetValue(f).IsNull())
                    key.push_back(CString());
                else if (keys[k].node)
                    key.push_back(LabelOf(layouts[i].plants, rs->GetValue(f).AsInt(), "Node"));
                else if (std::string_view(keys[k].field) == "PeriodID")
                    key.push_back(LabelOf(periods, rs->GetValue(f).AsInt(), "Period"));
                else if (std::string_view(keys[k].field) == "MarketTag" && TrimmedText(rs->GetValue(f)) == ".")
                    key.push_back(CString()); // the dummy market of a model that plans no markets
                else
                    key.push_back(TrimmedText(rs->GetValue(f)));
            }
            // With four rows so far and three cases, a new key is given index 4 and a row of three
            // empty figures. For a known key emplace changes nothing and returns the entry with
            // its first index, so the figure lands in the existing row.
            auto [it, added] = rowOf.emplace(key, table.rows.size());
            if (added)
                table.rows.push_back({key, std::vector<std::optional<double>>(n)});
            // The figure is set and not added up: when a case returns a key twice, the later
            // figure that is not null stands. A null figure leaves the cell empty but the row
            // remains.
            if (valueField >= 0 && !rs->GetValue(valueField).IsNull())
                table.rows[it->second].second[i] = rs->GetValue(valueField).AsDouble();
        }
    }
    // Rows are added even when their figure is null, so this note appears only when no case
    // returned a row that passed the node filter.
    if (table.rows.empty())
        table.note = "No case has figures for this section.";
    return table;
}

// Figures for the text report. From 1e20 up in size a value counts as infinite: 1e20 gives "+inf",
// -3e20 gives "-inf", and 5 is formatted with four decimals.
CString FigureText(double value)
{
    if (value >= 1e20)
        return "+inf";
    if (value <= -1e20)
        return "-inf";
    return FormatNumberGrouped(value, kDecimals);
}

// Hands a table to the HTML table writer row by row. The position only moves forward, so a source
// serves one pass, and the table is held by reference and must outlive it.
class CTableSource : public CQuorAdoDataSrc
{
public:
    explicit CTableSource(const CComparisonTable& table) : m_table(table) {}
    int FetchRow(const CString&, CReportRowValues& values, CReportRowMarks&, CStringArray& texts,
                 CStringArray& classes) override
    {
        // The headings go out with the first row; on later calls the array is already filled and
        // must not grow again.
        if (texts.GetSize() == 0)
        {
            for (const CString& h : m_table.keyHeadings)
                texts.Add(EscapeReportHtml(h)), classes.Add("l");
            for (const CString& h : m_table.caseHeadings)
                texts.Add(h), classes.Add("r");
        }
        // m_next stays 0 for a table without rows, so without the flag every call would return the
        // note again and the end would never be reached.
        if (m_next == 0 && m_table.rows.empty() && !m_noteShown && !m_table.note.IsEmpty())
        {
            m_noteShown = true;
            values[0] = EscapeReportHtml(m_table.note);
            return REPORT_ROW_MESSAGE;
        }
        if (m_next >= m_table.rows.size())
            return REPORT_ROW_END;
        // Asked before the next line moves m_next on; afterwards it would test the following row.
        const bool ids = m_table.IsIdRow(m_next);
        const auto& [keys, figures] = m_table.rows[m_next++];
        size_t c = 0;
        for (const CString& k : keys)
            values[c++] = EscapeReportHtml(k);
        for (const std::optional<double>& f : figures)
        {
            // The key columns count towards the limit too. With very many cases the HTML table
            // therefore loses its last columns, while the text report and the workbook keep them.
            if (c >= static_cast<size_t>(kReportMaxColumns))
                break;
            // The type stored decides how the cell is shown: an int as a whole number, a double
            // with decimals. An absent figure is stored as monostate so that it cannot be taken
            // for a zero.
            if (f && ids)
                values[c++] = static_cast<int>(*f);
            else if (f)
                values[c++] = *f;
            else
                values[c++] = std::monostate();
        }
        return REPORT_ROW_DATA;
    }

private:
    const CComparisonTable& m_table;
    size_t m_next = 0;
    bool m_noteShown = false;
};

class CComparisonHtmlReport : public CHtmlReport
{
public:
    CComparisonHtmlReport(const CString& folder, const std::vector<CComparisonTable>& tables)
        : CHtmlReport(1762), m_folder(folder), m_tables(tables)
    {
        m_strTitle = "Case Comparison";
        SetAllDecimals(kDecimals);
    }
    CString GetOutputDirectory() override { return m_folder; }
    void WriteBody() override
    {
        Write("<table align=center border=0 width=\"100%\"><tr><td>" + GetTocAnchor());
        StartPageBudget();
        Write(GetPageBreak(CString(), false));
        UseLines(GetHeaderLineCount());
        for (const CComparisonTable& table : m_tables)
        {
            // Each table needs a new source, since a source cannot be rewound.
            CTableSource source(table);
            const CString title = EscapeReportHtml(table.title);
            WriteSourceTable(title, source, title, 1, 0, 0, false, true, true);
        }
    }

private:
    CString m_folder;
    // Not a copy: the caller's tables must live until the document is written.
    const std::vector<CComparisonTable>& m_tables;
};

// Lays the tables out in columns of fixed width. All cells are turned into text first, because a
// column's width is known only after its longest cell has been seen.
std::string ComparisonText(const std::vector<CComparisonTable>& tables)
{
    std::string out = "Case Comparison\r\n";
    for (const CComparisonTable& table : tables)
    {
        std::vector<std::vector<CString>> lines;
        std::vector<CString> heading = table.keyHeadings;
        heading.insert(heading.end(), table.caseHeadings.begin(), table.caseHeadings.end());
        lines.push_back(heading);
        for (size_t r = 0; r < table.rows.size(); ++r)
        {
            const auto& [keys, figures] = table.rows[r];
            std::vector<CString> line = keys;
            for (const std::optional<double>& f : figures)
            {
                CString id;
                if (f && table.IsIdRow(r))
                    id.Format("%lld", static_cast<long long>(*f));
                line.push_back(!f ? CString() : table.IsIdRow(r) ? id : FigureText(*f));
            }
            lines.push_back(line);
        }
        std::vector<int> widths(heading.size(), 0);
        for (const auto& line : lines)
            for (size_t i = 0; i < line.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], line[i].GetLength());
        out += "\r\n" + std::string(table.title.GetString()) + "\r\n";
        const size_t keyCount = table.keyHeadings.size();
        for (size_t l = 0; l < lines.size(); ++l)
        {
            std::string text;
            for (size_t i = 0; i < lines[l].size(); ++i)
            {
                const std::string cell = lines[l][i].GetString();
                // A width is at least the length of each cell in its column, so this subtraction
                // cannot wrap around.
                const std::string pad(static_cast<size_t>(widths[i]) - cell.size(), ' ');
                // Keys are padded on the right and figures on the left, so the figures line up at
                // their last digit. In a column of width 8, the key "Crude" is followed by three
                // blanks and the figure "12.5000" is preceded by one.
                text += (i < keyCount ? cell + pad : pad + cell) + "  ";
            }
            // Removes the column gap at the end and also the padding of cases that have no figure
            // there.
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out += text + "\r\n";
            if (l == 0)
            {
                // Widths 8 and 11 give eight dashes, two blanks and eleven dashes, in line with
                // the cells above and below.
                std::string rule;
                for (const int w : widths)
                    rule += std::string(static_cast<size_t>(w), '-') + "  ";
                while (!rule.empty() && rule.back() == ' ')
                    rule.pop_back();
                out += rule + "\r\n";
            }
        }
        if (table.rows.empty() && !table.note.IsEmpty())
            out += std::string(table.note.GetString()) + "\r\n";
    }
    return out;
}

// Puts all tables on one sheet, one below the other. `row` is the next free row and only grows, so
// the rows come out in ascending order.
CReportData ComparisonWorkbook(const std::vector<CComparisonTable>& tables, const CString& workbookPath)
{
    CReportData data;
    data.workbookPath = PathToUtf8(workbookPath);
    int32_t row = 0;
    const auto text = ReportTextCell;
    data.rows.push_back({row++, {text(0, "Case Comparison")}});
    for (const CComparisonTable& table : tables)
    {
        // Leaves an empty row before each table. The page title is row 0, so the first table has
        // its title in row 2, its heading in row 3 and its first item in row 4.
        ++row;
        data.rows.push_back({row++, {text(0, table.title)}});
        CReportDataRow heading{row++, {}};
        int32_t c = 0;
        for (const CString& h : table.keyHeadings)
            heading.cells.push_back(text(c++, h));
        for (const CString& h : table.caseHeadings)
            heading.cells.push_back(text(c++, h));
        data.columns = std::max(data.columns, c);
        data.rows.push_back(std::move(heading));
        for (size_t r = 0; r < table.rows.size(); ++r)
        {
            const auto& [keys, figures] = table.rows[r];
            CReportDataRow line{row++, {}};
            c = 0;
            for (const CString& k : keys)
                line.cells.push_back(text(c++, k));
            for (const std::optional<double>& f : figures)
            {
                // An absent figure gets no cell, but the column still moves on. With one key and
                // figures (none, 5), the 5 is stored in column 2, below the second case's heading.
                if (f)
                    line.cells.push_back(ReportNumberCell(c, *f, table.IsIdRow(r) ? 0 : -1));
                ++c;
            }
            data.rows.push_back(std::move(line));
        }
        if (table.rows.empty() && !table.note.IsEmpty())
            data.rows.push_back({row++, {text(0, table.note)}});
    }
    // Keeps the count at two or more even when no section was switched on and no heading has set
    // it.
    data.columns = std::max<int32_t>(data.columns, 2);
    return data;
}

} // namespace

// Reads what QueryCaseSolutionList writes, but is more lenient: "2:18;;7" gives case 2 with
// solution 18 and case 7 with solution 0. Empty entries are passed over, and a case number that
// does not begin with digits is read as 0.
std::vector<CComparedCase> ParseComparedCases(const CString& selectedCaseText)
{
    std::vector<CComparedCase> cases;
    int start = 0;
    while (start < selectedCaseText.GetLength())
    {
        int end = selectedCaseText.Find(';', start);
        // The last entry may lack its semicolon; it then runs to the end of the text.
        if (end < 0)
            end = selectedCaseText.GetLength();
        const CString entry = selectedCaseText.Mid(start, end - start);
        const int colon = entry.Find(':');
        if (!entry.IsEmpty())
        {
            CComparedCase c;
            c.caseNumber = std::atoi((colon < 0 ? entry : entry.Left(colon)).GetString());
            // Solution 0 stands for "not named"; WriteCaseComparisonReports replaces it by the
            // newest solution holding the case.
            c.solutionId = colon < 0 ? 0 : std::atoll(entry.Mid(colon + 1).GetString());
            cases.push_back(c);
        }
        start = end + 1;
    }
    return cases;
}

// The model is known by the last part of its folder's path, so "/data/models/North/" asks for
// "North". Separators at the end go first, otherwise that last part would be empty.
CString QueryCaseSolutionList(CDbConnection& db, const CString& modelFolder)
{
    CString folder = modelFolder;
    while (!folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    // Both searches give -1 when the path has no separator, and Mid(0) then takes the whole text
    // as the model's name.
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    const CString model = folder.Mid(slash + 1);
    CString sql = kCaseSolutionListQuery;
    // The query text numbers its parameter; here it becomes the marker to which the model's name
    // is bound as a value.
    sql.Replace("$1", "?");
    CString list;
    auto rs = OpenResultsQuery(db, sql, {CDbValue(model)});
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString entry;
        entry.Format("%lld:%lld;", rs->GetValue(0).AsInt(), rs->GetValue(1).AsInt());
        list += entry;
    }
    return list;
}

// A report that fails does not keep the others from being written: the loop goes on and the answer
// is FALSE at the end. `written` is extended report by report, so it can hold files even then.
BOOL WriteCaseComparisonReports(CDbConnection& db, const CString& configurationPath,
                                const std::vector<CComparedCase>& requested, const CString& folder,
                                IReportProgressSink& sink, std::vector<CString>& written, CString& error)
{
    CXmlDocument config;
    // A file that loads but has nothing below its root is refused as well, since the reports are
    // looked for under the root's first child.
    if (!config.LoadFileUtf8(PathToUtf8(configurationPath)) || config.GetRoot().FirstChild().IsNull())
    {
        error = "The case comparison configuration " + configurationPath +
                " cannot be read: " + config.GetLastError().Describe();
        return FALSE;
    }
    // Each case's own solution, or the latest that holds the case.
    std::vector<CComparedCase> cases;
    for (CComparedCase c : requested)
    {
        if (c.solutionId <= 0)
        {
            // For a case stored under solutions 18 and 21 this gives 21. MAX over no rows is null,
            // which becomes 0 and leaves the case out below.
            const CDbValue latest =
                QueryResultsValue(db, "SELECT MAX(SolutionID) FROM PrCase WHERE CaseID = ?", {CDbValue(c.caseNumber)});
            c.solutionId = latest.IsNull() ? 0 : latest.AsInt();
        }
        if (c.solutionId > 0)
            cases.push_back(c);
        else
        {
            CString text;
            // A missing case only costs its column and a line in the run log; the comparison fails
            // only when no case is left.
            text.Format("Case %d is not in the results database: it is left out of the comparison.", c.caseNumber);
            sink.NotifyReportProgress(REPORT_PROGRESS_LOG, text);
        }
    }
    if (cases.empty())
    {
        error = "None of the chosen cases is in the results database.";
        return FALSE;
    }

    bool failed = false;
    // The levels are root, its first child, groups, reports and sections; further children of the
    // root are not visited.
    for (CXmlElement group = config.GetRoot().FirstChild().FirstChild(); group; group = group.NextSibling())
        for (CXmlElement report = group.FirstChild(); report; report = report.NextSibling())
        {
            if (report.GetAttribute("ReportOn") != "1")
                continue;
            std::vector<CComparisonTable> tables;
            for (CXmlElement s = report.FirstChild(); s; s = s.NextSibling())
            {
                if (s.GetAttribute("ReportSectionOn") != "1")
                    continue;
                // The configuration's order of sections becomes the order of the tables. They are
                // built anew for each report, so two reports with the same section query it twice.
                if (const CComparisonSectionDef* def = FindComparisonSection(s.GetName()))
                    tables.push_back(BuildTable(db, *def, cases));
            }
            CString base = report.GetAttribute("Filename");
            base.Trim();
            CString name;
            // Drops control characters and those a Windows file name cannot hold: "Q1:
            // costs/margins" becomes "Q1 costsmargins". Without separators the file stays in
            // `folder`. The cast matters where char is signed, as accented letters would otherwise
            // be negative and be dropped.
            for (int i = 0; i < base.GetLength(); ++i)
                if (static_cast<unsigned char>(base[i]) >= 0x20 && CString("/\\:*?\"<>|").Find(base[i]) < 0)
                    name += base[i];
            // Names such as "." and ".." would pass the filter above, so whatever begins with a
            // dot gets the default name, as does a name with nothing left.
            if (name.IsEmpty() || name.Left(1) == ".")
                name = "CaseComparison";
            const CString kind = report.GetName();
            const CString path = JoinDirectoryAndFile(folder, name);
            std::string why;
            // The kind is searched for within the element's name, so a longer name containing it
            // also counts. A report of any other kind writes nothing and is not a failure.
            if (kind.Find("CCSimpleHtmlReport") >= 0)
            {
                sink.NotifyReportProgress(REPORT_PROGRESS_STATUS, "Writing report " + path + ".htm");
                CComparisonHtmlReport html(folder, tables);
                html.SetOutputPath(name + ".htm");
                if (!html.OpenOutput())
                {
                    failed = true;
                    continue;
                }
                html.WriteDocument(true);
                if (html.CommitFailed())
                {
                    failed = true;
                    continue;
                }
                // One HTML report consists of three files, listed only after the commit is known
                // to have succeeded.
                written.insert(written.end(), {path + ".htm", path + "_menu.htm", path + "_frame.html"});
            }
            else if (kind.Find("CCSimpleTextReport") >= 0)
            {
                sink.NotifyReportProgress(REPORT_PROGRESS_STATUS, "Writing report " + path + ".txt");
                if (!WriteOutputFileAtomically(PathToUtf8(path + ".txt"), ComparisonText(tables), why))
                {
                    error = "The report " + path + ".txt could not be written: " + CString(why.c_str());
                    failed = true;
                    continue;
                }
                written.push_back(path + ".txt");
            }
            else if (kind.Find("CCSimpleExcelReport") >= 0)
            {
                const CString workbook = path + ".xlsx";
                sink.NotifyReportProgress(REPORT_PROGRESS_STATUS, "Writing report " + workbook);
                const CString dataPath = path + ".qrd";
                CString dataError;
                // The workbook takes a detour: its cells go into a data file beside it, which
                // names the workbook to be made, and the sink does the conversion.
                if (!WriteReportDataFile(dataPath, ComparisonWorkbook(tables, workbook), dataError))
                {
                    error = "The data file " + dataPath + " could not be written: " + dataError;
                    failed = true;
                    continue;
                }
                // The sink must be done with the data file when this call returns, because the
                // next line deletes it.
                sink.NotifyReportProgress(REPORT_PROGRESS_DATA_FILE, dataPath);
                std::remove(PathToUtf8(dataPath).c_str());
                written.push_back(workbook);
            }
        }
    return failed ? FALSE : TRUE;
}
