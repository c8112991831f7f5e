#include "reports/generator/RunReportGenerator.h"

#include "reports/ComError.h"
#include "reports/HtmlReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDataFile.h"
#include "reports/ReportEventSink.h"
#include "reports/generator/CaseComparisonReport.h"
#include "reports/generator/ReportQueries.h"
#include "reports/generator/ReportText.h"

#include "app/core/QUOR32App.h"
#include "platform/afx/Codepage.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/ModelFolderFiles.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace
{

constexpr unsigned kReportDecimals = 4;
constexpr int kDefaultTextLinesPerPage = 66;
constexpr int kDefaultHtmlLinesPerPage = 52;
constexpr int kTextPageHeaderLines = 4;

CString TakeError(CDbException* e)
{
    CString text = e->m_strError;
    e->Delete();
    return text;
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

// One case's rows of one section, read once.
struct CSectionRows
{
    const CReportSectionDef* def = nullptr;
    CDbRecordset* rows = nullptr; // shared by the reports of a case
    std::vector<int> fields;      // position of each column's field (-1: none)
};

struct CCaseFacts
{
    int caseNumber = 0;
    CString description;
    double objective = 0;
    std::map<CString, CDbValue> settings; // keyword (upper case) to value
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

CString CaseLine(const CCaseFacts& facts)
{
    CString text;
    text.Format("Case %d: %s", facts.caseNumber, facts.description.GetString());
    return text;
}

CString ObjectiveLine(const CCaseFacts& facts)
{
    return "Objective function: " + NumberText(facts.objective);
}

CString DateText()
{
    char buffer[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", std::localtime(&now));
    return buffer;
}

// The row source of one section for the HTML table writer.
class CSectionSource : public CQuorAdoDataSrc
{
public:
    explicit CSectionSource(CSectionRows& section) : m_section(section) {}
    int FetchRow(const CString&, CReportRowValues& values, CReportRowMarks&, CStringArray& columnTexts,
                 CStringArray& columnClasses) override
    {
        const auto& columns = m_section.def->columns;
        if (columnTexts.GetSize() == 0)
            for (const CReportColumnDef& c : columns)
            {
                columnTexts.Add(EscapeReportHtml(c.heading));
                columnClasses.Add(c.kind == ReportColumnKind::text ? "l" : "r");
            }
        CDbRecordset& rs = *m_section.rows;
        if (rs.IsEOF())
            return REPORT_ROW_END;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const int field = m_section.fields[i];
            if (field < 0 || rs.GetValue(field).IsNull())
                values[i] = std::monostate();
            else if (columns[i].kind == ReportColumnKind::number)
                values[i] = rs.GetValue(field).AsDouble();
            else if (columns[i].kind == ReportColumnKind::integer)
                values[i] = static_cast<int>(rs.GetValue(field).AsInt());
            else
                values[i] = EscapeReportHtml(CellText(rs.GetValue(field), ReportColumnKind::text));
        }
        rs.MoveNext();
        return REPORT_ROW_DATA;
    }

private:
    CSectionRows& m_section;
};

class CCaseHtmlReport : public CHtmlReport
{
public:
    CCaseHtmlReport(const CString& title, const CString& folder, int linesPerPage, const CCaseFacts& facts,
                    std::vector<CSectionRows>& sections)
        : CHtmlReport(1762), m_folder(folder), m_facts(facts), m_sections(sections)
    {
        m_strTitle = EscapeReportHtml(title);
        m_nLinesPerPage = linesPerPage > 10 ? linesPerPage : kDefaultHtmlLinesPerPage;
        m_nLinesLeft = m_nLinesPerPage;
        SetAllDecimals(kReportDecimals);
    }
    CString GetOutputDirectory() override { return m_folder; }
    void WriteBody() override
    {
        bool first = true;
        for (CSectionRows& section : m_sections)
        {
            section.rows->MoveFirst();
            CSectionSource source(section);
            const CString title = EscapeReportHtml(section.def->title);
            if (first)
            {
                // The table of contents goes behind the banner page, in a
                // table of its own that the contents close.
                Write("<table align=center border=0 width=\"100%\"><tr><td>" + GetTocAnchor());
                StartPageBudget();
                Write(GetPageBreak(CString(), false));
                UseLines(GetHeaderLineCount() + 2);
                Write("<p class=bl>" + EscapeReportHtml(CaseLine(m_facts)) + "<br>\n" + ObjectiveLine(m_facts) +
                      "</p>\n");
            }
            WriteSourceTable(title, source, title, 1, 0, 0, false, true, true);
            first = false;
        }
    }

private:
    CString m_folder;
    const CCaseFacts& m_facts;
    std::vector<CSectionRows>& m_sections;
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

    std::string Write(std::vector<CSectionRows>& sections)
    {
        NewPage();
        Line(CaseLine(m_facts));
        Line(ObjectiveLine(m_facts));
        for (CSectionRows& section : sections)
            WriteSection(section);
        return m_text;
    }
    int Pages() const { return m_page; }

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
    }
    void WriteSection(CSectionRows& section)
    {
        const auto& columns = section.def->columns;
        CDbRecordset& rs = *section.rows;
        std::vector<int> widths;
        for (const CReportColumnDef& c : columns)
            widths.push_back(CString(c.heading).GetLength());
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            for (size_t i = 0; i < columns.size(); ++i)
                if (section.fields[i] >= 0)
                    widths[i] =
                        std::max(widths[i], CellText(rs.GetValue(section.fields[i]), columns[i].kind).GetLength());
        const auto row = [&](const std::vector<CString>& cells)
        {
            CString text;
            for (size_t i = 0; i < cells.size(); ++i)
            {
                CString cell = cells[i];
                const int pad = widths[i] - cell.GetLength();
                const CString blanks(' ', pad > 0 ? pad : 0);
                text += (columns[i].kind == ReportColumnKind::text ? cell + blanks : blanks + cell) + "  ";
            }
            return text;
        };
        std::vector<CString> heading, rule;
        for (size_t i = 0; i < columns.size(); ++i)
        {
            heading.push_back(columns[i].heading);
            rule.push_back(CString('-', widths[i]));
        }
        const auto startTable = [&](bool continued)
        {
            Line(CString());
            Line(CString(section.def->title) + (continued ? " (continued)" : ""));
            Line(row(heading));
            Line(row(rule));
        };
        if (m_lines + 5 > m_linesPerPage)
            NewPage();
        startTable(false);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        {
            if (m_lines >= m_linesPerPage)
            {
                NewPage();
                startTable(true);
            }
            std::vector<CString> cells;
            for (size_t i = 0; i < columns.size(); ++i)
                cells.push_back(section.fields[i] < 0 ? CString()
                                                      : CellText(rs.GetValue(section.fields[i]), columns[i].kind));
            Line(row(cells));
        }
    }

    CString m_title;
    const CCaseFacts& m_facts;
    int m_linesPerPage;
    int m_page = 0;
    int m_lines = 0;
    std::string m_text;
};

// The workbook of a report as a data file: the title and the case, then each
// section's title, headings and rows, a blank row between sections.
CReportData WorkbookData(const CString& title, const CCaseFacts& facts, std::vector<CSectionRows>& sections,
                         const CString& workbookPath)
{
    CReportData data;
    data.workbookPath = PathToUtf8(workbookPath);
    int32_t row = 0;
    const auto textCell = ReportTextCell;
    data.rows.push_back({row++, {textCell(0, title)}});
    data.rows.push_back({row++, {textCell(0, CaseLine(facts))}});
    CReportDataCell objective;
    objective.column = 1;
    objective.number = facts.objective;
    objective.precision = -1;
    data.rows.push_back({row++, {textCell(0, "Objective function"), objective}});
    for (CSectionRows& section : sections)
    {
        const auto& columns = section.def->columns;
        data.columns = std::max<int32_t>(data.columns, static_cast<int32_t>(columns.size()));
        ++row;
        data.rows.push_back({row++, {textCell(0, section.def->title)}});
        CReportDataRow heading{row++, {}};
        for (size_t i = 0; i < columns.size(); ++i)
            heading.cells.push_back(textCell(static_cast<int32_t>(i), columns[i].heading));
        data.rows.push_back(std::move(heading));
        CDbRecordset& rs = *section.rows;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        {
            CReportDataRow line{row++, {}};
            line.cells.reserve(columns.size());
            for (size_t i = 0; i < columns.size(); ++i)
            {
                const int field = section.fields[i];
                if (field < 0 || rs.GetValue(field).IsNull())
                    continue;
                if (columns[i].kind == ReportColumnKind::text)
                    line.cells.push_back(
                        textCell(static_cast<int32_t>(i), CellText(rs.GetValue(field), columns[i].kind)));
                else
                {
                    CReportDataCell cell;
                    cell.column = static_cast<int32_t>(i);
                    cell.number = rs.GetValue(field).AsDouble();
                    // Workbooks keep the figures whole (ten decimals), for further work.
                    cell.precision = static_cast<int16_t>(columns[i].kind == ReportColumnKind::integer ? 0 : -1);
                    line.cells.push_back(cell);
                }
            }
            data.rows.push_back(std::move(line));
        }
    }
    data.columns = std::max<int32_t>(data.columns, 2);
    return data;
}

bool WriteWholeFile(const CString& path, const std::string& bytes, CString& error)
{
    std::string err;
    if (!WriteOutputFileAtomically(PathToUtf8(path), bytes, err))
    {
        error = "The report " + path + " could not be written: " + CString(err.c_str());
        return false;
    }
    return true;
}

} // namespace

CRunReportGenerator::CRunReportGenerator() = default;
CRunReportGenerator::~CRunReportGenerator() = default;

void CRunReportGenerator::Notify(int code, const CString& text)
{
    IReportProgressSink& sink = m_sink ? *m_sink : GetReportEventSink();
    sink.NotifyReportProgress(code, text);
}

bool CRunReportGenerator::Open(CString& error)
{
    if (m_db)
        return true;
    auto db = std::make_unique<CDbConnection>();
    const bool server = !m_connection.IsEmpty();
    const CString name = server ? CString("the results store") : m_path;
    try
    {
        if (server)
            db->OpenOdbc(m_connection, true);
        else
        {
            switch (CDbConnection::DetectFileKind(m_path))
            {
            case CDbConnection::fileMissing:
                error = "The results database " + m_path + " does not exist.";
                return false;
            case CDbConnection::fileSqlite: break;
            default:
                error = "The results database " + m_path + " is not a results database of this program.";
                return false;
            }
            db->OpenFile(m_path, true, false);
        }
        db->QueryValue("SELECT COUNT(*) FROM PrSolution");
    }
    catch (CDbException* e)
    {
        error = "The results database " + name + " cannot be read: " + TakeError(e);
        return false;
    }
    m_db = std::move(db);
    return true;
}

int CRunReportGenerator::CheckSolution(long long solutionId, int /*reserved*/, CString& error)
{
    error.Empty();
    if (!Open(error))
        return kReportSolutionMissing;
    try
    {
        // Without a run's own solution id, the latest solution is reported.
        const CDbValue found =
            solutionId > 0
                ? m_db->QueryValue("SELECT SolutionID FROM PrSolution WHERE SolutionID = ?", {CDbValue(solutionId)})
                : m_db->QueryValue("SELECT MAX(SolutionID) FROM PrSolution");
        if (found.IsNull())
            return kReportSolutionMissing;
        m_solutionId = found.AsInt();
        const CDbValue cases =
            m_db->QueryValue("SELECT COUNT(*) FROM PrCase WHERE SolutionID = ?", {CDbValue(m_solutionId)});
        return cases.AsInt() > 0 ? kReportSolutionAvailable : kReportSolutionMissing;
    }
    catch (CDbException* e)
    {
        error = "The results database " + m_path + " cannot be read: " + TakeError(e);
        return kReportSolutionMissing;
    }
}

BOOL CRunReportGenerator::ListStoredCases(std::vector<int>& cases, CString& error)
{
    cases.clear();
    if (!m_db || m_solutionId == 0)
    {
        error = LoadResourceString(2694);
        return FALSE;
    }
    try
    {
        auto rs = m_db->OpenRecordset("SELECT CaseID FROM PrCase WHERE SolutionID = ? ORDER BY CaseID",
                                      {CDbValue(m_solutionId)});
        for (; !rs->IsEOF(); rs->MoveNext())
            cases.push_back(static_cast<int>(rs->GetValue(0).AsInt()));
    }
    catch (CDbException* e)
    {
        error = "The results database " + m_path + " cannot be read: " + TakeError(e);
        return FALSE;
    }
    return TRUE;
}

void CRunReportGenerator::BeginReports()
{
    m_written.clear();
}

void CRunReportGenerator::EndReports()
{
    m_db.reset();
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
    // The selection: the main model's element of the run's selection file.
    CXmlDocument selection;
    if (!selection.LoadFileUtf8(PathToUtf8(m_selectionFile)) || selection.GetRoot().FirstChild().IsNull())
    {
        error = "The report selection " + m_selectionFile + " cannot be read: " + selection.GetLastError().Describe();
        Notify(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }
    const CXmlElement plant =
        selection.GetRoot().GetName() == "ReportConfiguration" ? selection.GetRoot() : selection.GetRoot().FirstChild();
    const CString folder = m_folder.IsEmpty() ? GetPathDirectory(m_selectionFile) : m_folder;

    struct Chosen
    {
        const CReportDef* report;
        std::vector<const CReportSectionDef*> sections;
    };
    std::vector<Chosen> chosen;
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
            Chosen c{report, {}};
            for (CXmlElement s = element.FirstChild(); s; s = s.NextSibling())
                if (FirstAttributeOn(s, "ReportSectionOn", true))
                    if (const CReportSectionDef* def = FindReportSection(s.GetName()))
                        c.sections.push_back(def);
            if (element.FirstChild().IsNull())
                for (const char* s : report->sections)
                    c.sections.push_back(FindReportSection(s));
            chosen.push_back(std::move(c));
        }

    bool failed = false;
    try
    {
        const CString settingsSql = BuildCaseSettingsQuery();
        for (const int caseNumber : m_cases)
        {
            if (theApp.m_bStopRequested)
            {
                Notify(REPORT_PROGRESS_STOPPED, CString());
                return TRUE;
            }
            const std::vector<CDbValue> key{CDbValue(m_solutionId), CDbValue(caseNumber)};
            CCaseFacts facts;
            facts.caseNumber = caseNumber;
            auto caseRow = m_db->OpenRecordset(
                "SELECT Description, ObjectiveFunction FROM PrCase WHERE SolutionID = ? AND CaseID = ?", key);
            if (caseRow->IsEOF())
            {
                CString text;
                text.Format("Case %d is not in the results database: no reports were written for it.", caseNumber);
                Notify(REPORT_PROGRESS_LOG, text);
                continue;
            }
            facts.description = caseRow->GetValue(0).AsText();
            facts.objective = caseRow->GetValue(1).AsDouble();
            auto settings = m_db->OpenRecordset(settingsSql, key);
            const int keyword = settings->GetFieldIndex("Keyword");
            for (; !settings->IsEOF(); settings->MoveNext())
            {
                const int columns[] = {settings->GetFieldIndex("TextValue"), settings->GetFieldIndex("IntegerValue"),
                                       settings->GetFieldIndex("DoubleValue")};
                for (const int c : columns)
                    if (c >= 0 && !settings->GetValue(c).IsNull())
                    {
                        facts.settings[settings->GetValue(keyword).AsText().MakeUpper()] = settings->GetValue(c);
                        break;
                    }
            }

            // Each section's rows are read once per case, whichever reports show them.
            std::map<const CReportSectionDef*, std::unique_ptr<CDbRecordset>> recordsets;
            const auto rowsOf = [&](const CReportSectionDef* def)
            {
                std::unique_ptr<CDbRecordset>& rs = recordsets[def];
                if (!rs)
                    rs = m_db->OpenRecordset(BuildCaseReportQuery(def->query, def->columns.front().field), key);
                CSectionRows s;
                s.def = def;
                s.rows = rs.get();
                for (const CReportColumnDef& c : def->columns)
                    s.fields.push_back(rs->GetFieldIndex(c.field));
                return s;
            };

            CString number;
            number.Format("%06d", caseNumber);
            for (const Chosen& c : chosen)
            {
                std::vector<CSectionRows> sections;
                for (const CReportSectionDef* def : c.sections)
                    sections.push_back(rowsOf(def));
                const CString base =
                    SafeBaseName(c.report->nameSetting[0] ? facts.Setting(c.report->nameSetting) : CString(),
                                 c.report->defaultName) +
                    number;
                const CString title = c.report->title;
                switch (c.report->Format())
                {
                case ReportFormat::html:
                {
                    Notify(REPORT_PROGRESS_STATUS, "Writing report " + base + ".htm");
                    CCaseHtmlReport report(
                        title, folder, facts.IntSetting("HtmlLinesPerPage", kDefaultHtmlLinesPerPage), facts, sections);
                    report.SetOutputPath(base + ".htm");
                    if (!report.OpenOutput())
                    {
                        failed = true;
                        break;
                    }
                    report.WriteDocument(true);
                    const CString path = JoinDirectoryAndFile(folder, base);
                    m_written.push_back(path + ".htm");
                    m_written.push_back(path + "_menu.htm");
                    m_written.push_back(path + "_frame.html");
                    break;
                }
                case ReportFormat::text:
                {
                    const CString path = JoinDirectoryAndFile(folder, base + ".txt");
                    Notify(REPORT_PROGRESS_STATUS, "Writing report " + path);
                    CTextReportWriter writer(title, facts,
                                             facts.IntSetting("TextLinesPerPage", kDefaultTextLinesPerPage));
                    if (!WriteWholeFile(path, writer.Write(sections), error))
                    {
                        Notify(REPORT_PROGRESS_LOG, error);
                        failed = true;
                        break;
                    }
                    m_written.push_back(path);
                    break;
                }
                case ReportFormat::workbook:
                {
                    const CString path = JoinDirectoryAndFile(folder, base + ".xlsx");
                    Notify(REPORT_PROGRESS_STATUS, "Writing report " + path);
                    const CString dataPath = JoinDirectoryAndFile(folder, base + ".qrd");
                    if (!WriteReportDataFile(dataPath, WorkbookData(title, facts, sections, path), error))
                    {
                        Notify(REPORT_PROGRESS_LOG, "The data file " + dataPath + " could not be written: " + error);
                        failed = true;
                        break;
                    }
                    Notify(REPORT_PROGRESS_DATA_FILE, dataPath);
                    std::remove(PathToUtf8(dataPath).c_str());
                    m_written.push_back(path);
                    break;
                }
                }
            }
        }
    }
    catch (CDbException* e)
    {
        error = "The results database " + (m_connection.IsEmpty() ? m_path : CString("store")) +
                " cannot be read: " + TakeError(e);
        Notify(REPORT_PROGRESS_FAILED, error);
        return FALSE;
    }
    Notify(failed ? REPORT_PROGRESS_FAILED : REPORT_PROGRESS_FINISHED, CString());
    if (failed && error.IsEmpty())
        error = "Some reports could not be written.";
    return failed ? FALSE : TRUE;
}

CString CRunReportGenerator::GetCaseSolutionList(const CString& modelFolder, CString& error)
{
    error.Empty();
    if (!Open(error))
        return CString();
    try
    {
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
            m_db.reset();
        m_path = path;
        m_connection.Empty();
    }
    else if (!connection.IsEmpty())
    {
        if (m_connection != connection)
            m_db.reset();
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
