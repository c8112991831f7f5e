#include "reports/generator/RunReportGenerator.h"

#include "reports/ComError.h"
#include "reports/HtmlReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDataFile.h"
#include "reports/ReportEventSink.h"
#include "reports/generator/CaseComparisonReport.h"
#include "reports/generator/KeptReportQueries.h"
#include "reports/generator/ReportQueries.h"
#include "reports/ReportText.h"
#include "reports/ReportWorker.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "platform/os/MessagePath.h"
#include "platform/afx/Codepage.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "results/export/ResultsServices.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbRowBlock.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/SmallBlocks.h"
#include "platform/xml/XmlDocument.h"
#include "util/ModelFolderFiles.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <map>

namespace
{

constexpr unsigned kReportDecimals = 4;
constexpr int kDefaultTextLinesPerPage = 66;
// The pages a report connection keeps (KiB): a case's sections are read
// once each, in key order, so kept pages are seldom read again, and a run's
// report connections (up to four on a large case) read beside the writer
// and the next case's collection.
constexpr int kReportCacheKiB = 256;
constexpr int kDefaultHtmlLinesPerPage = 52;
constexpr int kTextPageHeaderLines = 4;

CString TakeError(CDbException* e)
{
    CString text = e->m_strError;
    e->Delete();
    return text;
}

// Bounds the page cache of a report connection to a results file.
void BoundReportCache(CDbConnection& db)
{
    if (db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
        return;
    CString pragma;
    pragma.Format("PRAGMA cache_size = -%d", kReportCacheKiB);
    db.Execute(pragma);
}

// Adds a report's failure to the failures told so far, one a line.
void AddFailure(CString& failures, const CString& why)
{
    if (why.IsEmpty())
        return;
    failures = failures.IsEmpty() ? why : failures + "\n" + why;
}

// A file base name from a setting: characters that would leave the folder or
// that file names cannot hold are dropped ("#" marks the case number's place
// in the setting and goes too).
CString SafeBaseName(const CString& name, const char* fallback)
{
    CString out;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const char c = name[i];
        if (static_cast<unsigned char>(c) < 0x20 || CString("#/\\:*?\"<>|").Find(c) >= 0)
            continue;
        out += c;
    }
    out.Trim();
    while (out.Left(1) == ".")
        out = out.Mid(1);
    return out.IsEmpty() ? CString(fallback) : out;
}

// The report selection's flag rules: only the first attribute counts; its
// name is compared without case, its value must be "1".
bool FirstAttributeOn(const CXmlElement& element, const char* name, bool onWithoutAttributes)
{
    const auto attributes = element.GetAttributes();
    if (attributes.empty())
        return onWithoutAttributes;
    return attributes.front().first.CompareNoCase(name) == 0 && attributes.front().second == "1";
}

// The cell of a column no field of a section's rows fills.
const CDbValue kNoValue;

// A model that plans no markets sells to the dummy market "."; its market
// cells stay empty rather than showing the placeholder.
bool IsMarketColumn(const CReportColumnDef& column)
{
    return std::strcmp(column.field, "MarketTag") == 0;
}

bool IsDummyMarket(const CDbValue& value)
{
    if (value.IsNull())
        return false;
    CString text = value.AsText();
    text.Trim();
    return text == ".";
}

// One table of a report: a section's rows of a case, or those of one plant
// or one period of them, or the periods of a plant side by side (made here).
class CSectionRows
{
public:
    const CReportSectionDef* def = nullptr;
    CString title;
    std::vector<CString> headings;
    std::vector<ReportColumnKind> kinds;
    // The section's rows of the case, shared by its tables (and by the
    // reports of the case written side by side: read by position only).
    const CDbRowBlock* rows = nullptr;
    std::vector<int> fields;  // the field of each column (-1: none)
    std::vector<char> market; // the column shows a market
    std::vector<long> picked; // the rows of this table; every row when `all`
    bool all = true;
    std::vector<std::vector<CDbValue>> built; // the rows of a table made here
    bool isBuilt = false;
    // The HTML rows of this table as the first report that showed it wrote
    // them, shared by its copies for the case's other reports (none: each
    // writes its own).
    std::shared_ptr<CHtmlKeptRows> keptRows;

    size_t Count() const
    {
        if (isBuilt)
            return built.size();
        return all ? static_cast<size_t>(rows->GetRecordCount()) : picked.size();
    }
    void Seek(size_t row) { m_row = row; }
    // A cell of the current row; valid until the same column's next cell.
    const CDbValue& Cell(size_t column) const
    {
        if (isBuilt)
            return built[m_row][column];
        if (fields[column] < 0)
            return kNoValue;
        if (m_cells.size() < fields.size())
            m_cells.resize(fields.size());
        const CDbValue& value =
            rows->GetValueAt(all ? static_cast<long>(m_row) : picked[m_row], fields[column], m_cells[column]);
        return column < market.size() && market[column] && IsDummyMarket(value) ? kNoValue : value;
    }
    // A cell of the current row read in place from the section's rows;
    // false for a cell Cell makes (a table made here, a market, no field).
    bool Peek(size_t column, CDbRowBlock::CCell& cell) const
    {
        if (isBuilt || fields[column] < 0 || (column < market.size() && market[column]))
            return false;
        cell = rows->CellAt(all ? static_cast<long>(m_row) : picked[m_row], fields[column]);
        return true;
    }

private:
    size_t m_row = 0;
    // The numbers of the current row, made from the packed rows per column.
    mutable std::vector<CDbValue> m_cells;
};

struct CCaseFacts
{
    int caseNumber = 0;
    CString description;
    double objective = 0;
    bool periodic = false;                // the model plans periods
    bool global = false;                  // the model plans plants
    std::map<long long, CString> plants;  // plant or depot labels by node number
    std::map<long long, CString> periods; // period labels by period number
    std::map<CString, CDbValue> settings; // keyword (upper case) to value
    // How the case ended: its status code (1 optimal, 0 when the results do
    // not say) and, when it did not end Optimal, the run log's lines on it.
    int status = 0;
    std::vector<CString> ending;
    bool NotOptimal() const { return status != 0 && status != 1; }
    CString Setting(const char* keyword) const
    {
        const auto it = settings.find(CString(keyword).MakeUpper());
        return it == settings.end() ? CString() : it->second.AsText();
    }
    int IntSetting(const char* keyword, int fallback) const
    {
        const auto it = settings.find(CString(keyword).MakeUpper());
        return it == settings.end() || it->second.IsNull() ? fallback : static_cast<int>(it->second.AsInt());
    }
};

CString NumberText(double value)
{
    if (value >= 1e20)
        return "+inf";
    if (value <= -1e20)
        return "-inf";
    return FormatNumberGrouped(value, kReportDecimals);
}

CString CellText(const CDbValue& value, ReportColumnKind kind)
{
    if (value.IsNull())
        return CString();
    if (kind == ReportColumnKind::number)
        return NumberText(value.AsDouble());
    if (kind == ReportColumnKind::integer)
    {
        CString text;
        text.Format("%lld", value.AsInt());
        return text;
    }
    CString text = value.AsText();
    text.TrimRight();
    return text;
}

// A field of a row as a whole number or a figure, as the value's AsInt and
// AsDouble give it; a number is read in place.
long long IntAt(const CDbRowBlock& rs, long row, int field)
{
    const CDbRowBlock::CCell cell = rs.CellAt(row, field);
    if (cell.kind == CDbValue::kindInt || cell.kind == CDbValue::kindBool)
        return cell.integer;
    return cell.kind == CDbValue::kindNull ? 0 : rs.ValueAt(row, field).AsInt();
}

double DoubleAt(const CDbRowBlock& rs, long row, int field)
{
    const CDbRowBlock::CCell cell = rs.CellAt(row, field);
    if (cell.kind == CDbValue::kindDouble || cell.kind == CDbValue::kindDate)
        return cell.number;
    if (cell.kind == CDbValue::kindInt || cell.kind == CDbValue::kindBool)
        return static_cast<double>(cell.integer);
    return cell.kind == CDbValue::kindNull ? 0.0 : rs.ValueAt(row, field).AsDouble();
}

// The columns SectionTables reads of a section's rows: the section's own,
// and the plant, the period and the economic summary's type and figure that
// split or pick them.
std::vector<CString> SectionColumns(const CReportSectionDef* def)
{
    std::vector<CString> columns;
    for (const CReportColumnDef& c : def->columns)
        columns.emplace_back(c.field);
    for (const char* more : {"ModelID", "PeriodID", "EconomicSummaryTypeID", "Activity"})
        columns.emplace_back(more);
    return columns;
}

// The table of all a section's rows of a case, its columns found in the rows:
// what each of the section's tables starts from, made once for the case's
// reports.
CSectionRows WholeSection(const CReportSectionDef* def, const CDbRowBlock& rs)
{
    CSectionRows whole;
    whole.def = def;
    whole.title = def->title;
    whole.rows = &rs;
    for (const CReportColumnDef& c : def->columns)
    {
        whole.headings.push_back(c.heading);
        whole.kinds.push_back(c.kind);
        whole.fields.push_back(rs.GetFieldIndex(c.field));
        whole.market.push_back(IsMarketColumn(c));
    }
    return whole;
}

// The tables of one section of a case, from its whole table (WholeSection). A
// global model's rows go to one table per plant, a periodic model's to one per
// period (both for a global periodic model), in the order of the rows; in a
// report with the periods across, a plant's periods stand side by side
// instead, one column of the section's first figure each, its items in the
// order they first appear.
std::vector<CSectionRows> SectionTables(const CSectionRows& section, const CCaseFacts& facts, bool across)
{
    const CReportSectionDef* const def = section.def;
    const CDbRowBlock& rs = *section.rows;
    std::vector<CSectionRows> tables;
    if (def->onlyWithRows && rs.GetRecordCount() == 0)
        return tables;
    CSectionRows whole = section;
    // Sections read from a results table as it stands (the matrix rows and
    // columns) are not split: their names carry the plant and the period.
    const bool split = CString(def->query).Left(2) != "Pr";
    const bool names = std::any_of(whole.kinds.begin(), whole.kinds.end(),
                                   [](ReportColumnKind k) { return k == ReportColumnKind::node; });
    const int plantField = facts.global && split ? rs.GetFieldIndex("ModelID") : -1;
    const int periodField = facts.periodic && split ? rs.GetFieldIndex("PeriodID") : -1;
    // The economic summary's lines of a multi-plant run (totals over plants,
    // transfers, a plant's share of transfer costs) are zero for a model of
    // one plant: those zero lines are left out of its report.
    const int ecoType = !facts.global && std::strcmp(def->element, "EconomicSummary") == 0
                            ? rs.GetFieldIndex("EconomicSummaryTypeID")
                            : -1;
    const int ecoValue = ecoType >= 0 ? rs.GetFieldIndex("Activity") : -1;
    const auto shown = [&](long position)
    {
        if (ecoType < 0 || ecoValue < 0)
            return true;
        const long long type = IntAt(rs, position, ecoType);
        const bool plantLine = (type >= 1 && type <= 6) || type == 15 || type == 16;
        return !plantLine || DoubleAt(rs, position, ecoValue) != 0;
    };
    if (ecoType >= 0 && ecoValue >= 0)
    {
        whole.all = false;
        for (long position = 0; position < rs.GetRecordCount(); ++position)
            if (shown(position))
                whole.picked.push_back(position);
    }
    // Node numbers become the names of their plants or depots.
    const auto named = [&](CSectionRows table)
    {
        if (!names)
            return table;
        std::vector<std::vector<CDbValue>> rows(table.Count());
        for (size_t r = 0; r < rows.size(); ++r)
        {
            table.Seek(r);
            for (size_t i = 0; i < table.kinds.size(); ++i)
            {
                const CDbValue& value = table.Cell(i);
                rows[r].push_back(table.kinds[i] != ReportColumnKind::node || value.IsNull()
                                      ? value
                                      : CDbValue(LabelOf(facts.plants, value.AsInt(), "Node")));
            }
        }
        for (ReportColumnKind& kind : table.kinds)
            if (kind == ReportColumnKind::node)
                kind = ReportColumnKind::text;
        table.built = std::move(rows);
        table.isBuilt = true;
        return table;
    };
    if ((plantField < 0 && periodField < 0) || rs.GetRecordCount() == 0)
    {
        tables.push_back(named(std::move(whole)));
        return tables;
    }

    // The plants in the order of their first row; each plant's periods by number.
    struct CPlantRows
    {
        CString label;
        std::map<long long, std::pair<CString, std::vector<long>>> periods;
    };
    std::vector<long long> plantOrder;
    std::map<long long, CPlantRows> plants;
    for (long position = 0; position < rs.GetRecordCount(); ++position)
    {
        if (!shown(position))
            continue;
        const long long plant = plantField < 0 ? 0 : IntAt(rs, position, plantField);
        auto [it, added] = plants.try_emplace(plant);
        if (added)
        {
            plantOrder.push_back(plant);
            it->second.label = plantField < 0 ? CString() : LabelOf(facts.plants, plant, "Node");
        }
        const long long period = periodField < 0 ? 0 : IntAt(rs, position, periodField);
        auto& slot = it->second.periods[period];
        if (slot.second.empty())
            slot.first = periodField < 0 ? CString() : LabelOf(facts.periods, period, "Period");
        slot.second.push_back(position);
    }

    // "title: plant, period", without what is empty.
    const auto titled = [&](const CString& plant, const CString& period)
    {
        std::string text = def->title;
        if (!plant.IsEmpty() || !period.IsEmpty())
        {
            text += ": ";
            text += plant.str();
            if (!plant.IsEmpty() && !period.IsEmpty())
                text += ", ";
            text += period.str();
        }
        return CString(std::move(text));
    };
    int figure = -1;
    for (size_t i = 0; i < def->columns.size() && figure < 0; ++i)
        if (def->acrossFigure ? std::strcmp(def->columns[i].field, def->acrossFigure) == 0
                              : def->columns[i].kind == ReportColumnKind::number)
            figure = static_cast<int>(i);
    size_t count = 0;
    for (const auto& entry : plants)
        count += across && periodField >= 0 && figure >= 0 ? 1 : entry.second.periods.size();
    tables.reserve(count);
    for (const long long plant : plantOrder)
    {
        const CPlantRows& p = plants[plant];
        if (!across || periodField < 0 || figure < 0)
        {
            for (const auto& [period, rowsOfPeriod] : p.periods)
            {
                CSectionRows table = whole;
                table.title = titled(p.label, rowsOfPeriod.first);
                table.all = false;
                table.picked = rowsOfPeriod.second;
                tables.push_back(named(std::move(table)));
            }
            continue;
        }
        CSectionRows table;
        table.def = def;
        table.title = titled(p.label, CString());
        table.isBuilt = true;
        std::vector<size_t> keys;
        for (size_t i = 0; i < def->columns.size(); ++i)
            if (def->columns[i].kind != ReportColumnKind::number)
            {
                keys.push_back(i);
                table.headings.push_back(def->columns[i].heading);
                table.kinds.push_back(def->columns[i].kind);
            }
        for (const auto& [period, rowsOfPeriod] : p.periods)
        {
            table.headings.push_back(rowsOfPeriod.first);
            table.kinds.push_back(ReportColumnKind::number);
        }
        std::map<std::vector<CString>, size_t> itemRow;
        size_t column = keys.size();
        for (const auto& [period, rowsOfPeriod] : p.periods)
        {
            for (const long row : rowsOfPeriod.second)
            {
                std::vector<CString> item;
                for (const size_t k : keys)
                    item.push_back(whole.fields[k] < 0 ? CString() : rs.ValueAt(row, whole.fields[k]).AsText());
                auto [it, added] = itemRow.try_emplace(item, table.built.size());
                if (added)
                {
                    std::vector<CDbValue> cells(table.headings.size());
                    for (size_t k = 0; k < keys.size(); ++k)
                        if (whole.fields[keys[k]] >= 0 &&
                            !(whole.market[keys[k]] && IsDummyMarket(rs.ValueAt(row, whole.fields[keys[k]]))))
                            cells[k] = rs.ValueAt(row, whole.fields[keys[k]]);
                    for (size_t k = 0; k < keys.size(); ++k)
                        if (table.kinds[k] == ReportColumnKind::node && !cells[k].IsNull())
                            cells[k] = CDbValue(LabelOf(facts.plants, cells[k].AsInt(), "Node"));
                    table.built.push_back(std::move(cells));
                }
                if (whole.fields[figure] >= 0)
                    table.built[it->second][column] = rs.ValueAt(row, whole.fields[figure]);
            }
            ++column;
        }
        for (ReportColumnKind& kind : table.kinds)
            if (kind == ReportColumnKind::node)
                kind = ReportColumnKind::text;
        tables.push_back(std::move(table));
    }
    return tables;
}

CString CaseLine(const CCaseFacts& facts)
{
    CString text;
    text.Format("Case %d: %s", facts.caseNumber, facts.description.GetString());
    return text;
}

CString ObjectiveLine(const CCaseFacts& facts)
{
    if (facts.NotOptimal())
        return "Objective function where the solver stopped (not a solution): " + NumberText(facts.objective);
    return "Objective function: " + NumberText(facts.objective);
}

// The lines at the head of a report of a case that did not end Optimal: that
// its figures are not a solution, and how the case ended in the run log's
// words (the status alone when the results hold no words for it).
std::vector<CString> EndingLines(const CCaseFacts& facts)
{
    if (!facts.NotOptimal())
        return {};
    std::vector<CString> lines{"This case did not end Optimal: its figures are where the solver stopped."};
    if (facts.ending.empty())
    {
        CString line;
        line.Format("Case %d ended: %s", facts.caseNumber, RunStatusWordOfCode(facts.status).GetString());
        lines.push_back(line);
    }
    lines.insert(lines.end(), facts.ending.begin(), facts.ending.end());
    return lines;
}

CString DateText()
{
    char buffer[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return buffer;
}

// The row source of one section for the HTML table writer: each cell written
// from the section's row straight into the document.
class CSectionSource : public CHtmlRowSource
{
public:
    CSectionSource(CSectionRows& section, CHtmlTablePlans& plans) : m_section(section), m_plans(plans) {}
    CHtmlTablePlan& Plan() override
    {
        const size_t columns = std::min<size_t>(m_section.headings.size(), kReportMaxColumns);
        m_classes.clear();
        for (size_t i = 0; i < columns; ++i)
            m_classes += m_section.kinds[i] == ReportColumnKind::text ? 'l' : 'r';
        if (columns == m_section.headings.size())
            return m_plans.PlanOf(m_section.def, m_section.headings, m_classes);
        return m_plans.PlanOf(
            m_section.def,
            std::vector<CString>(m_section.headings.begin(), m_section.headings.begin() + static_cast<long>(columns)),
            m_classes);
    }
    bool NextRow() override
    {
        if (m_next >= m_section.Count())
            return false;
        m_section.Seek(m_next++);
        return true;
    }
    CHtmlKeptRows* KeptRows() override { return m_section.keptRows.get(); }
    void WriteCells(CHtmlRowWriter& row) override
    {
        const size_t columns = std::min<size_t>(m_section.headings.size(), kReportMaxColumns);
        for (size_t i = 0; i < columns; ++i)
        {
            if (WriteInPlace(i, row))
                continue;
            const CDbValue& value = m_section.Cell(i);
            if (value.IsNull())
                row.Empty();
            else if (m_section.kinds[i] == ReportColumnKind::number)
                row.Number(value.AsDouble());
            else if (m_section.kinds[i] == ReportColumnKind::integer)
                row.Integer(static_cast<int>(value.AsInt()));
            else if (value.GetKind() == CDbValue::kindText)
                row.Text(
                    std::string_view(value.TextRef().GetString(), static_cast<size_t>(value.TextRef().GetLength())));
            else
            {
                const CString text = EscapeReportHtml(CellText(value, ReportColumnKind::text));
                row.Escaped(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
            }
        }
    }

private:
    // A null, a number of a figure's column or a text of a text column
    // written from the section's rows in place, as the value object would
    // give it; false for the others.
    bool WriteInPlace(size_t column, CHtmlRowWriter& row)
    {
        CDbRowBlock::CCell cell;
        if (!m_section.Peek(column, cell))
            return false;
        const ReportColumnKind kind = m_section.kinds[column];
        const bool whole = cell.kind == CDbValue::kindInt || cell.kind == CDbValue::kindBool;
        if (cell.kind == CDbValue::kindNull)
            row.Empty();
        else if (kind == ReportColumnKind::number)
        {
            if (whole)
                row.Number(static_cast<double>(cell.integer));
            else if (cell.kind == CDbValue::kindDouble || cell.kind == CDbValue::kindDate)
                row.Number(cell.number);
            else
                return false;
        }
        else if (kind == ReportColumnKind::integer)
        {
            if (!whole)
                return false;
            row.Integer(static_cast<int>(cell.integer));
        }
        else if (cell.kind == CDbValue::kindText)
            row.Text(cell.text);
        else
            return false;
        return true;
    }

    CSectionRows& m_section;
    CHtmlTablePlans& m_plans;
    std::string m_classes;
    size_t m_next = 0;
};

class CCaseHtmlReport : public CHtmlReport
{
public:
    CCaseHtmlReport(const CString& title, const CString& folder, int linesPerPage, const CCaseFacts& facts,
                    std::vector<CSectionRows>& sections, CHtmlTablePlans& plans)
        : CHtmlReport(1762, linesPerPage > 10 ? linesPerPage : kDefaultHtmlLinesPerPage), m_folder(folder),
          m_facts(facts), m_sections(sections), m_plans(plans)
    {
        m_strTitle = EscapeReportHtml(title);
        SetAllDecimals(kReportDecimals);
    }
    CString GetOutputDirectory() override { return m_folder; }
    // A line under the objective that says what the report shows.
    void SetNote(const CString& note) { m_note = note; }
    void WriteBody() override
    {
        bool first = true;
        for (CSectionRows& section : m_sections)
        {
            CSectionSource source(section, m_plans);
            const CString title = EscapeReportHtml(section.title);
            if (first)
            {
                // The table of contents goes behind the banner page, in a
                // table of its own that the contents close.
                Write("<table align=center border=0 width=\"100%\"><tr><td>" + GetTocAnchor());
                StartPageBudget();
                Write(GetPageBreak(CString(), false));
                UseLines(GetHeaderLineCount() + 2);
                const std::vector<CString> ending = EndingLines(m_facts);
                if (!ending.empty())
                {
                    CString text;
                    for (const CString& line : ending)
                        text += (text.IsEmpty() ? "" : "<br>\n") + EscapeReportHtml(line);
                    UseLines(static_cast<int>(ending.size()) + 1);
                    Write("<p class=bl style=\"color:#C00000\">" + text + "</p>\n");
                }
                Write("<p class=bl>" + EscapeReportHtml(CaseLine(m_facts)) + "<br>\n" + ObjectiveLine(m_facts) +
                      (m_note.IsEmpty() ? CString() : "<br>\n" + EscapeReportHtml(m_note)) + "</p>\n");
            }
            WriteSourceTable(title, source, title, 1, 0, 0, false, true, true);
            first = false;
        }
    }

private:
    CString m_folder;
    const CCaseFacts& m_facts;
    std::vector<CSectionRows>& m_sections;
    CHtmlTablePlans& m_plans;
    CString m_note;
};

// A paged text report: a page heading, then each section's title, column
// headings and rows, the headings repeated at the top of each new page;
// pages are separated by a form feed.
class CTextReportWriter
{
public:
    CTextReportWriter(const CString& title, const CCaseFacts& facts, int linesPerPage)
        : m_title(title), m_facts(facts), m_linesPerPage(std::max(linesPerPage > 0 ? linesPerPage : 0, 12))
    {
        if (linesPerPage <= 0)
            m_linesPerPage = kDefaultTextLinesPerPage;
    }

    // A line under the objective that says what the report shows.
    void SetNote(const CString& note) { m_note = note; }
    // Writes the report into `out` a piece at a time (a large case's report
    // is tens of MB); false with the reason when a write failed.
    bool Write(std::vector<CSectionRows>& sections, CAtomicFile& out, std::string& err)
    {
        m_out = &out;
        NewPage();
        const std::vector<CString> ending = EndingLines(m_facts);
        for (const CString& line : ending)
            Line(line);
        if (!ending.empty())
            Line(CString());
        Line(CaseLine(m_facts));
        Line(ObjectiveLine(m_facts));
        if (!m_note.IsEmpty())
            Line(m_note);
        for (CSectionRows& section : sections)
            WriteSection(section);
        Flush();
        m_out = nullptr;
        err = m_error;
        return !m_failed;
    }

private:
    void NewPage()
    {
        if (m_page > 0)
            m_text += "\f";
        ++m_page;
        m_lines = 0;
        CString pageText;
        pageText.Format("Page %d", m_page);
        CString first = m_title;
        while (first.GetLength() + pageText.GetLength() < 78)
            first += ' ';
        Line(first + pageText);
        Line("Model " + GetCurrentModelName() + "   " + DateText());
        Line(CString());
        m_lines = kTextPageHeaderLines - 1;
    }
    void Line(const CString& text)
    {
        CString trimmed = text;
        trimmed.TrimRight();
        m_text += trimmed.GetString();
        m_text += "\r\n";
        ++m_lines;
        constexpr size_t kPieceSize = 1 << 20;
        if (m_text.size() >= kPieceSize)
            Flush();
    }
    void Flush()
    {
        if (!m_failed && !m_text.empty() && !m_out->Write(m_text, m_error))
            m_failed = true;
        m_text.clear();
    }
    void WriteSection(CSectionRows& section)
    {
        const auto& kinds = section.kinds;
        const size_t count = section.Count();
        std::vector<int> widths;
        for (const CString& heading : section.headings)
            widths.push_back(heading.GetLength());
        for (size_t r = 0; r < count; ++r)
        {
            section.Seek(r);
            for (size_t i = 0; i < kinds.size(); ++i)
                widths[i] = std::max(widths[i], CellText(section.Cell(i), kinds[i]).GetLength());
        }
        const auto row = [&](const std::vector<CString>& cells)
        {
            CString text;
            for (size_t i = 0; i < cells.size(); ++i)
            {
                CString cell = cells[i];
                const int pad = widths[i] - cell.GetLength();
                const CString blanks(' ', pad > 0 ? pad : 0);
                text += (kinds[i] == ReportColumnKind::text ? cell + blanks : blanks + cell) + "  ";
            }
            return text;
        };
        std::vector<CString> rule;
        for (size_t i = 0; i < kinds.size(); ++i)
            rule.push_back(CString('-', widths[i]));
        const auto startTable = [&](bool continued)
        {
            Line(CString());
            Line(section.title + (continued ? " (continued)" : ""));
            Line(row(section.headings));
            Line(row(rule));
        };
        if (m_lines + 5 > m_linesPerPage)
            NewPage();
        startTable(false);
        for (size_t r = 0; r < count; ++r)
        {
            if (m_lines >= m_linesPerPage)
            {
                NewPage();
                startTable(true);
            }
            section.Seek(r);
            std::vector<CString> cells;
            for (size_t i = 0; i < kinds.size(); ++i)
                cells.push_back(CellText(section.Cell(i), kinds[i]));
            Line(row(cells));
        }
    }

    CString m_title;
    const CCaseFacts& m_facts;
    int m_linesPerPage;
    int m_page = 0;
    int m_lines = 0;
    std::string m_text; // what is not yet written out
    CAtomicFile* m_out = nullptr;
    bool m_failed = false;
    std::string m_error;
    CString m_note;
};

// Whether a workbook's writer takes numbers and ASCII texts without a cell
// made for them.
template <class Out>
constexpr bool kTakesCellsInPlace = requires(Out& out)
{
    out.Number(int32_t{0}, 0.0, int16_t{0});
    out.AsciiText(int32_t{0}, std::string_view());
};

// A section's cell of the current row handed to `out` as it stands in the
// section's rows, as the cell WorkbookCells makes of its value would be: a
// null left out, a figure as a number, a text column's text of ASCII bytes
// (none zero) without its trailing blanks. False for the cells it makes.
template <class Out>
bool PutCellInPlace(const CSectionRows& section, size_t column, Out& out)
{
    CDbRowBlock::CCell cell;
    if (!section.Peek(column, cell))
        return false;
    const int32_t at = static_cast<int32_t>(column);
    const ReportColumnKind kind = section.kinds[column];
    if (cell.kind == CDbValue::kindNull)
        return true;
    if (kind != ReportColumnKind::text)
    {
        const int16_t precision = static_cast<int16_t>(kind == ReportColumnKind::integer ? 0 : -1);
        if (cell.kind == CDbValue::kindInt || cell.kind == CDbValue::kindBool)
            out.Number(at, static_cast<double>(cell.integer), precision);
        else if (cell.kind == CDbValue::kindDouble || cell.kind == CDbValue::kindDate)
            out.Number(at, cell.number, precision);
        else
            return false;
        return true;
    }
    if (cell.kind != CDbValue::kindText)
        return false;
    std::string_view text = cell.text;
    for (const char c : text)
        if (static_cast<unsigned char>(c) - 1u >= 0x7fu) // a zero byte, or beyond ASCII
            return false;
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    out.AsciiText(at, text);
    return true;
}

// The cells of a report's workbook, handed to `out` row by row in sheet
// order (`out.Row(index)`, then `out.Cell(cell)` for each of its cells): the
// title and the case, then each section's title, headings and rows, a blank
// row between sections.
template <class Out>
void WorkbookCells(const CString& title, const CCaseFacts& facts, std::vector<CSectionRows>& sections, Out& out)
{
    int32_t row = 0;
    const auto line = [&](std::initializer_list<CReportDataCell> cells)
    {
        out.Row(row++);
        for (const CReportDataCell& cell : cells)
            out.Cell(cell);
    };
    line({ReportTextCell(0, title)});
    for (const CString& ending : EndingLines(facts))
        line({ReportTextCell(0, ending)});
    line({ReportTextCell(0, CaseLine(facts))});
    line({ReportTextCell(0, facts.NotOptimal() ? "Objective function where the solver stopped (not a solution)"
                                               : "Objective function"),
          ReportNumberCell(1, facts.objective, -1)});
    for (CSectionRows& section : sections)
    {
        const auto& kinds = section.kinds;
        ++row;
        line({ReportTextCell(0, section.title)});
        out.Row(row++);
        for (size_t i = 0; i < kinds.size(); ++i)
            out.Cell(ReportTextCell(static_cast<int32_t>(i), section.headings[i]));
        const size_t count = section.Count();
        for (size_t r = 0; r < count; ++r)
        {
            section.Seek(r);
            out.Row(row++);
            for (size_t i = 0; i < kinds.size(); ++i)
            {
                if constexpr (kTakesCellsInPlace<Out>)
                    if (PutCellInPlace(section, i, out))
                        continue;
                const CDbValue& value = section.Cell(i);
                if (value.IsNull())
                    continue;
                if (kinds[i] == ReportColumnKind::text)
                    out.Cell(ReportTextCell(static_cast<int32_t>(i), CellText(value, kinds[i])));
                else // workbooks keep the figures whole (ten decimals), for further work
                    out.Cell(ReportNumberCell(static_cast<int32_t>(i), value.AsDouble(),
                                              static_cast<int16_t>(kinds[i] == ReportColumnKind::integer ? 0 : -1)));
            }
        }
    }
}

// The column count of a report's workbook: its widest section's, two at least.
int32_t WorkbookColumns(const std::vector<CSectionRows>& sections)
{
    int32_t columns = 2;
    for (const CSectionRows& section : sections)
        columns = std::max<int32_t>(columns, static_cast<int32_t>(section.kinds.size()));
    return columns;
}

// The workbook of a report as a data file.
CReportData WorkbookData(const CString& title, const CCaseFacts& facts, std::vector<CSectionRows>& sections,
                         const CString& workbookPath)
{
    struct CCollect
    {
        CReportData& data;
        void Row(int32_t row) { data.rows.push_back({row, {}}); }
        void Cell(const CReportDataCell& cell) { data.rows.back().cells.push_back(cell); }
    };
    CReportData data;
    data.workbookPath = PathToUtf8(workbookPath);
    data.columns = WorkbookColumns(sections);
    CCollect collect{data};
    WorkbookCells(title, facts, sections, collect);
    return data;
}

// A text report written through a temporary file as output is (replaced
// whole, not synced).
bool WriteTextReport(const CString& path, CTextReportWriter& writer, std::vector<CSectionRows>& sections,
                     CString& error)
{
    std::string err;
    CAtomicFile file;
    file.SetSync(false);
    if (!file.Open(PathToUtf8(path), err) || !writer.Write(sections, file, err) || !file.Commit(err))
    {
        error = "The report " + path + " could not be written: " + CString(err.c_str());
        return false;
    }
    return true;
}

} // namespace

// A report of the selection with the sections chosen for it.
struct CChosenReport
{
    const CReportDef* report;
    std::vector<const CReportSectionDef*> sections;
};

// The settings the chosen reports read of each case: the lines a page of
// each kind holds and the settings naming report files, as `db` reads them.
CCaseQuery SettingsQueryOf(const std::vector<CChosenReport>& chosen, const CDbConnection& db)
{
    std::set<CString> keywords{"HtmlLinesPerPage", "TextLinesPerPage"};
    for (const CChosenReport& c : chosen)
        if (c.report->nameSetting[0])
            keywords.insert(c.report->nameSetting);
    return BuildCaseSettingsQuery(keywords, db.GetDialect().GetKind() == CDbDialect::dialectSqlite);
}

// The settings query of a run read by the setting types its keywords name,
// on each connection that reads the run's cases, with what the types were
// found at: the connection's file, its data version (which another
// connection's change moves) and PrSettingType's rows in number.
struct CSettingTypesFound
{
    struct CFound
    {
        std::string file;
        long long version = -1;
        long long types = -1;
        CString sql;
    };
    std::mutex mutex;
    std::map<const CDbConnection*, CFound> on;
};

// What the reports of every case of a run share.
struct CReportPlan
{
    std::vector<CChosenReport> chosen;
    CSolutionLayout layout;
    CCaseQuery settingsQuery;
    std::shared_ptr<CSettingTypesFound> settingTypes = std::make_shared<CSettingTypesFound>();
    // The HTML tables' columns, planned once a run for every table with the
    // same headings: a section's tables of every case, plant and period.
    std::shared_ptr<CHtmlTablePlans> tablePlans = std::make_shared<CHtmlTablePlans>();
    CString folder;
    long long solutionId = 0;
};

namespace
{

// The reports and sections the selection file chooses: its main model's
// element; false with the reason when the file cannot be read.
bool ChooseReports(const CString& selectionFile, std::vector<CChosenReport>& chosen, CString& error,
                   const std::string* bytes = nullptr)
{
    CXmlDocument selection;
    // A held folder's selection kept without a name is read from its descriptor.
    std::string held;
    const bool kept = bytes != nullptr || ReadHeldUnnamedFile(PathToUtf8(selectionFile), held);
    if (bytes == nullptr)
        bytes = &held;
    if (!(kept ? selection.LoadFromMemory(bytes->data(), bytes->size(), selectionFile)
               : selection.LoadFileUtf8(PathToUtf8(selectionFile))) ||
        selection.GetRoot().FirstChild().IsNull())
    {
        error = "The report selection " + selectionFile + " cannot be read: " + selection.GetLastError().Describe();
        return false;
    }
    const CXmlElement plant =
        selection.GetRoot().GetName() == "ReportConfiguration" ? selection.GetRoot() : selection.GetRoot().FirstChild();
    for (CXmlElement group = plant.FirstChild(); group; group = group.NextSibling())
        for (CXmlElement element = group.FirstChild(); element; element = element.NextSibling())
        {
            const CString groupName = group.GetName();
            if (!FirstAttributeOn(element, "ReportOn", groupName.CompareNoCase("HtmlReports") == 0))
                continue;
            CString name = element.GetName();
            const int dot = name.Find('.');
            name = dot >= 0 ? name.Mid(dot + 1) : name;
            const CReportDef* report = FindReport(groupName, name);
            if (!report)
                continue; // a report of another kind of component: not ours to write
            CChosenReport c{report, {}};
            for (CXmlElement s = element.FirstChild(); s; s = s.NextSibling())
                if (FirstAttributeOn(s, "ReportSectionOn", true))
                    if (const CReportSectionDef* def = FindReportSection(s.GetName()))
                        c.sections.push_back(def);
            if (element.FirstChild().IsNull())
                for (const char* s : report->sections)
                    c.sections.push_back(FindReportSection(s));
            chosen.push_back(std::move(c));
        }
    return true;
}

// The rows a case's sections hold from which its reports are written side
// by side: below it a thread costs more than it saves.
constexpr size_t kRowsForReportThreads = 20000;
// The most connections a large case's sections are read on at once.
constexpr size_t kMostSectionReaders = 4;

// Report workers hold one large case at a time: a large case's rows and the
// reports made of them take hundreds of MB, and its sections are read, and
// its reports written, side by side already.
class CLargeCaseTurn
{
public:
    explicit CLargeCaseTurn(bool large) : m_large(large)
    {
        if (!m_large)
            return;
        std::unique_lock<std::mutex> lock(Mutex());
        Changed().wait(lock, [] { return !Busy(); });
        Busy() = true;
    }
    ~CLargeCaseTurn()
    {
        if (!m_large)
            return;
        std::lock_guard<std::mutex> lock(Mutex());
        Busy() = false;
        Changed().notify_one();
    }
    CLargeCaseTurn(const CLargeCaseTurn&) = delete;
    CLargeCaseTurn& operator=(const CLargeCaseTurn&) = delete;

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Changed()
    {
        static std::condition_variable changed;
        return changed;
    }
    static bool& Busy()
    {
        static bool busy = false;
        return busy;
    }
    bool m_large;
};

// Writes the reports of cases read through one connection. The queries are
// the same for every case, only their values change: each is prepared once
// (a section's query with the queries it reads costs more to prepare than to
// run on one case's rows).
// The case queries of report sections, each built once: by the section's
// query and the column its rows are ordered by.
using CSectionQueries = std::map<std::pair<CString, CString>, CCaseQuery>;

// A connection with the case queries it has prepared, and the connections
// beside it that a large case's sections are read on.
struct CReportConnection
{
    std::unique_ptr<CDbConnection> db;
    std::map<CString, std::unique_ptr<CDbStatement>> prepared;
    CSectionQueries sectionQueries;
    std::vector<CReportConnection> readers;
};

// A read transaction on `db` while it lives, when `wanted` and the
// connection has none running; rolled back if not ended.
class CCaseReadTransaction
{
public:
    CCaseReadTransaction(CDbConnection& db, bool wanted) : m_db(db)
    {
        if (!wanted || db.InTransaction() || db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return;
        try
        {
            db.Execute("BEGIN");
            m_begun = true;
        }
        catch (CDbException* e)
        {
            // A transaction of the connection's own is running: the reads go in it.
            e->Delete();
        }
    }
    CCaseReadTransaction(const CCaseReadTransaction&) = delete;
    CCaseReadTransaction& operator=(const CCaseReadTransaction&) = delete;
    ~CCaseReadTransaction() { Finish("ROLLBACK"); }
    void End() { Finish("COMMIT"); }

private:
    void Finish(const char* how)
    {
        if (!m_begun)
            return;
        m_begun = false;
        try
        {
            m_db.Execute(how);
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }
    CDbConnection& m_db;
    bool m_begun = false;
};

class CCaseReportWriter
{
public:
    using Notify = std::function<void(int code, const CString& text)>;
    // The cells of a report's workbook, handed to its writer.
    using WorkbookCellsOf = std::function<void(CReportWorkbookWriter&)>;
    // Writes a workbook of `columns` columns from its cells as they are made;
    // without it the data goes to the sink as a data file. False when the
    // workbook was not written (the writer has said why).
    using Convert = std::function<bool(const CString& workbookPath, int32_t columns, const WorkbookCellsOf& cells)>;
    using OpenConnection = std::function<std::unique_ptr<CDbConnection>()>;
    // Reads a case on the run's results writer's connection to the file
    // between its writes; false when that cannot be (the case is then read
    // on this report writer's own connection).
    using ReadBetweenWrites = std::function<bool(const std::function<void(CDbConnection&, CPreparedReads&)>&)>;
    // `openMore`, when given, opens further connections to the results file:
    // on a report worker, a case expected to hold kRowsForReportThreads rows
    // or more then has its sections read side by side, a connection each. A
    // case is expected to be as large as the largest read before, by this
    // writer or by those sharing `largestRows` with it.
    CCaseReportWriter(CDbConnection& db, const CReportPlan& plan, Notify notify)
        : m_db(&db), m_plan(plan), m_notify(std::move(notify)), m_prepared(&m_ownPrepared),
          m_sectionQueries(m_ownSectionQueries), m_largestRows(nullptr), m_readers(m_ownReaders)
    {
    }
    // A writer on a connection of a run's report workers, whose prepared
    // queries and side connections stay with the connection for the next
    // writer. With `betweenWrites` a case that is not large is read on the
    // run's writer's connection when it can be; `take` gives `connection`
    // its connection when it has none and a case is read on it.
    CCaseReportWriter(CReportConnection& connection, const CReportPlan& plan, Notify notify, Convert convert,
                      OpenConnection openMore, std::atomic<size_t>* largestRows,
                      const std::atomic<bool>* casesEnded = nullptr, ReadBetweenWrites betweenWrites = {},
                      std::function<void()> take = {})
        : m_db(connection.db.get()), m_plan(plan), m_notify(std::move(notify)), m_convert(std::move(convert)),
          m_prepared(&connection.prepared), m_sectionQueries(connection.sectionQueries),
          m_openMore(std::move(openMore)), m_largestRows(largestRows), m_casesEnded(casesEnded),
          m_readers(connection.readers), m_connection(&connection), m_betweenWrites(std::move(betweenWrites)),
          m_take(std::move(take))
    {
    }

    // The reports of the case; false when one of them could not be written
    // (`error` says why when the writer knows). A database failure throws.
    bool Write(int caseNumber, std::vector<CString>& written, CString& error)
    {
        const std::vector<CDbValue> key{CDbValue(m_plan.solutionId), CDbValue(caseNumber)};
        CCaseFacts facts;
        facts.caseNumber = caseNumber;
        // A case expected to be large waits for its turn on a report worker.
        const size_t expected = std::max(m_expectedRows, m_largestRows ? m_largestRows->load() : 0);
        const CLargeCaseTurn turn(m_openMore && ReportWorkerStop() && expected >= kRowsForReportThreads);
        // Each section's rows are read once per case, whichever reports show
        // them, all of them first; the reports then only read them.
        std::map<const CReportSectionDef*, std::unique_ptr<CDbRowBlock>> recordsets;
        // A section whose query the results refuse leaves out the reports
        // that show it; the case's other reports are written.
        std::map<const CReportSectionDef*, CString> unread;
        bool stored = false;
        const auto read = [&](CDbConnection& db, CPreparedReads& prepared)
        {
            CDbConnection* const ownDb = m_db;
            CPreparedReads* const ownPrepared = m_prepared;
            m_db = &db;
            m_prepared = &prepared;
            try
            {
                // Read between the run's writes, the case is read in one read
                // transaction: each of its statements would take the file's
                // read lock and leave it on its own. No writer waits on it
                // meanwhile: the run's writes wait for these reads.
                CCaseReadTransaction transaction(db, m_oneReader);
                stored = ReadCase(key, facts, recordsets, unread);
                transaction.End();
            }
            catch (...)
            {
                m_db = ownDb;
                m_prepared = ownPrepared;
                throw;
            }
            m_db = ownDb;
            m_prepared = ownPrepared;
        };
        // A case that is not large is read on the run's results writer's
        // connection between its writes, on that connection alone: one of
        // the reports' own would read the file's whole catalogue first.
        m_oneReader = expected < kRowsForReportThreads && m_betweenWrites;
        const bool between = m_oneReader && m_betweenWrites(read);
        m_oneReader = false;
        if (!between)
        {
            if (m_connection && !m_connection->db && m_take)
            {
                m_take();
                m_db = m_connection->db.get();
                m_prepared = &m_connection->prepared;
            }
            read(*m_db, *m_prepared);
        }
        if (!stored)
        {
            CString text;
            text.Format("Case %d is not in the results database: no reports were written for it.", caseNumber);
            m_notify(REPORT_PROGRESS_LOG, text);
            return true;
        }
        size_t rows = 0;
        for (const auto& [def, rs] : recordsets)
            if (rs)
                rows += static_cast<size_t>(rs->GetRecordCount());
        m_expectedRows = std::max(m_expectedRows, rows);
        if (m_largestRows)
        {
            size_t seen = m_largestRows->load();
            while (seen < rows && !m_largestRows->compare_exchange_weak(seen, rows))
                ;
        }
        return WriteCase(caseNumber, facts, recordsets, unread, rows, written, error);
    }

private:
    // Reads the case's facts and its sections' rows (false when the case is
    // not stored).
    bool ReadCase(const std::vector<CDbValue>& key, CCaseFacts& facts,
                  std::map<const CReportSectionDef*, std::unique_ptr<CDbRowBlock>>& recordsets,
                  std::map<const CReportSectionDef*, CString>& unread)
    {
        const int caseNumber = facts.caseNumber;
        auto caseRow = OpenResultsQuery(
            *m_db,
            "SELECT Description, ObjectiveFunction, SolutionStatus FROM PrCase WHERE SolutionID = ? AND CaseID = ?",
            key);
        if (caseRow->IsEOF())
            return false;
        facts.periodic = m_plan.layout.periodic;
        facts.global = m_plan.layout.global;
        facts.plants = m_plan.layout.plants;
        facts.periods = QueryPeriodLabels(*m_db, m_plan.solutionId, caseNumber);
        facts.description = caseRow->GetValue(0).AsText();
        facts.objective = caseRow->GetValue(1).AsDouble();
        facts.status = caseRow->GetValue(2).IsNull() ? 0 : static_cast<int>(caseRow->GetValue(2).AsInt());
        if (facts.NotOptimal())
            facts.ending = QueryCaseEnding(*m_db, m_plan.solutionId, caseNumber);
        auto settings = OpenSettingsRows(key);
        const int keyword = settings->GetFieldIndex("Keyword");
        const int columns[] = {settings->GetFieldIndex("TextValue"), settings->GetFieldIndex("IntegerValue"),
                               settings->GetFieldIndex("DoubleValue")};
        for (; !settings->IsEOF(); settings->MoveNext())
        {
            for (const int c : columns)
                if (c >= 0 && !settings->GetValue(c).IsNull())
                {
                    facts.settings[settings->GetValue(keyword).AsText().MakeUpper()] = settings->GetValue(c);
                    break;
                }
        }

        std::vector<const CReportSectionDef*> sections;
        for (const CChosenReport& c : m_plan.chosen)
            for (const CReportSectionDef* def : c.sections)
                if (recordsets.try_emplace(def).second)
                    sections.push_back(def);
        ReadSections(sections, key, recordsets, unread);
        return true;
    }

    // Writes the case's reports from what ReadCase read.
    bool WriteCase(int caseNumber, const CCaseFacts& facts,
                   std::map<const CReportSectionDef*, std::unique_ptr<CDbRowBlock>>& recordsets,
                   std::map<const CReportSectionDef*, CString>& unread, size_t rows, std::vector<CString>& written,
                   CString& error)
    {
        CString number;
        number.Format("%06d", caseNumber);
        // Each section's whole table once for the case, read by every report
        // that shows the section (side by side too).
        std::map<const CReportSectionDef*, CSectionRows> wholeSections;
        for (const auto& [def, rs] : recordsets)
            if (rs)
                wholeSections.emplace(def, WholeSection(def, *rs));
        // A small case's reports are written one after another: each
        // section's tables for the case are made once and copied for each
        // report that shows them (a report and its workbook show the same).
        // A large case's reports, written side by side, make their own.
        const bool apart = rows >= kRowsForReportThreads;
        std::map<std::pair<const CReportSectionDef*, bool>, std::vector<CSectionRows>> tablesMade;
        const auto writeReport = [&](const CChosenReport& c, std::vector<CString>& files, CString& why)
        {
            for (const CReportSectionDef* def : c.sections)
                if (const auto refused = unread.find(def); refused != unread.end())
                {
                    why.Format("The report \"%s\" (%s) of case %d was not written: its section \"%s\" cannot be "
                               "read from the results: %s",
                               c.report->title, c.report->element, caseNumber, def->title, refused->second.GetString());
                    m_notify(REPORT_PROGRESS_LOG, why);
                    return false;
                }
            bool failed = false;
            std::vector<CSectionRows> sections;
            for (const CReportSectionDef* def : c.sections)
            {
                if (apart)
                {
                    for (CSectionRows& table : SectionTables(wholeSections.at(def), facts, c.report->across))
                        sections.push_back(std::move(table));
                    continue;
                }
                // The periods across the page change only a periodic
                // model's tables: another model's are those of the same
                // section down the page.
                const bool across = c.report->across && facts.periodic;
                auto [made, added] = tablesMade.try_emplace({def, across});
                if (added)
                {
                    made->second = SectionTables(wholeSections.at(def), facts, across);
                    // The HTML reports that show a table write its rows as
                    // the first of them did.
                    for (CSectionRows& table : made->second)
                        table.keptRows = std::make_shared<CHtmlKeptRows>();
                }
                sections.insert(sections.end(), made->second.begin(), made->second.end());
            }
            const CString base =
                SafeBaseName(c.report->nameSetting[0] ? facts.Setting(c.report->nameSetting) : CString(),
                             c.report->defaultName) +
                number;
            // A periodic model's full solution runs down the page.
            const CString title = facts.periodic && !facts.global && CString(c.report->element).Left(4) == "Down"
                                      ? CString("Down the Page")
                                      : CString(c.report->title);
            // A model of one period has nothing to set across the page: the
            // report holds the full solution's figures and says so.
            const CString note = c.report->across && !facts.periodic && !facts.global
                                     ? CString("The model plans one period: across the page holds the figures of "
                                               "the Full Solution report.")
                                     : CString();
            switch (c.report->Format())
            {
            case ReportFormat::html:
            {
                m_notify(REPORT_PROGRESS_STATUS, "Writing report " + base + ".htm");
                CCaseHtmlReport report(title, m_plan.folder,
                                       facts.IntSetting("HtmlLinesPerPage", kDefaultHtmlLinesPerPage), facts, sections,
                                       *m_plan.tablePlans);
                report.SetOutputPath(base + ".htm");
                report.SetNote(note);
                if (!report.OpenOutput())
                {
                    why = "The report file " + JoinDirectoryAndFile(m_plan.folder, base + ".htm") +
                          " could not be opened.";
                    failed = true;
                    break;
                }
                report.WriteDocument(true);
                if (report.CommitFailed())
                {
                    why = "The report file " + JoinDirectoryAndFile(m_plan.folder, base + ".htm") +
                          " could not be written.";
                    failed = true;
                    break;
                }
                const CString path = JoinDirectoryAndFile(m_plan.folder, base);
                files.push_back(path + ".htm");
                files.push_back(path + "_menu.htm");
                files.push_back(path + "_frame.html");
                break;
            }
            case ReportFormat::text:
            {
                const CString path = JoinDirectoryAndFile(m_plan.folder, base + ".txt");
                m_notify(REPORT_PROGRESS_STATUS, "Writing report " + path);
                CTextReportWriter writer(title, facts, facts.IntSetting("TextLinesPerPage", kDefaultTextLinesPerPage));
                writer.SetNote(note);
                if (!WriteTextReport(path, writer, sections, why))
                {
                    m_notify(REPORT_PROGRESS_LOG, why);
                    failed = true;
                    break;
                }
                files.push_back(path);
                break;
            }
            case ReportFormat::workbook:
            {
                const CString path = JoinDirectoryAndFile(m_plan.folder, base + ".xlsx");
                m_notify(REPORT_PROGRESS_STATUS, "Writing report " + path);
                if (m_convert)
                {
                    // A workbook that was not written is not listed as written.
                    if (!m_convert(path, WorkbookColumns(sections),
                                   [&](CReportWorkbookWriter& out) { WorkbookCells(title, facts, sections, out); }))
                    {
                        why = "The workbook " + path + " was not written.";
                        failed = true;
                        break;
                    }
                    files.push_back(path);
                    break;
                }
                const CString dataPath = JoinDirectoryAndFile(m_plan.folder, base + ".qrd");
                if (!WriteReportDataFile(dataPath, WorkbookData(title, facts, sections, path), why))
                {
                    why = "The data file " + dataPath + " could not be written: " + why;
                    m_notify(REPORT_PROGRESS_LOG, why);
                    failed = true;
                    break;
                }
                m_notify(REPORT_PROGRESS_DATA_FILE, dataPath);
                std::remove(PathToUtf8(dataPath).c_str());
                files.push_back(path);
                break;
            }
            }
            return !failed;
        };
        return WriteReports(writeReport, apart, written, error);
    }

public:
    // Lets go of the pages the case's reads left in each connection's cache:
    // the next case reads other rows, and a worker keeps its connections for
    // the whole run.
    void ReleaseCaches()
    {
        if (m_db)
            ReleaseConnectionCache(*m_db);
        for (CReportConnection& reader : m_readers)
            ReleaseConnectionCache(*reader.db);
    }

private:
    // Writes each chosen report of a case by `writeReport`; false when one of
    // them failed. On a report worker, when `apart`, they are written side by
    // side, a thread each, and what they would have shown is kept in the order
    // of the reports; otherwise one after another.
    template <class WriteReport>
    bool WriteReports(const WriteReport& writeReport, bool apart, std::vector<CString>& written, CString& error)
    {
        const std::vector<CChosenReport>& chosen = m_plan.chosen;
        const std::atomic<bool>* stop = ReportWorkerStop();
        if (!stop || !apart || chosen.size() < 2)
        {
            bool ok = true;
            for (const CChosenReport& c : chosen)
            {
                CString why;
                ok = writeReport(c, written, why) && ok;
                AddFailure(error, why);
            }
            return ok;
        }
        struct CPart
        {
            std::vector<CReportWorkerNote> notes;
            std::vector<CString> written;
            CString error;
            bool ok = true;
            std::exception_ptr exception;
        };
        std::vector<CPart> parts(chosen.size());
        const auto write = [&](size_t i)
        {
            try
            {
                parts[i].ok = writeReport(chosen[i], parts[i].written, parts[i].error);
            }
            catch (...)
            {
                parts[i].exception = std::current_exception();
            }
        };
        std::vector<std::thread> threads;
        for (size_t i = 1; i < chosen.size(); ++i)
            threads.emplace_back(
                [&, i]
                {
                    CReportWorkerScope scope(*stop, parts[i].notes);
                    write(i);
                });
        // The first report on this thread: its notes are this thread's own.
        write(0);
        for (std::thread& thread : threads)
            thread.join();
        std::vector<CReportWorkerNote>& notes = *ReportWorkerNotes();
        bool ok = true;
        for (CPart& part : parts)
        {
            notes.insert(notes.end(), part.notes.begin(), part.notes.end());
            if (part.exception)
                std::rethrow_exception(part.exception);
            written.insert(written.end(), part.written.begin(), part.written.end());
            AddFailure(error, part.error);
            ok = ok && part.ok;
        }
        return ok;
    }

    static void ReleaseConnectionCache(CDbConnection& db)
    {
        if (!db.IsOpen() || db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return;
        try
        {
            db.Execute("PRAGMA shrink_memory");
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }

    // A case query, prepared once on its connection.
    // The statement of a case query, prepared once on its connection.
    static CDbStatement& CaseStatement(CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                       const CCaseQuery& query)
    {
        return CaseStatement(db, statements, query.sql);
    }
    static CDbStatement& CaseStatement(CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                       const CString& sql)
    {
        std::unique_ptr<CDbStatement>& statement = statements[sql];
        if (!statement)
            statement = db.Prepare(db.GetDialect().QuoteNamesOfQuery(sql));
        return *statement;
    }

    static std::unique_ptr<CDbRecordset> OpenCaseRows(CDbConnection& db,
                                                      std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                                      const CCaseQuery& query, const std::vector<CDbValue>& key)
    {
        return db.OpenRecordset(CaseStatement(db, statements, query), query.sql, CaseReportValues(query, key));
    }

    std::unique_ptr<CDbRecordset> OpenCaseRows(const CCaseQuery& query, const std::vector<CDbValue>& key)
    {
        return OpenCaseRows(*m_db, *m_prepared, query, key);
    }

    // The case's settings rows. The types of the keywords asked for are
    // found among the file's hundreds once on each connection of a run,
    // the case's settings then read by type: a run writes its setting
    // types at its first case, before its reports read it, and leaves them
    // after. They are found again once the connection's file, its data
    // version (another connection's change) or the types' number of rows
    // has changed since.
    std::unique_ptr<CDbRecordset> OpenSettingsRows(const std::vector<CDbValue>& key)
    {
        const CCaseQuery& query = m_plan.settingsQuery;
        const CCaseQuery types = SettingTypesQuery(query);
        if (!m_plan.settingTypes || types.sql.IsEmpty() || m_db->GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return OpenCaseRows(query, key);
        CSettingTypesFound& found = *m_plan.settingTypes;
        try
        {
            auto now = OpenCaseRows(
                CCaseQuery{
                    "SELECT (SELECT data_version FROM pragma_data_version), (SELECT COUNT(*) FROM PrSettingType)", 0},
                {});
            if (now->IsEOF())
                return OpenCaseRows(query, key);
            CSettingTypesFound::CFound seen{m_db->GetFileKey(), now->GetValue(0).AsInt(), now->GetValue(1).AsInt(), {}};
            now.reset();
            {
                std::lock_guard<std::mutex> lock(found.mutex);
                const auto it = found.on.find(m_db);
                if (it != found.on.end() && it->second.file == seen.file && it->second.version == seen.version &&
                    it->second.types == seen.types)
                    seen.sql = it->second.sql;
            }
            if (seen.sql.IsEmpty())
            {
                std::vector<long long> ids;
                for (auto rs = OpenCaseRows(types, {}); !rs->IsEOF(); rs->MoveNext())
                {
                    const CDbValue id = rs->GetValue(0);
                    // A type that is not a whole number is left to the query as it stands.
                    if (id.GetKind() != CDbValue::kindInt && !id.IsNull())
                        return OpenCaseRows(query, key);
                    if (!id.IsNull())
                        ids.push_back(id.AsInt());
                }
                seen.sql = SettingsOfTypesQuery(query, ids).sql;
                std::lock_guard<std::mutex> lock(found.mutex);
                found.on[m_db] = seen;
            }
            return OpenCaseRows(CCaseQuery{seen.sql, query.caseConditions}, key);
        }
        catch (CDbException* e)
        {
            e->Delete();
            return OpenCaseRows(query, key);
        }
    }

    // Read between the run's writes, the rows of a results table read as
    // it stands from those its writer just inserted and holds (it holds a
    // table's rows from the first case read so on): no statement is stepped
    // through. False when the writer does not hold the case's rows whole,
    // the file's count of them is not theirs (rows deleted, a rollback, rows
    // put in otherwise), `statement` has not been run yet (its columns, as
    // the file declares them, tell how SQLite reads each value back), or a
    // value is one SQLite may store otherwise than given.
    static bool ReadHeldRows(CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                             const CCaseQuery& query, const std::vector<CDbValue>& key, CDbStatement& statement,
                             CDbRowBlock& block)
    {
        if (query.table.IsEmpty() || key.size() != 2 || db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return false;
        const std::vector<CString>* names = nullptr;
        const std::vector<std::vector<CDbValue>>* batches = nullptr;
        if (!Services::Get().caseExport().StoredCaseRows(query.table, key[0].AsInt(), key[1].AsInt(), names, batches) ||
            !names || !batches || names->empty())
            return false;
        const std::vector<CDbColumnInfo> columns = statement.GetColumns();
        if (columns.empty())
            return false;
        std::vector<size_t> from;
        for (const CDbColumnInfo& column : columns)
        {
            const auto found =
                std::find_if(names->begin(), names->end(),
                             [&](const CString& name) { return name.CompareNoCase(column.m_strName) == 0; });
            if (found == names->end())
                return false;
            from.push_back(static_cast<size_t>(found - names->begin()));
        }
        CDbRowBlock count;
        count.Read(db,
                   CaseStatement(db, statements,
                                 "SELECT COUNT(*) FROM " + query.table + " WHERE SolutionID = ? AND CaseID = ?"),
                   key);
        size_t rows = 0;
        for (const std::vector<CDbValue>& batch : *batches)
            rows += batch.size() / names->size();
        if (count.GetRecordCount() != 1 || count.ValueAt(0, 0).AsInt() != static_cast<long long>(rows))
            return false;
        return block.ReadStoredRows(columns, from, names->size(), *batches);
    }

    // Whether `check` (a query of one value, its parameters the case's key)
    // gives 0 for the case; asked once a case (`checked` holds the answers).
    static bool NoTwoRowsJoined(CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                const CString& check, const std::vector<CDbValue>& key,
                                std::map<CString, bool>& checked)
    {
        // The check's numbered markers are SQLite's.
        if (db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return false;
        const auto found = checked.find(check);
        if (found != checked.end())
            return found->second;
        CDbRowBlock answer;
        answer.Read(db, CaseStatement(db, statements, check), key);
        const bool none = answer.GetRecordCount() == 1 && answer.ValueAt(0, 0).GetKind() == CDbValue::kindInt &&
                          answer.ValueAt(0, 0).AsInt() == 0;
        checked.emplace(check, none);
        return none;
    }

    // The checks of the case's narrowed reads asked all at once
    // (JointNarrowChecks): one statement a case that looks at each table
    // once, where each check asked alone looked at the periods again and
    // cost an execution of its own. A check not of the form joined, and
    // every check when the file refuses the statement, is asked alone.
    static void AskChecksTogether(CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                  const std::vector<const CCaseQuery*>& queries, const std::vector<CDbValue>& key,
                                  std::map<CString, bool>& checked)
    {
        if (db.GetDialect().GetKind() != CDbDialect::dialectSqlite)
            return;
        std::vector<CString> checks;
        for (const CCaseQuery* q : queries)
            if (!q->unorderedNarrow.IsEmpty() && !q->narrowCheck.IsEmpty() && !checked.count(q->narrowCheck) &&
                std::find(checks.begin(), checks.end(), q->narrowCheck) == checks.end())
                checks.push_back(q->narrowCheck);
        // The cases of a run ask the same checks, on whichever worker: joined
        // once for the process (a run asks one or two sets).
        static std::mutex jointMutex;
        static std::vector<std::pair<std::vector<CString>, CJointChecks>> joined;
        CJointChecks joint;
        {
            std::lock_guard<std::mutex> lock(jointMutex);
            const auto found =
                std::find_if(joined.begin(), joined.end(), [&](const auto& j) { return j.first == checks; });
            if (found != joined.end())
                joint = found->second;
            else
            {
                joint = JointNarrowChecks(checks);
                if (joined.size() >= 8)
                    joined.clear();
                joined.emplace_back(checks, joint);
            }
        }
        if (joint.sql.IsEmpty())
            return;
        try
        {
            CDbRowBlock answer;
            answer.Read(db, CaseStatement(db, statements, joint.sql), key);
            if (answer.GetRecordCount() != 1 || answer.GetFieldCount() != joint.fieldCount)
                return;
            const auto none = [&](int field)
            {
                const CDbValue& v = answer.ValueAt(0, field);
                return v.GetKind() == CDbValue::kindInt && v.AsInt() == 0;
            };
            for (size_t c = 0; c < joint.checks.size(); ++c)
                checked.emplace(joint.checks[c], std::all_of(joint.fields[c].begin(), joint.fields[c].end(), none));
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }

    // A section's rows of a case, stepped through and packed.
    static std::unique_ptr<CDbRowBlock> ReadCaseRows(CDbConnection& db,
                                                     std::map<CString, std::unique_ptr<CDbStatement>>& statements,
                                                     const CCaseQuery& query, const std::vector<CDbValue>& key,
                                                     bool orderHere, std::map<CString, bool>* checked = nullptr)
    {
        auto block = std::make_unique<CDbRowBlock>();
        // With `orderHere`, a query whose order's keys it selects (a results
        // table read as it stands, a report query over one) is ordered here
        // when its order is told by those columns alone (SQLite would sort
        // it through a temporary B-tree); read in order otherwise, and from
        // then on once its rows were not told apart so. A large case is
        // ordered by SQLite, whose sort of many rows goes through its
        // temporary files: ordered here, GEN1000's peak rose by 2-3 MiB.
        static std::mutex refusedMutex;
        static std::set<CString> refused;
        if (orderHere && !query.unordered.IsEmpty())
        {
            std::lock_guard<std::mutex> lock(refusedMutex);
            orderHere = refused.count(query.unordered) == 0;
        }
        if (orderHere && !query.unordered.IsEmpty())
        {
            // Without the tables it joins from the left and does not read, when
            // no two of their rows of the case are joined to one row.
            const bool narrow = !query.unorderedNarrow.IsEmpty() && checked &&
                                NoTwoRowsJoined(db, statements, query.narrowCheck, key, *checked);
            CDbStatement& statement = CaseStatement(db, statements, narrow ? query.unorderedNarrow : query.unordered);
            if (!ReadHeldRows(db, statements, query, key, statement, *block))
                block->Read(db, statement, CaseReportValues(query, key));
            std::vector<int> fields;
            for (const CString& column : query.order)
                fields.push_back(block->GetFieldIndex(column));
            if (block->OrderBy(fields))
                return block;
            std::lock_guard<std::mutex> lock(refusedMutex);
            refused.insert(query.unordered);
        }
        block->Read(db, CaseStatement(db, statements, query), CaseReportValues(query, key));
        return block;
    }

    // Reads the rows of the sections; on a report worker, for a case
    // expected to be large, side by side: each reader takes the next section
    // not yet taken. A case written ahead while the run's cases go on is read
    // on one connection until they have ended: read side by side, its
    // sections' rows came all at once beside the next case's write and the
    // collection after it, each reader's thread filling a heap of its own
    // that is handed back only once the case's reports are written, and a
    // run's peak grew with its number of cases. Once the cases have ended
    // (the run's end waits for the reports) the other readers join in.
    // A section whose query fails (the results database refuses it) is left
    // out of `recordsets` and named in `unread` with the database's words.
    void ReadSections(const std::vector<const CReportSectionDef*>& sections, const std::vector<CDbValue>& key,
                      std::map<const CReportSectionDef*, std::unique_ptr<CDbRowBlock>>& recordsets,
                      std::map<const CReportSectionDef*, CString>& unread)
    {
        std::vector<const CCaseQuery*> queries;
        for (const CReportSectionDef* def : sections)
            queries.push_back(&SectionQuery(def));
        // The queries made for the case, if any, kept for the program's next run.
        CKeptCaseQueries::Process().Keep();
        const size_t expected = std::max(m_expectedRows, m_largestRows ? m_largestRows->load() : 0);
        // Half the machine's cores at most: the run's own threads go on meanwhile.
        const size_t readers = m_openMore && ReportWorkerStop() && !m_oneReader && expected >= kRowsForReportThreads
                                   ? std::min({sections.size(), kMostSectionReaders,
                                               static_cast<size_t>(std::thread::hardware_concurrency() / 2)})
                                   : 1;
        std::vector<std::unique_ptr<CDbRowBlock>> read(sections.size());
        std::vector<CString> refused(sections.size());
        const std::vector<bool> none = WithoutRows(queries, key);
        // The answers of the checks of the case's narrowed reads, each asked once.
        std::map<CString, bool> checked;
        if (m_oneReader)
            AskChecksTogether(*m_db, *m_prepared, queries, key, checked);
        const auto readOne =
            [&](CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements, size_t i)
        {
            if (none[i])
            {
                read[i] = std::make_unique<CDbRowBlock>();
                return;
            }
            try
            {
                try
                {
                    read[i] =
                        ReadCaseRows(db, statements, *queries[i], key, m_oneReader, m_oneReader ? &checked : nullptr);
                }
                catch (CDbException* e)
                {
                    // A results file that lacks a column the narrowed query
                    // names is read whole, as before.
                    if (queries[i]->whole.IsEmpty())
                        throw;
                    e->Delete();
                    CCaseQuery whole = *queries[i];
                    whole.sql = whole.whole;
                    whole.whole.Empty();
                    whole.unordered.Empty();
                    read[i] = ReadCaseRows(db, statements, whole, key, false);
                }
            }
            catch (CDbException* e)
            {
                refused[i] = TakeError(e);
                if (refused[i].IsEmpty())
                    refused[i] = "the query failed";
            }
        };
        const auto keep = [&]
        {
            for (size_t i = 0; i < sections.size(); ++i)
                if (read[i])
                    recordsets[sections[i]] = std::move(read[i]);
                else
                {
                    recordsets.erase(sections[i]);
                    unread[sections[i]] = refused[i];
                }
        };
        if (readers <= 1)
        {
            for (size_t i = 0; i < sections.size(); ++i)
                readOne(*m_db, *m_prepared, i);
            keep();
            return;
        }
        std::vector<std::exception_ptr> failures(readers);
        std::atomic<size_t> next{0};
        const auto readOn =
            [&](CDbConnection& db, std::map<CString, std::unique_ptr<CDbStatement>>& statements, size_t reader)
        {
            try
            {
                for (size_t i = next++; i < sections.size(); i = next++)
                    readOne(db, statements, i);
            }
            catch (...)
            {
                failures[reader] = std::current_exception();
                next = sections.size();
            }
        };
        std::vector<std::thread> threads;
        const auto casesEnded = [this] { return m_casesEnded == nullptr || m_casesEnded->load(); };
        // The other readers, each on a connection of its own kept for the
        // cases after (opened at the first case that needs it).
        const auto startOthers = [&]
        {
            while (m_readers.size() < readers - 1)
                m_readers.push_back(CReportConnection{m_openMore(), {}, {}});
            for (size_t r = 1; r < readers; ++r)
                threads.emplace_back([&, r] { readOn(*m_readers[r - 1].db, m_readers[r - 1].prepared, r); });
        };
        if (casesEnded())
            startOthers();
        try
        {
            for (size_t i = next++; i < sections.size(); i = next++)
            {
                readOne(*m_db, *m_prepared, i);
                if (threads.empty() && next < sections.size() && casesEnded())
                    startOthers();
            }
        }
        catch (...)
        {
            failures[0] = std::current_exception();
            next = sections.size();
        }
        for (std::thread& thread : threads)
            thread.join();
        std::exception_ptr first;
        for (std::exception_ptr& failure : failures)
        {
            if (!failure)
                continue;
            if (!first)
            {
                first = failure;
                continue;
            }
            // Only the first failure is passed on; the others' are let go.
            try
            {
                std::rethrow_exception(failure);
            }
            catch (CDbException* e)
            {
                e->Delete();
            }
            catch (...)
            {
            }
        }
        if (first)
            std::rethrow_exception(first);
        keep();
    }

    // Which of `queries` have no rows for the case, told without preparing
    // them: those not prepared on the connection yet whose source table has
    // none of the case's rows, looked at all at once. A section's statement
    // costs some hundred times more to prepare than that look, and a run's
    // cases leave several sections without rows (a model without
    // transfers, inventories or depots, say); the statement is prepared at
    // the first case with rows. A look the file refuses tells nothing.
    std::vector<bool> WithoutRows(const std::vector<const CCaseQuery*>& queries, const std::vector<CDbValue>& key)
    {
        std::vector<bool> none(queries.size(), false);
        std::vector<CString> tables;
        std::vector<size_t> tableOf(queries.size(), std::string::npos);
        for (size_t i = 0; i < queries.size(); ++i)
        {
            const CCaseQuery& q = *queries[i];
            if (q.source.IsEmpty() || m_prepared->count(q.sql))
                continue;
            const auto found = std::find(tables.begin(), tables.end(), q.source);
            tableOf[i] = static_cast<size_t>(found - tables.begin());
            if (found == tables.end())
                tables.push_back(q.source);
        }
        if (tables.empty())
            return none;
        CCaseQuery look{"SELECT ", 1};
        for (const CString& table : tables)
            look.sql += (&table == tables.data() ? "" : ", ") + CString("EXISTS (SELECT 1 FROM ") + table +
                        " WHERE SolutionID = ?1 AND CaseID = ?2)";
        try
        {
            CDbRowBlock held;
            held.Read(*m_db, CaseStatement(*m_db, *m_prepared, look), key);
            if (held.GetRecordCount() != 1 || held.GetFieldCount() != static_cast<int>(tables.size()))
                return none;
            for (size_t i = 0; i < queries.size(); ++i)
                none[i] = tableOf[i] != std::string::npos && held.ValueAt(0, static_cast<int>(tableOf[i])).AsInt() == 0;
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
        return none;
    }

    // The case query of a section, built once: it reads the columns
    // SectionTables reads.
    const CCaseQuery& SectionQuery(const CReportSectionDef* def)
    {
        const std::vector<CString> columns = SectionColumns(def);
        CString names;
        for (const CString& c : columns)
            names += c + ",";
        auto [it, added] = m_sectionQueries.try_emplace(std::make_pair(def->query, names));
        if (added)
        {
            // A section's query depends on the section and the program
            // alone: it is built once for the program and kept between its
            // runs, whichever connection and writer read it first (a worker
            // reading between the run's writes keeps no connection of its
            // own to keep them with).
            it->second = CKeptCaseQueries::Process().Get(def->query, def->columns.front().field, columns);
        }
        return it->second;
    }

    // The connection read on (the run's writer's while a case is read
    // between its writes; none before a worker's first case read on its own).
    CDbConnection* m_db;
    const CReportPlan& m_plan;
    Notify m_notify;
    Convert m_convert;
    std::map<CString, std::unique_ptr<CDbStatement>> m_ownPrepared;
    CPreparedReads* m_prepared;
    CSectionQueries m_ownSectionQueries;
    CSectionQueries& m_sectionQueries;
    OpenConnection m_openMore;
    std::atomic<size_t>* m_largestRows;
    // Set once the run's cases have ended; null for a writer that does not
    // write ahead of them.
    const std::atomic<bool>* m_casesEnded = nullptr;
    size_t m_expectedRows = 0;
    std::vector<CReportConnection> m_ownReaders;
    std::vector<CReportConnection>& m_readers; // the connections beside m_db
    CReportConnection* m_connection = nullptr; // a worker's own, once it has one
    ReadBetweenWrites m_betweenWrites;
    std::function<void()> m_take;
    // The case is read between the run's writes: on one connection.
    bool m_oneReader = false;
};

// A report's workbook written by the application's sink from its cells as
// they are made; false when it was not written.
bool WriteWorkbookOfCells(const CString& path, int32_t columns, const CCaseReportWriter::WorkbookCellsOf& cells,
                          const CReportPeriodLengths* periodLengths)
{
    CReportWorkbookWriter out(path, columns, periodLengths);
    cells(out);
    return out.Finish();
}

// One case's reports written by a worker: what it would have shown, its
// files, and how it ended.
struct CCaseReportOutcome
{
    std::vector<CReportWorkerNote> notes;
    std::vector<CString> written;
    bool failed = false;
    CString error;
    bool readFailed = false; // the results database could not be read
    CString readError;
    std::exception_ptr exception;
};

// The most report workers a run starts: each holds one case's rows.
constexpr size_t kMaxReportWorkers = 4;

} // namespace

namespace
{

bool SameLayout(const CSolutionLayout& a, const CSolutionLayout& b)
{
    return a.periodic == b.periodic && a.global == b.global && a.plants == b.plants && a.globalModels == b.globalModels;
}

bool SamePeriodLengths(const std::vector<CReportPeriodLength>& a, const std::vector<CReportPeriodLength>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CReportPeriodLength& x, const CReportPeriodLength& y)
                      { return x.name == y.name && x.length == y.length; });
}

// A report connection waits for the run's writer as long as one case's
// commit may take instead of giving up after the usual few seconds.
constexpr int kHeldReportBusyMilliseconds = 120000;

// How long a report worker waits for the run's writer to let it read
// between the writes before it opens a connection of its own: the file is
// the writer's from a case's hand-over on, while the next case is solved,
// and the run's own thread lends it to the reports it waits for.
constexpr std::chrono::milliseconds kBetweenWritesPatience{5000};

// Whether the solution's cases stored so far hold as many matrix rows and
// columns as a large case's sections (counted up to that many; a results
// file without them is not known large).
bool LargeSolution(CDbConnection& db, long long solutionId)
{
    CString sql;
    sql.Format("SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM PrPrimalRow WHERE SolutionID = ? LIMIT %zu)) + "
               "(SELECT COUNT(*) FROM (SELECT 1 FROM PrPrimalColumn WHERE SolutionID = ? LIMIT %zu))",
               kRowsForReportThreads, kRowsForReportThreads);
    try
    {
        return QueryResultsValue(db, sql, {CDbValue(solutionId), CDbValue(solutionId)}).AsInt() >=
               static_cast<long long>(kRowsForReportThreads);
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
}

// Reads on the run's writer's connection to the results file `path`
// between its writes (ICaseResultsExport::ReadBetweenWrites).
bool ReadBetweenWritesOf(const CString& path, const std::function<void(CDbConnection&, CPreparedReads&)>& read,
                         std::chrono::milliseconds patience, const std::atomic<bool>* cancel = nullptr)
{
    return Services::Get().caseExport().ReadBetweenWrites(path, read, patience, cancel);
}

// Runs one case's report write on a worker, keeping what it threw for the
// run's thread: a database that cannot be read, or any other failure.
template <class Write>
void WriteCaseKeepingFailure(CCaseReportOutcome& outcome, Write&& write)
{
    try
    {
        write();
    }
    catch (CDbException* e)
    {
        outcome.readFailed = true;
        outcome.readError = TakeError(e);
    }
    catch (...)
    {
        outcome.exception = std::current_exception();
    }
    // A case's rows and report texts are large and freed by now.
    ReleaseFreedMemory();
}

} // namespace

// The read-only connections of a run's report workers: each is opened once,
// at its first use, and handed from worker to worker for the rest of the
// run with the case queries prepared on it and the connections opened
// beside it, so that the catalogue of the results file is read and the
// queries are prepared once per connection instead of once per worker.
class CReportConnections
{
public:
    using Open = std::function<std::unique_ptr<CDbConnection>()>;
    explicit CReportConnections(Open open) : m_open(std::move(open)) {}

    // An idle connection, or a new one when none is idle.
    CReportConnection Take() { return TakeWaiting(std::chrono::milliseconds(0)); }

    // An idle connection; while every connection opened so far is in use,
    // waits up to `patience` for one to come back before opening another.
    CReportConnection TakeWaiting(std::chrono::milliseconds patience)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_opened > 0 && patience.count() > 0)
                m_given.wait_for(lock, patience, [this] { return !m_idle.empty(); });
            if (!m_idle.empty())
            {
                CReportConnection connection = std::move(m_idle.back());
                m_idle.pop_back();
                return connection;
            }
        }
        CReportConnection connection{m_open(), {}, {}};
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_opened;
        return connection;
    }

    // A connection its worker no longer uses, kept for the next.
    void Give(CReportConnection connection)
    {
        if (!connection.db || !connection.db->IsOpen())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(std::move(connection));
        m_given.notify_one();
    }

private:
    Open m_open;
    std::mutex m_mutex;
    std::condition_variable m_given;
    size_t m_opened = 0;
    std::vector<CReportConnection> m_idle;
};

// How long the generation after a run of small cases waits for a report
// worker's connection to come back rather than open one of its own: a small
// case's reports take milliseconds, a connection's catalogue read and case
// queries about as long.
constexpr std::chrono::milliseconds kSmallCaseConnectionWait{250};

// One case's reports written ahead.
struct CHeldCase
{
    CCaseReportOutcome outcome;
    // The case's period lengths as the run had them when the case was stored.
    CReportPeriodLengths periodLengths;
    bool done = false;
    // The case was stored again after its reports were started.
    bool superseded = false;
};

// The reports written ahead of the generation that shows them: a queue of
// stored cases and the workers that write their reports into the held
// folder, each worker with a read-only connection of its own.
struct CHeldReports
{
    CReportPlan plan; // its folder is the held folder
    CString resultsPath;
    CString heldFolder; // set once it is known to be a folder of its own
    CString folder;     // where the reports go when taken
    std::string selection;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> queue;
    std::map<int, CHeldCase> cases;
    size_t idle = 0;
    std::vector<std::thread> workers;
    // The most rows a case's sections held, shared by the writers ahead and after.
    std::atomic<size_t> largestRows{0};
    // The run's cases have ended: no case is collected or stored beside the
    // reports any more.
    std::atomic<bool> casesEnded{false};
    // The cases are read on the run's writer's connection between its
    // writes, where they can be; not those of a large solution, whose reads
    // would hold the writer back, and whose workers' connection is opened
    // by the run's thread as before (opened by a worker, a ten-case GEN1000
    // run peaked 10 MiB higher).
    bool betweenWrites = true;
    // The workers' connections, for the workers ahead and after.
    CReportConnections connections{[this] { return Connect(); }};
    // What was prepared on the connection the generator took from the
    // workers' (its case queries and section queries), kept until the
    // generator lends that connection back, so that the writers after the
    // run do not prepare them again; `generationDb` is the connection they
    // belong to.
    CReportConnection generation;
    const CDbConnection* generationDb = nullptr;

    ~CHeldReports()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop.store(true);
            changed.notify_all();
        }
        for (std::thread& worker : workers)
            worker.join();
        if (!heldFolder.IsEmpty())
            RemovePathTree(heldFolder);
    }

    void Queue(int caseNumber, std::vector<CReportPeriodLength> lengths)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto [it, added] = cases.try_emplace(caseNumber);
        if (!added)
        {
            it->second.superseded = true;
            return;
        }
        it->second.periodLengths[caseNumber] = std::move(lengths);
        queue.push_back(caseNumber);
        // Large cases take turns (CLargeCaseTurn) and are read and written
        // side by side already: a second worker would only wait, holding the
        // memory its thread's heap kept of the case before.
        const size_t most = largestRows.load() >= kRowsForReportThreads ? 1 : kMaxReportWorkers;
        // A further worker's connection reads the file's catalogue and
        // prepares the case queries again, about as much work as a small
        // case's reports: it starts only once a second case waits behind
        // the one the busy workers would take next.
        if (idle == 0 && workers.size() < most && (workers.empty() || queue.size() > 1))
            workers.emplace_back([this] { Work(); });
        changed.notify_all();
    }

    // A connection of the workers' for the generator: its prepared queries
    // wait here while the generator has it.
    std::unique_ptr<CDbConnection> TakeForGeneration(std::chrono::milliseconds patience)
    {
        CReportConnection taken = connections.TakeWaiting(patience);
        std::unique_ptr<CDbConnection> db = std::move(taken.db);
        generation = std::move(taken);
        generationDb = db.get();
        return db;
    }

    // The generator's connection lent to the workers, with what was
    // prepared on it when it was theirs.
    void LendToWorkers(std::unique_ptr<CDbConnection> db)
    {
        CReportConnection connection;
        if (db.get() == generationDb)
            connection = std::move(generation);
        ForgetGeneration();
        connection.db = std::move(db);
        connections.Give(std::move(connection));
    }

    // The generator lets its connection go (or opens another in its place).
    void ForgetGeneration()
    {
        generation = CReportConnection();
        generationDb = nullptr;
    }

    // A read-only connection to the results file that waits for the run's
    // writer instead of failing.
    std::unique_ptr<CDbConnection> Connect() const
    {
        auto db = std::make_unique<CDbConnection>();
        db->OpenFile(resultsPath, true, false);
        CString pragma;
        pragma.Format("PRAGMA busy_timeout = %d", kHeldReportBusyMilliseconds);
        db->Execute(pragma);
        BoundReportCache(*db);
        return db;
    }

    void Work()
    {
        const CReportPeriodLengths* lengths = nullptr;
        CReportConnection connection;
        std::unique_ptr<CCaseReportWriter> writer;
        std::unique_lock<std::mutex> lock(mutex);
        // The connection goes back while no case waits: the writers after
        // the run may then take it.
        const auto giveBack = [&]
        {
            writer.reset();
            connections.Give(std::move(connection));
        };
        for (;;)
        {
            ++idle;
            // No case waits: the small blocks the last one's reports freed
            // go back to the heap rather than wait beside the next case's
            // work (counted idle meanwhile, so that a case queued now takes
            // this worker rather than a new one).
            if (queue.empty() && SmallBlocks::ThreadKeptBytes() != 0)
            {
                lock.unlock();
                SmallBlocks::ReleaseThreadBlocks();
                lock.lock();
            }
            changed.wait(lock, [this] { return stop.load() || !queue.empty(); });
            --idle;
            if (stop.load())
            {
                giveBack();
                return;
            }
            const int caseNumber = queue.front();
            queue.pop_front();
            CHeldCase& held = cases[caseNumber];
            lock.unlock();
            CCaseReportOutcome& outcome = held.outcome;
            {
                CReportWorkerScope scope(stop, outcome.notes);
                WriteCaseKeepingFailure(
                    outcome,
                    [&]
                    {
                        // The worker's connection is opened for the first case
                        // that cannot be read between the run's writes.
                        if (!writer)
                            writer = std::make_unique<CCaseReportWriter>(
                                connection, plan,
                                [](int code, const CString& text) {
                                    ReportWorkerNotes()->push_back({CReportWorkerNote::progress, code, text});
                                },
                                [&lengths](const CString& path, int32_t columns,
                                           const CCaseReportWriter::WorkbookCellsOf& cells)
                                { return WriteWorkbookOfCells(path, columns, cells, lengths); },
                                [this] { return Connect(); }, &largestRows, &casesEnded,
                                [this](const std::function<void(CDbConnection&, CPreparedReads&)>& read) {
                                    return betweenWrites &&
                                           ReadBetweenWritesOf(resultsPath, read, kBetweenWritesPatience, &stop);
                                },
                                [this, &connection] { connection = connections.Take(); });
                        lengths = &held.periodLengths;
                        outcome.failed = !writer->Write(caseNumber, outcome.written, outcome.error);
                        writer->ReleaseCaches();
                    });
            }
            lock.lock();
            // Given back before the case is seen done: the one who waits for
            // it may write it again and then takes this connection.
            if (queue.empty())
                giveBack();
            held.done = true;
            changed.notify_all();
        }
    }

    // A held path or text as it reads with the reports in their folder.
    CString InPlace(const CString& text) const
    {
        CString out = text;
        out.Replace(WithTrailingSeparator(heldFolder), WithTrailingSeparator(folder));
        return out;
    }

    // The case's held reports moved into place and `outcome` filled as if
    // they had been written there; false (its held files removed) when they
    // were not written whole from what the caller would write them from now.
    // Waits while they are being written.
    bool Take(int caseNumber, const std::vector<CReportPeriodLength>& lengths, CCaseReportOutcome& outcome)
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto it = cases.find(caseNumber);
        if (it == cases.end())
            return false;
        changed.wait(lock, [&] { return it->second.done; });
        CHeldCase held = std::move(it->second);
        cases.erase(it);
        lock.unlock();
        CCaseReportOutcome& ahead = held.outcome;
        bool usable = !held.superseded && !ahead.failed && !ahead.readFailed && !ahead.exception &&
                      SamePeriodLengths(held.periodLengths[caseNumber], lengths);
        // A workbook another program has open is not replaced: the case is
        // written again in place, which leaves it and says so.
        for (const CString& path : ahead.written)
            if (usable && path.Right(5).CompareNoCase(".xlsx") == 0 &&
                CReportEventSink::WorkbookOpenElsewhere(InPlace(path)))
                usable = false;
        std::vector<CString> placed;
        for (const CString& path : ahead.written)
        {
            if (usable && RenamePath(path, InPlace(path), TRUE))
                placed.push_back(InPlace(path));
            else
            {
                usable = false;
                RemovePath(path);
            }
        }
        if (!usable)
            return false;
        outcome = CCaseReportOutcome();
        outcome.written = std::move(placed);
        for (CReportWorkerNote& note : ahead.notes)
            outcome.notes.push_back({note.kind, note.code, InPlace(note.text)});
        outcome.error = InPlace(ahead.error);
        return true;
    }
};

bool CRunReportGenerator::WritesOnWorkers() const
{
    // Cases of a results file are written side by side, each on a connection
    // of its own, when the application's sink shows the progress (a sink of
    // the caller's own gets its events on its thread).
    const bool ownSink = m_sink == nullptr || m_sink == &GetReportEventSink();
    return m_connection.IsEmpty() && ownSink && std::thread::hardware_concurrency() > 1;
}

BOOL CRunReportGenerator::HoldReports(long long solutionId, const CString& folder)
{
    m_held.reset();
    if (!WritesOnWorkers() || m_path.IsEmpty())
        return FALSE;
    auto held = std::make_unique<CHeldReports>();
    held->plan.folder = GetPathDirectory(m_selectionFile);
    held->plan.solutionId = solutionId;
    held->folder = folder;
    held->resultsPath = m_path;
    // The held folder is emptied when the reports go: never the reports' own.
    if (held->plan.folder.IsEmpty() || WithTrailingSeparator(held->plan.folder) == WithTrailingSeparator(folder))
        return FALSE;
    held->heldFolder = held->plan.folder;
    CString error;
    if (!ReadReportFile(m_selectionFile, held->selection) ||
        !ChooseReports(m_selectionFile, held->plan.chosen, error, &held->selection))
        return FALSE;
    try
    {
        CReportPlan& plan = held->plan;
        const auto read = [&](CDbConnection& db)
        {
            plan.settingsQuery = SettingsQueryOf(plan.chosen, db);
            plan.layout = QuerySolutionLayout(db, solutionId);
        };
        // On the run's writer's connection while it holds the file and its
        // cases are small; the workers' first connection otherwise, opened
        // here as the reports ahead start.
        bool large = false;
        if (!ReadBetweenWritesOf(
                m_path,
                [&](CDbConnection& db, CPreparedReads&)
                {
                    large = LargeSolution(db, solutionId);
                    if (large)
                        return;
                    read(db);
                    // The writer holds the rows of the results tables the
                    // reports read as they stand from the next case it
                    // writes on: they are read from there between its writes.
                    for (const CChosenReport& c : plan.chosen)
                        for (const CReportSectionDef* def : c.sections)
                            if (const CString table = ResultsTableReadAsItStands(def->query); !table.IsEmpty())
                                Services::Get().caseExport().HoldStoredRows(table);
                },
                std::chrono::milliseconds(0)) ||
            large)
        {
            held->betweenWrites = false;
            CReportConnection connection = held->connections.Take();
            read(*connection.db);
            held->connections.Give(std::move(connection));
        }
    }
    catch (CDbException* e)
    {
        e->Delete();
        return FALSE;
    }
    // The user's number separators are read once, by this thread, before
    // the workers format numbers.
    FormatNumberGrouped(1.0, kReportDecimals);
    m_held = std::move(held);
    return TRUE;
}

void CRunReportGenerator::WriteCaseAhead(int caseNumber)
{
    // The workbooks' period lengths come from the case state, which only this thread reads.
    if (m_held)
        m_held->Queue(caseNumber, CReportEventSink::PeriodLengthsOfCase(caseNumber));
}

CRunReportGenerator::CRunReportGenerator() = default;
CRunReportGenerator::~CRunReportGenerator() = default;

CString CRunReportGenerator::SourceName() const
{
    return m_connection.IsEmpty() ? m_path : CStoreConnectItems::Parse(m_connection).Describe();
}

void CRunReportGenerator::Notify(int code, const CString& text)
{
    IReportProgressSink& sink = m_sink ? *m_sink : GetReportEventSink();
    sink.NotifyReportProgress(code, text);
}

std::unique_ptr<CDbConnection> CRunReportGenerator::OpenFileConnection() const
{
    auto db = std::make_unique<CDbConnection>();
    db->OpenFile(m_path, true, false);
    BoundReportCache(*db);
    return db;
}

void CRunReportGenerator::OnResults(const std::function<void(CDbConnection&)>& read)
{
    if (m_onWriter && ReadBetweenWritesOf(
                          m_path, [&](CDbConnection& db, CPreparedReads&) { read(db); }, std::chrono::milliseconds(0)))
        return;
    OwnConnection();
    read(*m_db);
}

void CRunReportGenerator::OwnConnection()
{
    if (m_onWriter && !m_db)
        m_db = m_held && m_held->resultsPath == m_path ? m_held->TakeForGeneration(std::chrono::milliseconds(0))
                                                       : OpenFileConnection();
    m_onWriter = false;
}

bool CRunReportGenerator::Open(CString& error)
{
    if (m_db || m_onWriter)
        return true;
    auto db = std::make_unique<CDbConnection>();
    const bool server = !m_connection.IsEmpty();
    const CStoreConnectItems store = CStoreConnectItems::Parse(m_connection);
    const CString name = SourceName();
    try
    {
        // The run's connection text names the store's items; the driver
        // takes them as an ODBC connection string.
        if (server)
            db->OpenOdbc(store.OdbcString(), true, name);
        else
        {
            switch (CDbConnection::DetectFileKind(m_path))
            {
            case CDbConnection::fileMissing:
                error = "The results database " + PathForMessage(m_path) + " does not exist.";
                return false;
            case CDbConnection::fileSqlite: break;
            default:
                error =
                    "The results database " + PathForMessage(m_path) + " is not a results database of this program.";
                return false;
            }
            // After a run that wrote reports ahead, the run's writer's
            // connection serves while it holds the file, or else a
            // connection of its report workers, its catalogue read already.
            // After large cases, the workers' connection: the generation
            // lends it to its workers, which read side by side.
            if (m_held && m_held->resultsPath == m_path && m_held->betweenWrites &&
                m_held->largestRows.load() < kRowsForReportThreads &&
                ReadBetweenWritesOf(
                    m_path,
                    [](CDbConnection& writer, CPreparedReads&)
                    { QueryResultsValue(writer, "SELECT COUNT(*) FROM PrSolution"); },
                    std::chrono::milliseconds(0)))
            {
                m_onWriter = true;
                return true;
            }
            if (m_held && m_held->resultsPath == m_path)
                db = m_held->TakeForGeneration(m_held->largestRows.load() < kRowsForReportThreads
                                                   ? kSmallCaseConnectionWait
                                                   : std::chrono::milliseconds(0));
            else
            {
                db->OpenFile(m_path, true, false);
                BoundReportCache(*db);
            }
        }
        QueryResultsValue(*db, "SELECT COUNT(*) FROM PrSolution");
    }
    catch (CDbException* e)
    {
        if (m_held && db.get() == m_held->generationDb)
            m_held->ForgetGeneration();
        error = "The results database " + name + " cannot be read: " + TakeError(e);
        return false;
    }
    m_db = std::move(db);
    return true;
}

CDbValue CRunReportGenerator::NewestSolutionOfModel(CDbConnection& db)
{
    const CReportedModel& m = m_reportedModel;
    if (m.name.IsEmpty())
        return QueryResultsValue(db, "SELECT MAX(SolutionID) FROM PrSolution");
    // The model's own runs: a PrModel row names it with its home folder (or
    // none recorded), as the results file's purge finds them.
    CString home = m.homeDirectory;
    while (home.GetLength() > 1 && (home.Right(1) == "/" || home.Right(1) == "\\"))
        home = home.Left(home.GetLength() - 1);
    CString sql = "SELECT MAX(SolutionID) FROM PrModel WHERE lower(ModelName) = lower(?) AND "
                  "(rtrim(HomeDirectory, '/') = ? OR HomeDirectory IS NULL) AND "
                  "SolutionID IN (SELECT SolutionID FROM PrSolution)";
    std::vector<CDbValue> values = {CDbValue(m.name), CDbValue(home)};
    // In a server store, who stored the run too, where that was recorded.
    if (!m_connection.IsEmpty() && db.TableExists("QuorStoreRun"))
    {
        // Runs stored by earlier versions name the user "\\user" and the
        // machine "host." when there is no domain: they are this user's too.
        sql += " AND (SolutionID NOT IN (SELECT SolutionID FROM QuorStoreRun) OR SolutionID IN (SELECT SolutionID "
               "FROM QuorStoreRun WHERE UserName IN (?, ?) AND MachineName IN (?, ?)))";
        values.emplace_back(m.userName);
        values.emplace_back(m.userName.Find('\\') < 0 ? "\\" + m.userName : m.userName);
        values.emplace_back(m.machineName);
        values.emplace_back(m.machineName.Find('.') < 0 ? m.machineName + "." : m.machineName);
    }
    return QueryResultsValue(db, sql, values);
}

int CRunReportGenerator::CheckSolution(long long solutionId, int /*reserved*/, CString& error)
{
    error.Empty();
    if (!Open(error))
        return kReportSolutionMissing;
    try
    {
        // Without a run's own solution id, the newest solution of the model.
        CDbValue found;
        OnResults(
            [&](CDbConnection& db)
            {
                found = solutionId > 0 ? QueryResultsValue(db, "SELECT SolutionID FROM PrSolution WHERE SolutionID = ?",
                                                           {CDbValue(solutionId)})
                                       : NewestSolutionOfModel(db);
            });
        if (found.IsNull())
        {
            if (solutionId <= 0 && !m_reportedModel.name.IsEmpty())
                error = "The results database " + SourceName() + " holds no solution of the model " +
                        m_reportedModel.name + " of " + m_reportedModel.homeDirectory + ".";
            return kReportSolutionMissing;
        }
        m_solutionId = found.AsInt();
        CDbValue cases;
        OnResults(
            [&](CDbConnection& db) {
                cases =
                    QueryResultsValue(db, "SELECT COUNT(*) FROM PrCase WHERE SolutionID = ?", {CDbValue(m_solutionId)});
            });
        return cases.AsInt() > 0 ? kReportSolutionAvailable : kReportSolutionMissing;
    }
    catch (CDbException* e)
    {
        error = "The results database " + SourceName() + " cannot be read: " + TakeError(e);
        return kReportSolutionMissing;
    }
}

BOOL CRunReportGenerator::ListStoredCases(std::vector<int>& cases, CString& error)
{
    cases.clear();
    if ((!m_db && !m_onWriter) || m_solutionId == 0)
    {
        error = LoadResourceString(2694);
        return FALSE;
    }
    try
    {
        OnResults(
            [&](CDbConnection& db)
            {
                auto rs = OpenResultsQuery(db, "SELECT CaseID FROM PrCase WHERE SolutionID = ? ORDER BY CaseID",
                                           {CDbValue(m_solutionId)});
                for (; !rs->IsEOF(); rs->MoveNext())
                    cases.push_back(static_cast<int>(rs->GetValue(0).AsInt()));
            });
    }
    catch (CDbException* e)
    {
        error = "The results database " + SourceName() + " cannot be read: " + TakeError(e);
        return FALSE;
    }
    return TRUE;
}

void CRunReportGenerator::EndCasesAhead()
{
    if (m_held)
        m_held->casesEnded = true;
}

void CRunReportGenerator::BeginReports()
{
    // The generation after the run: the cases written ahead are read side
    // by side from now on, if the run has not said so before.
    EndCasesAhead();
    m_written.clear();
}

void CRunReportGenerator::DropConnection()
{
    if (m_held)
        m_held->ForgetGeneration();
    m_db.reset();
    m_onWriter = false;
}

void CRunReportGenerator::EndReports()
{
    m_db.reset();
    m_onWriter = false;
    m_held.reset();
}

BOOL CRunReportGenerator::GenerateReports(long long solutionId, CString& error)
{
    error.Empty();
    if (m_solutionId == 0)
    {
        CString why;
        if (CheckSolution(solutionId, 10, why) != kReportSolutionAvailable)
        {
            error = why.IsEmpty() ? LoadResourceString(2694) : why;
            Notify(REPORT_PROGRESS_FAILED, error);
            return FALSE;
        }
    }
    CReportPlan plan;
    plan.folder = m_folder.IsEmpty() ? GetPathDirectory(m_selectionFile) : m_folder;
    plan.solutionId = m_solutionId;
    // The reports held ahead chose from the same selection when its bytes
    // are still the file's: they are not chosen again.
    std::string selection;
    if (m_held && ReadReportFile(m_selectionFile, selection) && selection == m_held->selection)
        plan.chosen = m_held->plan.chosen;
    else if (!ChooseReports(m_selectionFile, plan.chosen, error))
    {
        Notify(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }

    bool failed = false;
    try
    {
        OnResults(
            [&](CDbConnection& db)
            {
                plan.settingsQuery = SettingsQueryOf(plan.chosen, db);
                plan.layout = QuerySolutionLayout(db, m_solutionId);
            });
        if (WritesOnWorkers() && !m_cases.empty())
            return WriteCasesSideBySide(plan, error);
        OwnConnection();
        m_held.reset();
        CCaseReportWriter writer(*m_db, plan, [this](int code, const CString& text) { Notify(code, text); });
        for (const int caseNumber : m_cases)
        {
            if (AppSession().StopRequested())
            {
                Notify(REPORT_PROGRESS_STOPPED, CString());
                return TRUE;
            }
            if (!writer.Write(caseNumber, m_written, error))
                failed = true;
        }
    }
    catch (CDbException* e)
    {
        error = "The results database " + SourceName() + " cannot be read: " + TakeError(e);
        Notify(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }
    return Finished(failed, error);
}

BOOL CRunReportGenerator::Finished(bool failed, CString& error)
{
    Notify(failed ? REPORT_PROGRESS_FAILED : REPORT_PROGRESS_FINISHED, CString());
    if (failed && error.IsEmpty())
        error = "Some reports could not be written.";
    // The failures are one a line: the first is told, the others counted
    // (the run log has a line for each).
    int lines = 1;
    for (int at = error.Find('\n'); at >= 0; at = error.Find('\n', at + 1))
        ++lines;
    if (failed && lines > 1)
    {
        CString more;
        more.Format(" (and %d more reports not written: see the run log)", lines - 1);
        error = error.Left(error.Find('\n')) + more;
    }
    return failed ? FALSE : TRUE;
}

BOOL CRunReportGenerator::WriteCasesSideBySide(const CReportPlan& plan, CString& error)
{
    const size_t count = m_cases.size();
    std::vector<CCaseReportOutcome> outcomes(count);
    // Guarded by `mutex`: the next case to start, whether cases still start,
    // and which have ended.
    std::mutex mutex;
    std::condition_variable ended;
    size_t next = 0;
    bool starting = true;
    std::vector<bool> done(count, false);
    std::atomic<bool> stop{false};
    // The workbooks' period lengths come from the case state, which only this thread reads.
    CReportPeriodLengths periodLengths;
    for (const int caseNumber : m_cases)
        periodLengths[caseNumber] = CReportEventSink::PeriodLengthsOfCase(caseNumber);
    // Reports written ahead are taken only when written from the same
    // selection and solution into this folder.
    if (m_held)
    {
        const CHeldReports& held = *m_held;
        std::string selection;
        if (!ReadReportFile(m_selectionFile, selection) || selection != held.selection ||
            held.plan.solutionId != plan.solutionId || held.plan.settingsQuery.sql != plan.settingsQuery.sql ||
            !SameLayout(held.plan.layout, plan.layout) ||
            WithTrailingSeparator(held.folder) != WithTrailingSeparator(plan.folder))
            m_held.reset();
    }
    CHeldReports* const held = m_held.get();
    // The cases not written ahead are read with the setting types found
    // for those that were (of the same solution and selection).
    CReportPlan casesPlan = plan;
    if (held)
        casesPlan.settingTypes = held->plan.settingTypes;
    std::atomic<size_t> largestRows{0};
    const auto work = [&]
    {
        CReportConnection connection;
        std::unique_ptr<CCaseReportWriter> writer;
        // A connection of the workers ahead is taken and given back.
        const auto giveBack = [&]
        {
            writer.reset();
            if (held)
                held->connections.Give(std::move(connection));
        };
        for (;;)
        {
            size_t i = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!starting || next >= count)
                {
                    giveBack();
                    return;
                }
                i = next++;
            }
            CCaseReportOutcome& outcome = outcomes[i];
            if (!held || !held->Take(m_cases[i], periodLengths.at(m_cases[i]), outcome))
            {
                CReportWorkerScope scope(stop, outcome.notes);
                WriteCaseKeepingFailure(
                    outcome,
                    [&]
                    {
                        // Cases like those written ahead are read on several
                        // connections; after a run, between its writes while
                        // its writer holds the file.
                        if (!writer)
                            writer = std::make_unique<CCaseReportWriter>(
                                connection, casesPlan,
                                [](int code, const CString& text) {
                                    ReportWorkerNotes()->push_back({CReportWorkerNote::progress, code, text});
                                },
                                // The application's sink writes each workbook, from its data in memory.
                                [&periodLengths](const CString& path, int32_t columns,
                                                 const CCaseReportWriter::WorkbookCellsOf& cells)
                                { return WriteWorkbookOfCells(path, columns, cells, &periodLengths); },
                                [this] { return OpenFileConnection(); }, held ? &held->largestRows : &largestRows,
                                nullptr,
                                held && held->betweenWrites
                                    ? CCaseReportWriter::ReadBetweenWrites(
                                          [this,
                                           &stop](const std::function<void(CDbConnection&, CPreparedReads&)>& read)
                                          { return ReadBetweenWritesOf(m_path, read, kBetweenWritesPatience, &stop); })
                                    : CCaseReportWriter::ReadBetweenWrites(),
                                [this, held, &connection] {
                                    connection =
                                        held ? held->connections.Take() : CReportConnection{OpenFileConnection(), {}};
                                });
                        outcome.failed = !writer->Write(m_cases[i], outcome.written, outcome.error);
                        writer->ReleaseCaches();
                    });
            }
            std::lock_guard<std::mutex> lock(mutex);
            done[i] = true;
            if (outcome.readFailed || outcome.exception)
                starting = false;
            ended.notify_all();
        }
    };
    if (AppSession().StopRequested())
    {
        Notify(REPORT_PROGRESS_STOPPED, CString());
        return TRUE;
    }
    // The user's number separators are read once, by this thread, before
    // the workers format numbers.
    FormatNumberGrouped(1.0, kReportDecimals);
    // This thread's connection serves the workers meanwhile: it is one of
    // the workers' own, with their case queries prepared on it.
    const bool lent = held && m_db && held->resultsPath == m_path;
    if (lent)
        held->LendToWorkers(std::move(m_db));
    // The run's thread waits for the reports: its writer's file is theirs
    // meanwhile.
    if (held && held->betweenWrites)
        Services::Get().caseExport().LendResultsToReaders();
    std::vector<std::thread> workers;
    for (size_t w = 0; w < std::min(count, kMaxReportWorkers); ++w)
        workers.emplace_back(work);

    // This thread runs the program's events meanwhile, passes a stop on, and
    // shows each case's progress once it and the cases before it have ended.
    bool failed = false;
    bool stopped = false;
    size_t shown = 0;
    const auto show = [&](CCaseReportOutcome& outcome)
    {
        for (const CReportWorkerNote& note : outcome.notes)
            switch (note.kind)
            {
            case CReportWorkerNote::progress: Notify(note.code, note.text); break;
            case CReportWorkerNote::status: Services::Get().status().SetStatusText(note.text); break;
            case CReportWorkerNote::warning: ShowWarning(note.text); break;
            }
        m_written.insert(m_written.end(), outcome.written.begin(), outcome.written.end());
        if (outcome.failed)
            failed = true;
        AddFailure(error, outcome.error);
    };
    const CCaseReportOutcome* broken = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            while (shown < count && done[shown] && !broken)
            {
                CCaseReportOutcome& outcome = outcomes[shown++];
                lock.unlock();
                show(outcome);
                lock.lock();
                if (outcome.readFailed || outcome.exception)
                    broken = &outcome;
            }
            const bool running = std::find(done.begin(), done.begin() + static_cast<long>(next), false) !=
                                 done.begin() + static_cast<long>(next);
            if (!running && (!starting || next >= count))
                break;
            ended.wait_until(lock, std::chrono::system_clock::now() + std::chrono::milliseconds(50));
            lock.unlock();
            Services::Get().events().DispatchPendingEvents();
            lock.lock();
            if (AppSession().StopRequested() && !stop.load())
            {
                stop.store(true);
                if (next < count && starting)
                    stopped = true;
                starting = false;
            }
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    if (lent)
        try
        {
            m_db = held->TakeForGeneration(std::chrono::milliseconds(0));
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    if (broken && broken->exception)
        std::rethrow_exception(broken->exception);
    if (broken)
    {
        error = "The results database " + SourceName() + " cannot be read: " + broken->readError;
        Notify(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }
    if (stopped)
    {
        Notify(REPORT_PROGRESS_STOPPED, CString());
        return TRUE;
    }
    return Finished(failed, error);
}

CString CRunReportGenerator::GetCaseSolutionList(const CString& modelFolder, CString& error)
{
    error.Empty();
    if (!Open(error))
        return CString();
    try
    {
        OwnConnection();
        return QueryCaseSolutionList(*m_db, modelFolder);
    }
    catch (CDbException* e)
    {
        error = "The case list cannot be read from the results database: " + TakeError(e);
        return CString();
    }
}

BOOL CRunReportGenerator::GenerateCaseComparison(const CString& connectionAndCases, CString& error)
{
    error.Empty();
    const int caret = connectionAndCases.Find('^');
    const CString connection = caret < 0 ? CString() : connectionAndCases.Left(caret);
    const CString selected = caret < 0 ? connectionAndCases : connectionAndCases.Mid(caret + 1);
    // A file connection names the results file after "Data Source=" (quoted
    // or not); any other text is the server store's connection.
    const int source = connection.Find("Data Source=");
    if (source >= 0)
    {
        CString path = connection.Mid(source + 12);
        if (path.Left(1) == "\"")
            path = path.Mid(1, std::max(path.Find('"', 1) - 1, 0));
        else if (path.Find(';') >= 0)
            path = path.Left(path.Find(';'));
        if (m_path != path)
            DropConnection();
        m_path = path;
        m_connection.Empty();
    }
    else if (!connection.IsEmpty())
    {
        if (m_connection != connection)
            DropConnection();
        m_connection = connection;
    }
    IReportProgressSink& sink = m_sink ? *m_sink : GetReportEventSink();
    if (!Open(error))
    {
        sink.NotifyReportProgress(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }
    m_written.clear();
    const CString folder = m_folder.IsEmpty() ? GetPathDirectory(m_selectionFile) : m_folder;
    BOOL ok = FALSE;
    try
    {
        OwnConnection();
        ok = WriteCaseComparisonReports(*m_db, m_selectionFile, ParseComparedCases(selected), folder, sink, m_written,
                                        error);
    }
    catch (CDbException* e)
    {
        error = "The results database cannot be read: " + TakeError(e);
        ok = FALSE;
    }
    catch (const CComError&)
    {
        sink.NotifyReportProgress(REPORT_PROGRESS_STOPPED, CString());
        return FALSE;
    }
    sink.NotifyReportProgress(ok ? REPORT_PROGRESS_FINISHED : REPORT_PROGRESS_FAILED, error);
    return ok;
}

void InstallRunReportGenerator()
{
    SetReportGeneratorFactory([] { return std::make_unique<CRunReportGenerator>(); });
}
