// The reporting component's pieces: the spreadsheet data file, the default
// selection, the report queries, and how the component refuses results it
// cannot read. The reports of a whole run are checked by run_reports_check.py.
#include "reports/CaseComparisonConfig.h"
#include "reports/ReportAnchors.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDataFile.h"
#include "reports/ReportEventSink.h"
#include "reports/generator/KeptReportQueries.h"
#include "reports/generator/ReportQueries.h"
#include "reports/generator/RunReportGenerator.h"

#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/workbook/Workbook.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbRowBlock.h"
#include "platform/xml/XmlDocument.h"
#include "results/ResultsSchema.h"
#include "results/export/ReportViewTable.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

namespace
{

// A row block's cell as text: its kind, its integer, its number's bits and
// its text, so that rows compare bit for bit.
std::string CellBits(const CDbRowBlock::CCell& cell)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &cell.number, sizeof bits);
    return std::to_string(cell.kind) + ":" + std::to_string(cell.integer) + ":" + std::to_string(bits) + ":" +
           std::string(cell.text) + "|";
}

CReportData SampleData()
{
    CReportData data;
    data.unused = "x";
    data.workbookPath = "/tmp/Book000012.xlsx";
    data.columns = 3;
    CReportDataCell number;
    number.column = 1;
    number.number = 2.5;
    number.precision = 2;
    CReportDataCell text;
    text.column = 0;
    text.type = 1;
    text.text = "Caf\xc3\xa9 <&>";
    CReportDataCell other;
    other.column = 2;
    other.type = 5;
    data.rows.push_back({0, {text, number, other}});
    data.rows.push_back({4, {number}});
    return data;
}

TEST(ReportDataFile, RoundTripsAndRefusesEveryTruncation)
{
    const std::string bytes = EncodeReportData(SampleData());
    CReportData read;
    CString error;
    ASSERT_TRUE(DecodeReportData(bytes, read, error)) << error.str();
    EXPECT_EQ(read.workbookPath, "/tmp/Book000012.xlsx");
    EXPECT_EQ(read.columns, 3);
    ASSERT_EQ(read.rows.size(), 2u);
    ASSERT_EQ(read.rows[0].cells.size(), 3u);
    EXPECT_EQ(read.rows[0].cells[0].text, "Caf\xc3\xa9 <&>");
    EXPECT_EQ(read.rows[0].cells[1].number, 2.5);
    EXPECT_EQ(read.rows[0].cells[2].type, 5); // a cell of another type takes only its column and type
    EXPECT_EQ(read.rows[1].row, 4);
    // A file cut anywhere is refused whole, never read in part.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        CReportData partial;
        EXPECT_FALSE(DecodeReportData(bytes.substr(0, n), partial, error)) << n;
        EXPECT_TRUE(partial.rows.empty());
    }
    // A row count far beyond the file's size is not believed.
    std::string huge = bytes;
    const size_t countAt = 2 + 1 + 2 + read.workbookPath.size() + 4;
    huge[countAt + 3] = 0x7f;
    EXPECT_FALSE(DecodeReportData(huge, read, error));
}

TEST(ReportEventSink, CaseNumberOfAWorkbookName)
{
    EXPECT_EQ(CReportEventSink::CaseNumberOfWorkbook("Book12.xls"), -1); // ten characters
    EXPECT_EQ(CReportEventSink::CaseNumberOfWorkbook("Summary000012.xls"), 12);
    EXPECT_EQ(CReportEventSink::CaseNumberOfWorkbook("Summary000012.xlsx"), 12);
    EXPECT_EQ(CReportEventSink::StatusText(1, ""), CString("Reporting has successfully finished."));
    EXPECT_EQ(CReportEventSink::StatusText(0, "Writing"), CString("Writing"));
    EXPECT_TRUE(CReportEventSink::StatusText(7, "x").IsEmpty());
}

// A data file as the reporting component writes it, byte by byte: rows out
// of order, a second cell at one place, a cell of another type, a rounded
// number, then the case's period lengths below the data.
TEST(ReportEventSink, DataFileBecomesAWorkbookWithThePeriodLengths)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sink");
    const std::string book = (folder.path() / "Summary000012.xlsx").string();
    std::string bytes;
    const auto i16 = [&](int v) { bytes += static_cast<char>(v & 0xff), bytes += static_cast<char>((v >> 8) & 0xff); };
    const auto i32 = [&](int v)
    {
        for (int b = 0; b < 4; ++b)
            bytes += static_cast<char>((v >> (8 * b)) & 0xff);
    };
    const auto str = [&](const std::string& s) { i16(static_cast<int>(s.size())), bytes += s; };
    const auto number = [&](int column, double v, int precision)
    {
        i32(column), i16(0);
        bytes.append(reinterpret_cast<const char*>(&v), 8);
        i16(precision);
    };
    str("");
    str(book);
    i32(3); // columns
    i32(2); // rows
    i32(2), i32(3);
    i32(0), i16(1), str("Caf\xc3\xa9 <&>");
    number(1, 2.123456, 2);
    i32(2), i16(5); // another type: nothing further
    i32(0), i32(2);
    i32(0), i16(2), str("first");
    i32(0), i16(1), str("second"); // the later cell at one place wins
    const std::string dataPath = (folder.path() / "Summary000012.qrd").string();
    std::ofstream(dataPath, std::ios::binary) << bytes;

    CCaseState& state = GetCaseState(theApp);
    auto* assembled = new CAssembledCase(12, 12, "REFINERY", "Base");
    CCaseTable* periods = FindOrAddCaseTable(assembled->m_arrTables, " periods ", 1);
    periods->m_arrColumns.Add("JAN");
    periods->m_arrColumns.Add("FEB");
    periods->m_arrValues.Add(new CCaseValue("TEXT", "JAN", 1, nullptr, 0));
    periods->m_arrValues.Add(new CCaseValue("LEN ", "JAN", 31, nullptr, 1));
    periods->m_arrValues.Add(new CCaseValue("len", "FEB", 28.5, nullptr, 2));
    periods->m_arrValues.Add(new CCaseValue("LEN", "MAR", 30, nullptr, 3)); // more lengths than columns
    state.m_arrAssembledCases.Add(assembled);
    const bool converted = CReportEventSink::ConvertDataFile(CString(dataPath.c_str()));
    state.m_arrAssembledCases.DeleteAll();
    ASSERT_TRUE(converted);

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString(book.c_str()))) << wb.GetErrorMessage().str();
    const CSheetCells* sheet = wb.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    const auto text = [&](int r, int c)
    {
        const CWorkbookCell* cell = sheet->GetCell(r, c);
        return cell && cell->m_type == WorkbookCellType::Text ? cell->m_strText.str() : std::string("-");
    };
    const auto value = [&](int r, int c)
    {
        const CWorkbookCell* cell = sheet->GetCell(r, c);
        return cell && cell->m_type == WorkbookCellType::Number ? cell->m_dValue : -1.0;
    };
    EXPECT_EQ(text(0, 0), "second");
    EXPECT_EQ(text(2, 0), "Caf\xe9 <&>");
    EXPECT_EQ(value(2, 1), 2.12);
    EXPECT_EQ(sheet->GetCell(2, 2), nullptr);
    EXPECT_EQ(text(3, 0), "PeriodCase");
    EXPECT_EQ(text(4, 0), "JAN");
    EXPECT_EQ(value(4, 1), 31);
    EXPECT_EQ(text(5, 0), "FEB");
    EXPECT_EQ(value(5, 1), 28.5);
    EXPECT_EQ(sheet->GetCell(6, 0), nullptr);
    EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(0), 11);
    EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(1), 21);
    EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(2), 11);

    // The same file cut short writes no workbook.
    const std::string cutBook = (folder.path() / "Cut000001.xlsx").string();
    CReportData data;
    CString error;
    ASSERT_TRUE(DecodeReportData(bytes, data, error)) << error.str();
    data.workbookPath = cutBook;
    std::string cut = EncodeReportData(data);
    cut.resize(cut.size() - 3);
    std::ofstream(dataPath, std::ios::binary | std::ios::trunc) << cut;
    EXPECT_FALSE(CReportEventSink::ConvertDataFile(CString(dataPath.c_str())));
    EXPECT_FALSE(std::filesystem::exists(cutBook));
}

// A workbook's figure is stored as its fixed-point text at its precision
// (-1: ten decimals) reads back: figures next to a half at their last
// decimal, figures already at their decimals, and figures of many decimals.
TEST(ReportEventSink, WorkbookFiguresAreTheirFixedPointTextsReadBack)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("figures");
    const std::string book = (folder.path() / "Figures000001.xlsx").string();
    struct CFigure
    {
        double value;
        int precision;
    };
    std::vector<CFigure> figures = {{2.675, 2},
                                    {1.005, 2},
                                    {0.125, 2},
                                    {0.375, 2},
                                    {-0.0005, 3},
                                    {2.5, 0},
                                    {-2.5, 0},
                                    {1e-7, -1},
                                    {1234567.891, 0},
                                    {0.1 + 0.2, 2},
                                    {1e300, 2},
                                    {-1e-300, 4},
                                    {4503599627370495.5, 0},
                                    {123.456, 15}};
    uint64_t state = 2027;
    const auto next = [&state]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const int precision = static_cast<int>(next() % 9) - 1;
        const int places = precision < 0 ? 10 : precision;
        double value =
            (static_cast<double>(next() % 100000000) + 0.5 * static_cast<double>(next() % 2)) / std::pow(10.0, places);
        const int nudge = static_cast<int>(next() % 7) - 3;
        for (int k = 0; k < std::abs(nudge); ++k)
            value = std::nextafter(value, nudge < 0 ? 0.0 : 1e300);
        if (next() % 3 == 0)
            value =
                static_cast<double>(next()) / 9007199254740992.0 * std::pow(10.0, static_cast<int>(next() % 12) - 4);
        figures.push_back({next() % 2 ? -value : value, precision});
    }
    {
        CReportWorkbookWriter writer(CString(book.c_str()), 1, nullptr);
        for (size_t r = 0; r < figures.size(); ++r)
        {
            writer.Row(static_cast<int32_t>(r));
            CReportDataCell cell;
            cell.number = figures[r].value;
            cell.precision = static_cast<int16_t>(figures[r].precision);
            writer.Cell(cell);
        }
        ASSERT_TRUE(writer.Finish());
    }
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString(book.c_str()))) << wb.GetErrorMessage().str();
    const CSheetCells* sheet = wb.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    int wrong = 0;
    for (size_t r = 0; r < figures.size() && wrong < 10; ++r)
    {
        const CFigure& f = figures[r];
        std::vector<char> text(400);
        std::snprintf(text.data(), text.size(), "%.*f", f.precision < 0 ? 10 : f.precision, f.value);
        const double want = std::strtod(text.data(), nullptr);
        const CWorkbookCell* cell = sheet->GetCell(static_cast<int>(r), 0);
        ASSERT_NE(cell, nullptr) << r;
        if (cell->m_dValue != want)
        {
            ++wrong;
            ADD_FAILURE() << std::hexfloat << f.value << " at " << f.precision << ": " << cell->m_dValue << ", not "
                          << want;
        }
    }
}

// A workbook's numbers and ASCII texts handed over without a cell made for
// them give the workbook their cells give, of either kind: figures rounded
// to their precision, a negative zero shown as 0, a text past the longest a
// data file holds cut there, and nothing after a text the code page cannot
// hold.
TEST(ReportEventSink, CellsHandedOverInPlaceWriteTheWorkbookTheirCellsWrite)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("inplace");
    const std::string longText(0x8000 + 5, 't');
    struct CEntry
    {
        bool number;
        double value;
        int16_t precision;
        std::string text;
    };
    const std::vector<CEntry> entries = {{true, 2.675, 2, ""},
                                         {true, -0.0, -1, ""},
                                         {true, 1234567.891, 0, ""},
                                         {false, 0, 0, "Crude"},
                                         {false, 0, 0, ""},
                                         {false, 0, 0, longText},
                                         {true, 1e-7, -1, ""},
                                         {false, 0, 0, "<&\">"},
                                         {false, 0, 0, "Caf\xC3\xA9"},
                                         {false, 0, 0, "\xF0\x9F\x98\x80"},
                                         {true, 5, 0, ""}};
    for (const char* kind : {".xlsx", ".xls"})
    {
        const auto write = [&](const std::string& name, bool inPlace)
        {
            const std::string book = (folder.path() / (name + kind)).string();
            CReportWorkbookWriter writer(CString(book.c_str()), 2, nullptr);
            for (size_t r = 0; r < entries.size(); ++r)
            {
                const CEntry& e = entries[r];
                writer.Row(static_cast<int32_t>(r));
                const bool ascii = std::all_of(e.text.begin(), e.text.end(),
                                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
                if (e.number && inPlace)
                    writer.Number(1, e.value, e.precision);
                else if (e.number)
                    writer.Cell(ReportNumberCell(1, e.value, e.precision));
                else if (inPlace && ascii)
                    writer.AsciiText(0, e.text);
                else if (ascii)
                    writer.Cell(ReportTextCell(0, CString(e.text.c_str())));
                else
                {
                    CReportDataCell cell; // a text as UTF-8
                    cell.type = 1;
                    cell.text = e.text;
                    writer.Cell(cell);
                }
            }
            EXPECT_TRUE(writer.Finish()) << book;
            std::ifstream in(book, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A package's entries carry the two-second time they were written at.
            for (size_t i = 0; i + 16 <= bytes.size(); ++i)
                if (bytes.compare(i, 4, "PK\x03\x04") == 0)
                    bytes.replace(i + 10, 4, 4, '\0');
                else if (bytes.compare(i, 4, "PK\x01\x02") == 0)
                    bytes.replace(i + 12, 4, 4, '\0');
            return bytes;
        };
        const std::string byCells = write("Cells000001", false), inPlace = write("Place000001", true);
        ASSERT_FALSE(byCells.empty()) << kind;
        EXPECT_TRUE(byCells == inPlace) << kind;
    }
}

TEST(ReportCatalogue, AModelWithoutASelectionTakesTheDefaultOfItsType)
{
    // Shows the input: ReportConfiguration
    CQuorModelFile model;
    model.SetModelType(MODELTYPE_GLOBAL);
    std::string xml;
    model.GetReportConfigurationXml(xml);
    EXPECT_EQ(xml, LoadReportSelectionDocument(true, false));
    EXPECT_EQ(model.m_reportSelectionXml, xml);
    // A selection the model holds is its own.
    model.SetReportConfigurationXml("<ReportConfiguration/>");
    model.GetReportConfigurationXml(xml);
    EXPECT_EQ(xml, "<ReportConfiguration/>");
}

// The default selection's text is the one its document prints: the
// catalogue's reports and sections as elements of a document, each kind of
// model's, printed without indents.
TEST(ReportCatalogue, TheDefaultSelectionIsTheTextOfItsDocument)
{
    for (const bool global : {false, true})
        for (const bool periodic : {false, true})
        {
            CXmlDocument document;
            CXmlElement root = document.Create("ReportConfiguration");
            for (const char* group : {"HtmlReports", "TextReports", "ExcelSpreadSheets", "FlowsheetFile"})
            {
                CXmlElement groupNode = root.AddChild(group);
                for (const CReportDef& r : GetReportCatalogue())
                {
                    if (std::strcmp(r.group, group) != 0 || r.models == (global ? 1 : 2))
                        continue;
                    CXmlElement report = groupNode.AddChild(CString(kReportElementPrefix) + r.element);
                    const bool otherKind = r.periodicModels >= 0 && (r.periodicModels == 1) != periodic;
                    report.SetAttribute("ReportOn", r.defaultOn && !otherKind ? "1" : "0");
                    for (const char* section : r.sections)
                        report.AddChild(section).SetAttribute("ReportSectionOn", "1");
                }
                if (std::strcmp(group, "FlowsheetFile") == 0 && !global)
                    groupNode.AddChild(CString(kReportElementPrefix) + "FlowsheetDataFile")
                        .SetAttribute("ReportOn", "0");
            }
            EXPECT_EQ(LoadReportSelectionDocument(global, periodic), root.GetOuterXml())
                << "global " << global << ", periodic " << periodic;
        }
}

TEST(ReportCatalogue, DefaultSelectionHasEveryHtmlReportButRangeAndTrancolOn)
{
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFromString(LoadReportSelectionDocument()));
    const CXmlElement html = document.GetRoot().GetChild("HtmlReports");
    int on = 0;
    for (const CXmlElement& report : html.GetChildren())
    {
        const bool expected =
            report.GetName() != "QuorReporting.RangeReport" && report.GetName() != "QuorReporting.TrancolReport";
        EXPECT_EQ(report.GetAttribute("ReportOn") == "1", expected) << report.GetName().str();
        on += expected;
        EXPECT_FALSE(report.GetChildren().empty()) << report.GetName().str();
    }
    EXPECT_EQ(on, 4);
    EXPECT_TRUE(document.GetRoot().GetChild("HtmlReports").GetChild("QuorReporting.GlobalFullSolutionReport").IsNull());
    CXmlDocument global;
    ASSERT_TRUE(global.LoadFromString(LoadReportSelectionDocument(true)));
    EXPECT_FALSE(global.GetRoot().GetChild("HtmlReports").GetChild("QuorReporting.GlobalFullSolutionReport").IsNull());
    EXPECT_TRUE(global.GetRoot().GetChild("HtmlReports").GetChild("QuorReporting.DownReport").IsNull());
    // A global model's full solution report is on for its own kind, periodic or not.
    for (const bool periodic : {false, true})
    {
        CXmlDocument kind;
        ASSERT_TRUE(kind.LoadFromString(LoadReportSelectionDocument(true, periodic)));
        for (const char* group : {"HtmlReports", "TextReports"})
        {
            const CXmlElement reports = kind.GetRoot().GetChild(group);
            const bool html = CString(group) == "HtmlReports";
            const CString full =
                html ? "QuorReporting.GlobalFullSolutionReport" : "QuorReporting.GlobalFullSolutionTextReport";
            const CString down = html ? "QuorReporting.GlobalPeriodicFullSolutionReport"
                                      : "QuorReporting.GlobalPeriodicFullSolutionTextReport";
            EXPECT_EQ(reports.GetChild(full).GetAttribute("ReportOn") == "1", html && !periodic) << group;
            EXPECT_EQ(reports.GetChild(down).GetAttribute("ReportOn") == "1", html && periodic) << group;
        }
    }
    // Every section a report names exists, with columns.
    for (const CReportDef& r : GetReportCatalogue())
        for (const char* s : r.sections)
            ASSERT_NE(FindReportSection(s), nullptr) << s;
}

TEST(ReportQueries, NamedQueriesAreInlinedAndOnlyTableNamesPass)
{
    const CString sql = BuildCaseReportQuery("RN_StreamDispSummary").sql;
    EXPECT_EQ(sql.Left(5), CString("WITH "));
    EXPECT_NE(sql.Find("VN_UnitMaterials AS ("), -1) << sql.str();
    EXPECT_NE(sql.Find("WHERE SolutionID = ? AND CaseID = ?"), -1);
    // A query of every row of one view reading a results table is that
    // view's own text, narrowed to the case once.
    const CCaseQuery purchases = BuildCaseReportQuery("RN_MatPurch");
    EXPECT_EQ(purchases.sql.Find("WITH "), -1) << purchases.sql.str();
    EXPECT_EQ(purchases.sql.Left(15), CString("SELECT * FROM ("));
    EXPECT_EQ(purchases.caseConditions, 1u);
    // The outer order names the selection's columns, unqualified.
    EXPECT_NE(purchases.sql.Find(") AS ReportRows WHERE SolutionID = ? AND CaseID = ? ORDER BY SolutionID, CaseID, "
                                 "ModelID, PeriodID"),
              -1)
        << purchases.sql.str();
    EXPECT_EQ(BuildCaseReportQuery("PrPrimalRow", "RowName").sql,
              CString("SELECT * FROM PrPrimalRow WHERE SolutionID = ? AND CaseID = ? ORDER BY PeriodID, RowName"));
    // The results table whose rows a query's rows stand on, where its text
    // tells: none for a query over several queries, nor for a table read as
    // it stands (prepared for what a look at its rows costs).
    for (const auto& [name, source] : std::vector<std::pair<const char*, const char*>>{{"RN_MatPurch", "PrPurchase"},
                                                                                       {"PrPrimalRow", ""},
                                                                                       {"DepotSales", "PrSale"},
                                                                                       {"Inventories", "PrInventory"},
                                                                                       {"RN_StreamDispSummary", ""}})
        EXPECT_EQ(BuildCaseReportQuery(name, "", {"ModelID"}).source, CString(source)) << name;
    EXPECT_TRUE(BuildCaseReportQuery("PrCase; DROP TABLE PrCase").sql.IsEmpty());
    EXPECT_TRUE(BuildCaseReportQuery("Unknown").sql.IsEmpty());
    // Every section's query is known; a results table read as it stands is
    // named as such, and told so without building the query.
    int tables = 0;
    for (const CReportSectionDef& s : GetReportSections())
    {
        const CCaseQuery q = BuildCaseReportQuery(s.query, s.columns.front().field);
        EXPECT_FALSE(q.sql.IsEmpty()) << s.query;
        EXPECT_EQ(q.table, ResultsTableReadAsItStands(s.query)) << s.query;
        tables += q.table.IsEmpty() ? 0 : 1;
    }
    EXPECT_EQ(tables, 4);
    EXPECT_EQ(BuildCaseReportQuery("PrPrimalColumn").table, CString("PrPrimalColumn"));
    for (const char* other : {"PrSolutionValues", "RN_MatPurch", "DepotSales", "PrCase; DROP TABLE PrCase"})
    {
        EXPECT_TRUE(BuildCaseReportQuery(other).table.IsEmpty()) << other;
        EXPECT_TRUE(ResultsTableReadAsItStands(other).IsEmpty()) << other;
    }
}

// A case's reports read two or three of its hundreds of settings: the query
// gives the rows of the keywords asked for (whatever the case of their
// letters) of that case alone, in the order of the case's settings by type,
// so that of two models' rows of one keyword the later is the one kept;
// the same rows by the SQLite form (a collation) and the server store's
// (upper()).
TEST(ReportQueries, TheSettingsQueryReadsOnlyTheKeywordsAskedForInTheCasesOrder)
{
    testsupport::TempFolder folder("settingsquery");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    db.Execute("CREATE TABLE PrSetting (SolutionID INTEGER, CaseID INTEGER, ModelID INTEGER, SettingTypeID INTEGER, "
               "TextValue VARCHAR(255), IntegerValue INTEGER, DoubleValue DOUBLE, DateValue DATETIME)");
    db.Execute("CREATE INDEX \"PrSetting key\" ON PrSetting (SolutionID, CaseID, SettingTypeID)");
    db.Execute("CREATE TABLE PrSettingType (SettingTypeID INTEGER, Keyword VARCHAR(50), DataTypeID SMALLINT)");
    db.Execute("CREATE INDEX \"PrSettingType key\" ON PrSettingType (SettingTypeID)");
    db.Execute("INSERT INTO PrSettingType VALUES (1, 'HtmlLinesPerPage', 1), (2, 'Other', 1), (3, 'ReportName', 0), "
               "(4, 'TextLinesPerPage', 1)");
    db.Execute("INSERT INTO PrSetting VALUES (1, 1, 1, 3, 'North', NULL, NULL, NULL), "
               "(1, 1, 1, 2, 'x', NULL, NULL, NULL), (1, 1, 1, 1, NULL, 40, NULL, NULL), "
               "(1, 1, 2, 3, 'South', NULL, NULL, NULL), (1, 1, 1, 4, NULL, NULL, 2.5, NULL), "
               "(1, 2, 1, 1, NULL, 99, NULL, NULL), (2, 1, 1, 3, 'Other run', NULL, NULL, NULL)");
    const std::vector<std::string> expected{"HtmlLinesPerPage|-|40|-|", "ReportName|North|-|-|",
                                            "ReportName|South|-|-|", "TextLinesPerPage|-|-|2.5|"};
    for (const bool sqlite : {true, false})
    {
        const CCaseQuery query =
            BuildCaseSettingsQuery({"htmllinesperpage", "ReportName", "TEXTlinesPERpage", "Missing"}, sqlite);
        EXPECT_EQ(query.sql.Find("COLLATE NOCASE") >= 0, sqlite);
        auto rs = OpenResultsQuery(db, query.sql, CaseReportValues(query, {CDbValue(1), CDbValue(1)}));
        std::vector<std::string> rows;
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            std::string row;
            for (int i = 0; i < rs->GetFieldCount(); ++i)
                row += std::string(rs->GetValue(i).IsNull() ? "-" : rs->GetValue(i).AsText().GetString()) + "|";
            rows.push_back(row);
        }
        EXPECT_EQ(rows, expected) << (sqlite ? "SQLite form" : "server form");
        if (!sqlite)
            continue;
        // Read by the setting types its keywords name, found once: the same
        // rows in the same order; no type found, no row.
        std::vector<long long> types;
        for (auto found = OpenResultsQuery(db, SettingTypesQuery(query).sql, SettingTypesQuery(query).values);
             !found->IsEOF(); found->MoveNext())
            types.push_back(found->GetValue(0).AsInt());
        EXPECT_EQ(types.size(), 3u);
        for (const auto& [found, want] :
             {std::pair{types, expected}, std::pair{std::vector<long long>{}, std::vector<std::string>{}}})
        {
            const CCaseQuery byType = SettingsOfTypesQuery(query, found);
            EXPECT_EQ(byType.sql.Find("COLLATE"), -1) << byType.sql.str();
            auto typed = OpenResultsQuery(db, byType.sql, CaseReportValues(byType, {CDbValue(1), CDbValue(1)}));
            std::vector<std::string> typedRows;
            for (; !typed->IsEOF(); typed->MoveNext())
            {
                std::string row;
                for (int i = 0; i < typed->GetFieldCount(); ++i)
                    row +=
                        std::string(typed->GetValue(i).IsNull() ? "-" : typed->GetValue(i).AsText().GetString()) + "|";
                typedRows.push_back(row);
            }
            EXPECT_EQ(typedRows, want);
        }
    }
}

// A case's query keeps only that case in what it reads, yet gives the rows
// the stored view over every case gives for it: checked for every stored
// query on a file holding rows of two solutions and two cases.
namespace
{

const std::pair<int, int> kFilledCases[] = {{1, 1}, {1, 2}, {2, 1}};

// A results file holding three rows of every results table for each of
// kFilledCases, and every stored report query as a view.
void FillEveryTableAndView(CDbConnection& db)
{
    const auto& cases = kFilledCases;
    db.Execute("BEGIN");
    for (const CResultsTableDef& t : GetResultsSchema())
    {
        CString columns;
        for (const CResultsColumnDef& c : t.columns)
            columns += (columns.IsEmpty() ? "\"" : ", \"") + CString(c.name) + "\"";
        db.Execute("CREATE TABLE \"" + CString(t.name) + "\" (" + columns + ")");
        for (const auto& [solution, caseId] : cases)
            for (int r = 0; r < 3; ++r)
            {
                CString values;
                for (const CResultsColumnDef& c : t.columns)
                {
                    CString v;
                    const CString name = c.name;
                    if (name == "SolutionID")
                        v.Format("%d", solution);
                    else if (name == "CaseID")
                        v.Format("%d", caseId);
                    else if (c.kind == ResultsColumnKind::Long || c.kind == ResultsColumnKind::Short)
                        v.Format("%d", r % 2 + 1);
                    else if (c.kind == ResultsColumnKind::Double)
                        v.Format("%d.25", solution * 100 + caseId * 10 + r);
                    else
                        v.Format("'%s%d'", c.name, r);
                    values += (values.IsEmpty() ? "" : ", ") + v;
                }
                db.Execute("INSERT INTO \"" + CString(t.name) + "\" VALUES (" + values + ")");
            }
    }
    const std::vector<CReportViewText> queries = GetStoredReportQueries();
    for (const CReportViewText& q : queries)
        db.Execute(db.GetDialect().QuoteNamesOfQuery("CREATE VIEW " + q.name + " AS " + q.sql));
    db.Execute("COMMIT");
}

} // namespace

TEST(ReportQueries, EachCaseQueryGivesTheRowsOfTheViewOverEveryCase)
{
    testsupport::TempFolder folder("casequeries");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    FillEveryTableAndView(db);
    const auto& cases = kFilledCases;
    const std::vector<CReportViewText> queries = GetStoredReportQueries();
    const auto rowsOf = [&](const CString& sql, const std::vector<CDbValue>& values)
    {
        std::vector<std::string> rows;
        auto rs = OpenResultsQuery(db, sql, values);
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            std::string row;
            for (int i = 0; i < rs->GetFieldCount(); ++i)
                row += std::string(rs->GetValue(i).IsNull() ? "null" : rs->GetValue(i).AsText().GetString()) + "|";
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    int compared = 0;
    for (const CReportViewText& q : queries)
        for (const auto& [solution, caseId] : cases)
        {
            const std::vector<CDbValue> key{CDbValue(solution), CDbValue(caseId)};
            std::vector<std::string> expected;
            try
            {
                expected = rowsOf("SELECT * FROM " + q.name + " WHERE SolutionID = ? AND CaseID = ?", key);
            }
            catch (CDbException* e)
            {
                // A view without a case (the nodes, say) has no case query.
                e->Delete();
                break;
            }
            const CCaseQuery query = BuildCaseReportQuery(q.name);
            try
            {
                EXPECT_EQ(rowsOf(query.sql, CaseReportValues(query, key)), expected)
                    << q.name.str() << " case " << caseId;
            }
            catch (CDbException* e)
            {
                ADD_FAILURE() << q.name.str() << ": " << e->m_strError.str();
                e->Delete();
            }
            compared += expected.empty() ? 0 : 1;
        }
    EXPECT_GT(compared, 100);
}

// A section's case query reads only the columns its reports read (its own,
// and the plant, period and economic summary columns that split or pick its
// rows): the same rows, in the same order, as the query of every column.
TEST(ReportQueries, ASectionsQueryReadsItsColumnsOfTheWholeQuerysRowsInTheirOrder)
{
    testsupport::TempFolder folder("sectionqueries");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    FillEveryTableAndView(db);
    const auto rowsOf = [&](const CString& sql, const std::vector<CDbValue>& values, std::vector<CString>& names)
    {
        std::vector<std::vector<std::string>> rows;
        auto rs = OpenResultsQuery(db, sql, values);
        names.clear();
        for (int i = 0; i < rs->GetFieldCount(); ++i)
            names.push_back(rs->GetFieldInfo(i).m_strName);
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            rows.emplace_back();
            for (int i = 0; i < rs->GetFieldCount(); ++i)
                rows.back().push_back(rs->GetValue(i).IsNull() ? "null" : rs->GetValue(i).AsText().GetString());
        }
        return rows;
    };
    int narrowed = 0, compared = 0, unordered = 0, orderedHere = 0, flat = 0, narrowable = 0, narrowedHere = 0;
    for (const CReportSectionDef& s : GetReportSections())
    {
        std::vector<CString> columns;
        for (const CReportColumnDef& c : s.columns)
            columns.emplace_back(c.field);
        for (const char* more : {"ModelID", "PeriodID", "EconomicSummaryTypeID", "Activity"})
            columns.emplace_back(more);
        const CCaseQuery query = BuildCaseReportQuery(s.query, s.columns.front().field, columns);
        const CCaseQuery whole = BuildCaseReportQuery(s.query, s.columns.front().field);
        ASSERT_FALSE(query.sql.IsEmpty()) << s.query;
        if (query.whole.IsEmpty())
        {
            EXPECT_EQ(query.sql, whole.sql) << s.query;
            continue;
        }
        EXPECT_EQ(query.whole, whole.sql) << s.query;
        ++narrowed;
        for (const auto& [solution, caseId] : kFilledCases)
        {
            const std::vector<CDbValue> key{CDbValue(solution), CDbValue(caseId)};
            std::vector<CString> names, allNames;
            std::vector<std::vector<std::string>> rows, all;
            try
            {
                all = rowsOf(whole.sql, CaseReportValues(whole, key), allNames);
            }
            catch (CDbException* e)
            {
                // A code table this file lacks (the economic summary's types, say).
                e->Delete();
                continue;
            }
            try
            {
                rows = rowsOf(query.sql, CaseReportValues(query, key), names);
            }
            catch (CDbException* e)
            {
                ADD_FAILURE() << s.query << ": " << e->m_strError.str();
                e->Delete();
                continue;
            }
            compared += all.empty() ? 0 : 1;
            // Every column asked for that the whole query gives, and no other.
            std::vector<size_t> at;
            for (const CString& name : allNames)
                if (std::any_of(columns.begin(), columns.end(),
                                [&](const CString& c) { return c.CompareNoCase(name) == 0; }))
                    at.push_back(&name - allNames.data());
            ASSERT_EQ(names.size(), at.size()) << s.query;
            EXPECT_LT(names.size(), allNames.size()) << s.query;
            for (size_t i = 0; i < at.size(); ++i)
                EXPECT_EQ(names[i].CompareNoCase(allNames[at[i]]), 0) << s.query;
            std::vector<std::vector<std::string>> projected;
            for (const std::vector<std::string>& row : all)
            {
                projected.emplace_back();
                for (size_t i : at)
                    projected.back().push_back(row[i]);
            }
            EXPECT_EQ(rows, projected) << s.query << " case " << caseId;
            if (query.unordered.IsEmpty())
                continue;
            // Without its order, ordered here by its keys where they tell
            // the rows apart: the same rows in the same order.
            // Without the tables it does not read where the check allows it
            // (this file's tables hold two rows of each key: it never does).
            CString unorderedText = query.unordered;
            if (!query.unorderedNarrow.IsEmpty())
            {
                ++narrowable;
                auto check = db.Prepare(query.narrowCheck);
                CDbRowBlock answer;
                answer.Read(db, *check, key);
                ASSERT_EQ(answer.GetRecordCount(), 1) << s.query;
                if (answer.ValueAt(0, 0).AsInt() == 0)
                {
                    unorderedText = query.unorderedNarrow;
                    ++narrowedHere;
                }
            }
            auto statement = db.Prepare(db.GetDialect().QuoteNamesOfQuery(unorderedText));
            CDbRowBlock block;
            block.Read(db, *statement, CaseReportValues(query, key));
            std::vector<int> fields;
            for (const CString& column : query.order)
                fields.push_back(block.GetFieldIndex(column));
            ASSERT_EQ(std::count(fields.begin(), fields.end(), -1), 0) << s.query;
            if (!block.OrderBy(fields))
                continue;
            ++orderedHere;
            std::vector<std::vector<std::string>> here;
            for (long r = 0; r < block.GetRecordCount(); ++r)
            {
                here.emplace_back();
                for (const CString& name : names)
                {
                    const CDbValue value = block.ValueAt(r, block.GetFieldIndex(name));
                    here.back().push_back(value.IsNull() ? "null" : value.AsText().GetString());
                }
            }
            EXPECT_EQ(here, rows) << s.query << " case " << caseId;
        }
        unordered += query.unordered.IsEmpty() ? 0 : 1;
        // Selected from the tables themselves, without a subquery.
        flat += !query.unordered.IsEmpty() && query.unordered.Find("FROM (") < 0 ? 1 : 0;
    }
    EXPECT_GT(narrowed, 20);
    EXPECT_GT(compared, 40);
    EXPECT_GT(unordered, 20);
    EXPECT_GT(orderedHere, 10);
    EXPECT_GT(flat, 10);
    EXPECT_GT(narrowable, 10);
    EXPECT_EQ(narrowedHere, 0);
}

// A stored query that selects columns of its tables as they stand is read
// without its subquery and its order: the same rows, the same values and
// column names, whatever the joined tables hold (two rows for one key, none,
// nulls). Any other text is left to SQLite as it stands.
TEST(ReportQueries, KeptSectionQueriesAreReadBackAsBuiltAndOnlyWhenWholeAndOfTheirProgram)
{
    testsupport::TempFolder folder("keptqueries");
    const std::string cache = folder.File("cache/quor");
    const auto same = [](const CCaseQuery& a, const CCaseQuery& b)
    {
        return a.sql == b.sql && a.caseConditions == b.caseConditions && a.values.empty() && b.values.empty() &&
               a.whole == b.whole && a.source == b.source && a.unordered == b.unordered && a.order == b.order &&
               a.unorderedNarrow == b.unorderedNarrow && a.narrowCheck == b.narrowCheck && a.table == b.table;
    };
    // Every section's query, as the reports ask for it.
    const auto askAll = [&](CKeptCaseQueries& kept)
    {
        for (const CReportSectionDef& s : GetReportSections())
        {
            std::vector<CString> columns;
            for (const CReportColumnDef& c : s.columns)
                columns.emplace_back(c.field);
            columns.emplace_back("ModelID");
            const CCaseQuery& q = kept.Get(s.query, s.columns.front().field, columns);
            EXPECT_TRUE(same(q, BuildCaseReportQuery(s.query, s.columns.front().field, columns))) << s.query;
        }
    };
    CKeptCaseQueries first(cache, "program-a");
    askAll(first);
    const std::size_t made = first.Made();
    ASSERT_GT(made, 10u);
    first.Keep();
    const std::string path = folder.File("cache/quor/report-queries-");
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(cache))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry.path().string().rfind(path, 0), 0u) << entry.path();
    }
    ASSERT_FALSE(kept.empty());

    // The same program reads them back and makes none; another makes them all.
    CKeptCaseQueries again(cache, "program-a");
    askAll(again);
    EXPECT_EQ(again.Made(), 0u);
    CKeptCaseQueries other(cache, "program-b");
    askAll(other);
    EXPECT_EQ(other.Made(), made);

    // Bytes cut short, changed, or of another program are not read at all.
    CCaseQueryMap read;
    ASSERT_TRUE(ReadKeptCaseQueries(kept, "program-a", read));
    EXPECT_EQ(read.size(), made);
    // Read into queries already held, a key held keeps its own query.
    CCaseQueryMap held;
    held.emplace(read.begin()->first, CCaseQuery{"SELECT 1", 0});
    ASSERT_TRUE(ReadKeptCaseQueries(kept, "program-a", held));
    EXPECT_EQ(held.size(), made);
    EXPECT_EQ(held.at(read.begin()->first).sql, CString("SELECT 1"));
    EXPECT_FALSE(ReadKeptCaseQueries(kept, "program-b", read));
    std::vector<std::size_t> cuts{kept.size() - 1, kept.size() - 21, kept.size() - 22};
    for (std::size_t cut = 0; cut < kept.size(); cut += 1 + cut / 3)
        cuts.push_back(cut);
    for (const std::size_t cut : cuts)
    {
        CCaseQueryMap none;
        EXPECT_FALSE(ReadKeptCaseQueries(std::string_view(kept).substr(0, cut), "program-a", none)) << cut;
        EXPECT_TRUE(none.empty());
    }
    for (const std::size_t at : {kept.size() / 3, kept.size() / 2, kept.size() - 30})
    {
        std::string changed = kept;
        changed[at] = changed[at] == 'x' ? 'y' : 'x';
        CCaseQueryMap none;
        EXPECT_FALSE(ReadKeptCaseQueries(changed, "program-a", none)) << at;
        EXPECT_TRUE(none.empty());
    }

    // A kept file found changed is made again whole, and kept again.
    for (const auto& entry : std::filesystem::directory_iterator(cache))
    {
        std::string changed = kept;
        changed[kept.size() / 2] = changed[kept.size() / 2] == 'x' ? 'y' : 'x';
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << changed;
    }
    CKeptCaseQueries remade(cache, "program-a");
    askAll(remade);
    EXPECT_EQ(remade.Made(), made);
    remade.Keep();
    CKeptCaseQueries readAgain(cache, "program-a");
    askAll(readAgain);
    EXPECT_EQ(readAgain.Made(), 0u);

    // A link in the kept file's place is not followed, whole as its target is.
    std::filesystem::path keptPath;
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        keptPath = entry.path();
    const std::filesystem::path elsewhere = folder.File("elsewhere");
    std::filesystem::rename(keptPath, elsewhere);
    std::filesystem::create_symlink(elsewhere, keptPath);
    CKeptCaseQueries linked(cache, "program-a");
    askAll(linked);
    EXPECT_EQ(linked.Made(), made);
}

TEST(ReportQueries, AFlatSelectionGivesTheStoredQuerysRowsOfTheCase)
{
    testsupport::TempFolder folder("flatselection");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    db.Execute("CREATE TABLE PrThing (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, ThingID INTEGER, "
               "Activity DOUBLE, Note VARCHAR(20))");
    db.Execute("CREATE TABLE PrModel (SolutionID INTEGER, ModelID INTEGER, Tag VARCHAR(8))");
    db.Execute("CREATE TABLE PrKind (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, ThingID INTEGER, "
               "Tag VARCHAR(8), Code INTEGER)");
    db.Execute("CREATE TABLE PrCode (Code INTEGER, Description VARCHAR(20))");
    db.Execute("INSERT INTO PrModel VALUES (1, 1, 'M1'), (1, 2, 'M2'), (2, 1, 'X')");
    // Case 1: a thing without a kind, one with two kinds, one whose model is
    // not there (the inner join leaves it out), a null key; case 2 apart.
    db.Execute("INSERT INTO PrThing VALUES (1, 1, 1, 10, 1.5, 'a'), (1, 1, 1, 11, -0.0, NULL), "
               "(1, 1, 3, 12, 2.5, 'c'), (1, 1, 2, NULL, 3, 'd'), (1, 1, 2, 13, 4, 'e'), (1, 2, 1, 10, 9, 'z'), "
               "(2, 1, 1, 10, 8, 'y')");
    db.Execute("INSERT INTO PrKind VALUES (1, 1, 1, 11, 'k1', 7), (1, 1, 1, 11, 'k2', NULL), (1, 1, 2, 13, 'k3', 8), "
               "(1, 2, 1, 10, 'k4', 7)");
    db.Execute("INSERT INTO PrCode VALUES (7, 'seven'), (8, 'eight'), (8, 'eight again')");
    const CString view = "SELECT T.SolutionID AS SolutionID, T.CaseID AS CaseID, T.NodeID AS ModelID, M.Tag AS "
                         "ModelTag, T.ThingID AS ThingID, K.Tag AS KindTag, C.Description AS CodeDescription, "
                         "T.Activity AS Activity, T.Note AS Note FROM PrThing AS T INNER JOIN PrModel AS M ON "
                         "M.SolutionID = T.SolutionID AND M.ModelID = T.NodeID LEFT JOIN PrKind AS K ON "
                         "K.SolutionID = T.SolutionID AND K.CaseID = T.CaseID AND K.NodeID = T.NodeID AND "
                         "K.ThingID = T.ThingID LEFT JOIN PrCode AS C ON C.Code = K.Code ORDER BY SolutionID, "
                         "CaseID, ModelID";
    const std::vector<CString> columns{"ModelID", "kindtag", "CodeDescription", "Activity", "Note", "ThingID"};
    const CString flat = FlatCaseSelection(view, columns);
    ASSERT_FALSE(flat.IsEmpty());
    EXPECT_LT(flat.Find("FROM PrThing AS T"), flat.Find("WHERE"));
    EXPECT_LT(flat.Find("ORDER BY"), 0);
    // Each row's cells as kind and bits, the rows sorted: the view's order is left out.
    const auto rowsOf = [&](const CString& sql, long long solution, long long caseId)
    {
        auto statement = db.Prepare(sql);
        CDbRowBlock block;
        block.Read(db, *statement, {CDbValue(solution), CDbValue(caseId)});
        std::vector<std::string> names;
        for (const CDbColumnInfo& column : statement->GetColumns())
            names.push_back(column.m_strName.str() + " " + column.m_strTypeName.str());
        std::vector<std::string> rows;
        for (long r = 0; r < block.GetRecordCount(); ++r)
        {
            std::string row;
            for (int c = 0; c < block.GetFieldCount(); ++c)
            {
                row += CellBits(block.CellAt(r, c));
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        return std::make_pair(names, rows);
    };
    CString list;
    for (const CString& c : columns)
        list += (list.IsEmpty() ? "" : ", ") + c;
    const auto same = [&](const CString& text, const CString& flatText, const std::vector<int>& counts)
    {
        const CString stored =
            "SELECT " + list + " FROM (" + text + ") AS ReportRows WHERE SolutionID = ? AND CaseID = ?";
        int k = 0;
        for (const auto& [solution, caseId] : {std::pair{1LL, 1LL}, {1LL, 2LL}, {2LL, 1LL}, {3LL, 1LL}})
        {
            const auto expected = rowsOf(stored, solution, caseId);
            EXPECT_EQ(expected.second.size(), static_cast<size_t>(counts[k++])) << solution << " " << caseId;
            EXPECT_EQ(rowsOf(flatText, solution, caseId), expected) << text.str() << " " << solution << " " << caseId;
        }
    };
    same(view, flat, {6, 1, 1, 0});
    const auto with = [&](const char* from, const char* to)
    {
        CString text = view;
        EXPECT_GT(text.Replace(from, to), 0) << from;
        return text;
    };
    // A condition of one column and a number stays with the case's.
    for (const auto& [condition, counts] : {std::pair{" WHERE T.Activity > 2 ORDER BY", std::vector<int>{3, 1, 1, 0}},
                                            {" WHERE T.ThingID <> 11 ORDER BY", {3, 1, 1, 0}},
                                            {" WHERE T.Activity >= -0.5 ORDER BY", {6, 1, 1, 0}}})
    {
        const CString text = with(" ORDER BY", condition);
        const CString flatText = FlatCaseSelection(text, columns);
        ASSERT_FALSE(flatText.IsEmpty()) << condition;
        same(text, flatText, counts);
    }

    // Texts read otherwise than as they stand: SQLite's answer is read.
    for (const CString& other :
         {with(" ORDER BY", " WHERE T.Activity > 0 OR T.Note = 'a' ORDER BY"),
          with(" ORDER BY", " WHERE T.Activity > 0 AND T.Note <> 0 ORDER BY"),
          with(" ORDER BY", " WHERE T.Note IS NULL ORDER BY"),
          with(" ORDER BY", " WHERE T.Activity > T.ThingID ORDER BY"),
          with(" ORDER BY", " WHERE Z.Activity > 0 ORDER BY"),
          with(" ORDER BY", " WHERE T.Activity > 0 LIMIT 1 ORDER BY"),
          with("CaseID, ModelID", "CaseID, ModelID LIMIT 2"), with("T.Note AS Note", "T.Note || 'x' AS Note"),
          with("T.Note AS Note", "'x' AS Note"), with("SELECT T.SolutionID", "SELECT DISTINCT T.SolutionID"),
          with("LEFT JOIN PrCode AS C", "LEFT JOIN (SELECT * FROM PrCode) AS C"),
          with("T.SolutionID AS SolutionID", "M.SolutionID AS SolutionID"),
          with("T.CaseID AS CaseID", "K.CaseID AS CaseID"), with("C.Code = K.Code", "C.Code = Z.Code"),
          with(" ORDER BY SolutionID, CaseID, ModelID", " GROUP BY SolutionID"),
          with("LEFT JOIN PrCode AS C ON", "LEFT JOIN PrCode AS C USING (Code) ON"),
          with("T.Note AS Note", "T.Note AS Activity")})
        EXPECT_TRUE(FlatCaseSelection(other, columns).IsEmpty()) << other.str();
    EXPECT_TRUE(FlatCaseSelection(view, {"ModelID", "Missing"}).IsEmpty());

    // Without the tables joined from the left whose columns are not read: the
    // same rows wherever the check finds no two of their rows joined to one.
    const auto check = [&](const CString& sql, long long solution, long long caseId)
    {
        auto statement = db.Prepare(sql);
        CDbRowBlock block;
        block.Read(db, *statement, {CDbValue(solution), CDbValue(caseId)});
        EXPECT_EQ(block.GetRecordCount(), 1);
        return block.ValueAt(0, 0).AsInt();
    };
    const std::vector<CString> plain{"ModelID", "Activity", "Note", "ThingID"};
    const std::vector<CString> kinds{"ModelID", "KindTag", "Activity"};
    struct CNarrowed
    {
        const std::vector<CString>* columns;
        std::vector<const char*> left;    // the tables the narrowed selection leaves out
        std::vector<long long> twoJoined; // the check's answer for each case before the codes are mended
        std::vector<long long> twoJoinedAfter;
    };
    for (const CNarrowed& n : {CNarrowed{&plain, {"PrKind", "PrCode"}, {1, 1, 1, 1}, {1, 0, 0, 0}},
                               CNarrowed{&kinds, {"PrCode"}, {1, 1, 1, 1}, {0, 0, 0, 0}}})
    {
        db.Execute("DROP TABLE IF EXISTS PrCodeMended");
        const CFlatCaseSelection selections = FlatCaseSelections(view, *n.columns);
        EXPECT_EQ(selections.all, FlatCaseSelection(view, *n.columns));
        ASSERT_FALSE(selections.narrow.IsEmpty());
        ASSERT_FALSE(selections.check.IsEmpty());
        for (const char* table : n.left)
            EXPECT_LT(selections.narrow.Find(table), 0) << table;
        EXPECT_GE(selections.narrow.Find("PrModel"), 0);
        CString columnList;
        for (const CString& c : *n.columns)
            columnList += (columnList.IsEmpty() ? "" : ", ") + c;
        const CString stored =
            "SELECT " + columnList + " FROM (" + view + ") AS ReportRows WHERE SolutionID = ? AND CaseID = ?";
        for (const bool mended : {false, true})
        {
            if (mended)
                db.Execute("DELETE FROM PrCode WHERE Description = 'eight again'");
            int k = 0;
            for (const auto& [solution, caseId] : {std::pair{1LL, 1LL}, {1LL, 2LL}, {2LL, 1LL}, {3LL, 1LL}})
            {
                const long long twoJoined = check(selections.check, solution, caseId);
                EXPECT_EQ(twoJoined, (mended ? n.twoJoinedAfter : n.twoJoined)[static_cast<size_t>(k++)])
                    << solution << " " << caseId;
                if (twoJoined == 0)
                {
                    EXPECT_EQ(rowsOf(selections.narrow, solution, caseId), rowsOf(stored, solution, caseId))
                        << solution << " " << caseId;
                }
            }
            // Where two rows are joined to one, the narrowed selection has fewer rows.
            if (!mended)
            {
                EXPECT_LT(rowsOf(selections.narrow, 1, 1).second.size(), rowsOf(stored, 1, 1).second.size());
            }
        }
        db.Execute("INSERT INTO PrCode VALUES (8, 'eight again')");
    }
    // Every table read: no narrowed selection.
    EXPECT_TRUE(FlatCaseSelections(view, columns).narrow.IsEmpty());

    // The rows no row of another table is found for: that table joined after
    // the view's, the same rows as the stored query read for the case and
    // kept without them (a thing found twice is left out once, a null key is
    // found for none).
    db.Execute("CREATE TABLE PrSkip (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, ThingID INTEGER)");
    db.Execute("INSERT INTO PrSkip VALUES (1, 1, 1, 10), (1, 1, 1, 10), (1, 1, 2, 13), (1, 2, 1, 99)");
    const CAntiJoin skip{
        "PrSkip",
        {{"SolutionID", "SolutionID"}, {"CaseID", "CaseID"}, {"NodeID", "ModelID"}, {"ThingID", "ThingID"}},
        "ThingID"};
    const CString kept = "WITH V AS (SELECT * FROM (" + view +
                         ") AS CaseRows WHERE SolutionID = ?1 AND CaseID = ?2) SELECT " + list +
                         " FROM (SELECT V.* FROM V LEFT OUTER JOIN PrSkip ON PrSkip.SolutionID = V.SolutionID AND "
                         "PrSkip.CaseID = V.CaseID AND PrSkip.NodeID = V.ModelID AND PrSkip.ThingID = V.ThingID "
                         "WHERE PrSkip.ThingID IS NULL) AS ReportRows WHERE SolutionID = ?1 AND CaseID = ?2";
    const CFlatCaseSelection without = FlatCaseSelections(view, columns, &skip);
    ASSERT_FALSE(without.all.IsEmpty());
    EXPECT_LT(without.all.Find("FROM ("), 0);
    const std::vector<size_t> counts{3, 1, 1, 0};
    size_t k = 0;
    for (const auto& [solution, caseId] : {std::pair{1LL, 1LL}, {1LL, 2LL}, {2LL, 1LL}, {3LL, 1LL}})
    {
        const auto expected = rowsOf(kept, solution, caseId);
        EXPECT_EQ(expected.second.size(), counts[k++]);
        EXPECT_EQ(rowsOf(without.all, solution, caseId), expected) << solution << " " << caseId;
    }
    // A column the view lacks, or a table named as one of the view's: read by SQLite.
    CAntiJoin missing = skip;
    missing.on.back().second = "Missing";
    EXPECT_TRUE(FlatCaseSelections(view, columns, &missing).all.IsEmpty());
    CAntiJoin named = skip;
    named.table = "K";
    EXPECT_TRUE(FlatCaseSelections(view, columns, &named).all.IsEmpty());
}

// A section grouping the rows of a stored query that selects from its tables
// as they stand reads them selected from those tables, in the query's order,
// without the tables joined from the left that the grouping does not read
// where the check allows it: the same sums, to the bit, as the stored
// queries read as they stand give (sums whose bits tell the rows' order).
TEST(ReportQueries, AGroupedSectionSumsTheStoredQuerysRowsInTheirOrder)
{
    testsupport::TempFolder folder("groupedselection");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    for (const char* name : {"PrUnitOperationMaterial", "PrModel", "PrPeriod", "PrUnit", "PrStream"})
    {
        const CResultsTableDef* table = FindResultsTable(name);
        ASSERT_NE(table, nullptr) << name;
        CString columns, keys;
        for (const CResultsColumnDef& c : table->columns)
            columns += (columns.IsEmpty() ? "\"" : ", \"") + CString(c.name) + "\" " +
                       (c.kind == ResultsColumnKind::Double                                       ? "DOUBLE"
                        : c.kind == ResultsColumnKind::Long || c.kind == ResultsColumnKind::Short ? "INTEGER"
                                                                                                  : "VARCHAR(50)");
        for (const char* key : table->keys)
            keys += (keys.IsEmpty() ? "\"" : ", \"") + CString(key) + "\"";
        db.Execute("CREATE TABLE " + CString(name) + " (" + columns + ")");
        db.Execute("CREATE INDEX \"" + CString(name) + " key\" ON " + CString(name) + " (" + keys + ")");
    }
    db.Execute("INSERT INTO PrModel (SolutionID, ModelID, ModelName, Tag) VALUES (1, 1, 'One', 'M1'), "
               "(1, 2, 'Two', 'M2')");
    db.Execute("INSERT INTO PrPeriod (SolutionID, CaseID, PeriodID, Tag, Days) VALUES (1, 1, 1, 'P1', 30), "
               "(1, 1, 2, 'P2', 31), (1, 2, 1, 'P1', 30)");
    // Case 2 has two rows of one unit: each of its rows is joined to both.
    db.Execute("INSERT INTO PrUnit (SolutionID, CaseID, ModelID, UnitID, Tag) VALUES (1, 1, 1, 1, 'U1'), "
               "(1, 1, 1, 2, 'U2'), (1, 1, 1, 3, 'U3'), (1, 1, 2, 1, 'V1'), (1, 2, 1, 1, 'U1'), (1, 2, 1, 1, 'U1b'), "
               "(1, 2, 1, 2, 'U2')");
    db.Execute("INSERT INTO PrStream (SolutionID, CaseID, NodeID, StreamID, Tag, Description) VALUES "
               "(1, 1, 1, 1, 'S1', 'First'), (1, 1, 1, 2, 'S2', NULL), (1, 1, 2, 1, 'T1', 'Other'), "
               "(1, 2, 1, 1, 'S1', 'First')");
    // Inserted out of the key's order: a sum over the rows in the order
    // they were inserted has other bits (1e16 + 1 is 1e16).
    db.Execute("INSERT INTO PrUnitOperationMaterial (SolutionID, CaseID, PeriodID, ModelID, UnitID, StreamID, "
               "Activity, FeedFlag) VALUES (1, 1, 1, 1, 3, 1, -1e16, 1), (1, 1, 1, 1, 1, 1, 1e16, 1), "
               "(1, 1, 1, 1, 2, 1, 1, 1), (1, 1, 1, 1, 2, 1, 0.1, 0), (1, 1, 1, 1, 3, 1, 0.2, 0), "
               "(1, 1, 1, 1, 1, 1, 0.3, 0), (1, 1, 2, 1, 1, 2, 2.5, 1), (1, 1, 2, 1, 9, 3, 4, 0), "
               "(1, 1, 1, 2, 1, 1, 7, 1), (1, 1, 1, 3, 1, 1, 8, 1), (1, 2, 1, 1, 2, 1, 1, 1), "
               "(1, 2, 1, 1, 1, 1, 1e16, 1), (1, 2, 1, 1, 1, 1, -1e16, 1), (1, 2, 1, 1, 1, 1, 0.7, 0)");
    const CReportSectionDef* section = nullptr;
    for (const CReportSectionDef& s : GetReportSections())
        if (CString(s.query) == "RN_StreamDispSummary")
            section = &s;
    ASSERT_NE(section, nullptr);
    std::vector<CString> columns;
    for (const CReportColumnDef& c : section->columns)
        columns.emplace_back(c.field);
    for (const char* more : {"ModelID", "PeriodID"})
        columns.emplace_back(more);
    const CCaseQuery query = BuildCaseReportQuery(section->query, section->columns.front().field, columns);
    ASSERT_FALSE(query.unordered.IsEmpty());
    ASSERT_FALSE(query.unorderedNarrow.IsEmpty());
    // The grouped query's rows selected from its tables, not from the stored query.
    for (const CString& text : {query.unordered, query.unorderedNarrow})
    {
        EXPECT_LT(text.Find("AS CaseRows"), 0) << text.str();
        EXPECT_GE(text.Find("ORDER BY T.SolutionID, T.CaseID, T.ModelID)"), 0) << text.str();
    }
    EXPECT_GE(query.unordered.Find("PrUnit AS"), 0);
    EXPECT_LT(query.unorderedNarrow.Find("PrUnit AS"), 0);
    EXPECT_LT(query.unorderedNarrow.Find("PrPeriod AS"), 0);
    const auto cells = [&](const CString& sql, long long caseId, bool orderHere)
    {
        auto statement = db.Prepare(db.GetDialect().QuoteNamesOfQuery(sql));
        CDbRowBlock block;
        block.Read(db, *statement, CaseReportValues(query, {CDbValue(1LL), CDbValue(caseId)}));
        if (orderHere)
        {
            std::vector<int> fields;
            for (const CString& column : query.order)
                fields.push_back(block.GetFieldIndex(column));
            EXPECT_TRUE(block.OrderBy(fields));
        }
        std::vector<std::string> rows;
        for (long r = 0; r < block.GetRecordCount(); ++r)
        {
            std::string row;
            for (const CString& column : columns)
            {
                const int c = block.GetFieldIndex(column);
                EXPECT_GE(c, 0) << column.str();
                row += CellBits(block.CellAt(r, c));
            }
            rows.push_back(row);
        }
        return rows;
    };
    const auto twoJoined = [&](long long caseId)
    {
        auto statement = db.Prepare(query.narrowCheck);
        CDbRowBlock block;
        block.Read(db, *statement, {CDbValue(1LL), CDbValue(caseId)});
        EXPECT_EQ(block.GetRecordCount(), 1);
        return block.ValueAt(0, 0).AsInt();
    };
    for (const auto& [caseId, rows, joined] : {std::tuple{1LL, 4u, 0LL}, {2LL, 1u, 1LL}})
    {
        const std::vector<std::string> expected = cells(query.sql, caseId, false);
        EXPECT_EQ(expected.size(), rows) << caseId;
        EXPECT_EQ(cells(query.unordered, caseId, true), expected) << caseId;
        EXPECT_EQ(twoJoined(caseId), joined) << caseId;
        if (joined == 0)
        {
            EXPECT_EQ(cells(query.unorderedNarrow, caseId, true), expected) << caseId;
        }
    }
    // The sums' bits tell the order: the first case's feed of S1 sums to 0
    // in the key's order, to 1 in the order the rows were inserted.
    auto inserted = db.Prepare("SELECT SUM(Activity) FROM PrUnitOperationMaterial NOT INDEXED WHERE CaseID = 1 AND "
                               "ModelID = 1 AND PeriodID = 1 AND StreamID = 1 AND FeedFlag = 1");
    CDbRowBlock sum;
    sum.Read(db, *inserted, {});
    EXPECT_EQ(sum.ValueAt(0, 0).AsDouble(), 1.0);
    auto stored = db.Prepare(db.GetDialect().QuoteNamesOfQuery(query.sql));
    CDbRowBlock rows;
    rows.Read(db, *stored, CaseReportValues(query, {CDbValue(1LL), CDbValue(1LL)}));
    int found = 0;
    for (long r = 0; r < rows.GetRecordCount(); ++r)
        if (rows.ValueAt(r, rows.GetFieldIndex("StreamTag")).AsText() == "S1" &&
            rows.ValueAt(r, rows.GetFieldIndex("ModelID")).AsInt() == 1)
        {
            EXPECT_EQ(rows.ValueAt(r, rows.GetFieldIndex("Consumed")).AsDouble(), 0.0);
            ++found;
        }
    EXPECT_EQ(found, 1);
}

// The checks of a case's narrowed reads asked in one statement give each
// check's own answer, every table looked at once; the report sections'
// checks are all of the form joined.
TEST(ReportQueries, JointNarrowChecksGiveEachChecksAnswer)
{
    testsupport::TempFolder folder("jointchecks");
    CDbConnection db;
    db.OpenFile(folder.File("Results.Mdb").c_str(), false, true);
    // PrA has two rows of a key in case 1, PrB in cases 1 and 2; PrC (no case) none.
    db.Execute("CREATE TABLE PrA (SolutionID INTEGER, CaseID INTEGER, K INTEGER)");
    db.Execute("CREATE TABLE PrB (SolutionID INTEGER, CaseID INTEGER, K INTEGER, L INTEGER)");
    db.Execute("CREATE TABLE PrC (K INTEGER)");
    db.Execute("INSERT INTO PrA VALUES (1, 1, 1), (1, 1, 1), (1, 2, 1), (1, 2, 2), (1, 3, 1)");
    db.Execute("INSERT INTO PrB VALUES (1, 1, 1, 1), (1, 1, 1, 1), (1, 2, 1, 1), (1, 2, 1, 1), (1, 3, 1, 1), "
               "(1, 3, 1, 2)");
    db.Execute("INSERT INTO PrC VALUES (1), (2)");
    const CString key = "SELECT ?1 IS NULL OR ?2 IS NULL";
    const CString a =
        " OR EXISTS (SELECT 1 FROM PrA WHERE SolutionID = ?1 AND CaseID = ?2 GROUP BY K HAVING COUNT(*) > 1)";
    const CString b =
        " OR EXISTS (SELECT 1 FROM PrB WHERE SolutionID = ?1 AND CaseID = ?2 GROUP BY K, L HAVING COUNT(*) > 1)";
    const CString c = " OR EXISTS (SELECT 1 FROM PrC WHERE 1 GROUP BY K HAVING COUNT(*) > 1)";
    const std::vector<CString> checks{key + a, key + a + b, key + c, "SELECT 0", key + a, key + " OR 1"};
    const CJointChecks joint = JointNarrowChecks(checks);
    ASSERT_EQ(joint.checks, (std::vector<CString>{key + a, key + a + b, key + c}));
    EXPECT_EQ(joint.fieldCount, 4); // the key's, then PrA's, PrB's and PrC's looks, each once
    auto statement = db.Prepare(joint.sql);
    const auto answer = [&](const CString& sql, const std::vector<CDbValue>& values)
    {
        auto s = db.Prepare(sql);
        CDbRowBlock block;
        block.Read(db, *s, values);
        EXPECT_EQ(block.GetRecordCount(), 1);
        return block.ValueAt(0, 0).AsInt() != 0;
    };
    const std::vector<std::vector<bool>> expected{
        {true, true, false}, {false, true, false}, {false, false, false}, {true, true, true}};
    size_t row = 0;
    for (const std::vector<CDbValue>& values : {std::vector<CDbValue>{CDbValue(1LL), CDbValue(1LL)},
                                                {CDbValue(1LL), CDbValue(2LL)},
                                                {CDbValue(1LL), CDbValue(3LL)},
                                                {CDbValue(1LL), CDbValue()}})
    {
        CDbRowBlock block;
        block.Read(db, *statement, values);
        ASSERT_EQ(block.GetRecordCount(), 1);
        ASSERT_EQ(block.GetFieldCount(), joint.fieldCount);
        for (size_t k = 0; k < joint.checks.size(); ++k)
        {
            bool twoJoined = false;
            for (const int field : joint.fields[k])
                twoJoined = twoJoined || block.ValueAt(0, field).AsInt() != 0;
            EXPECT_EQ(twoJoined, answer(joint.checks[k], values)) << row << " " << k;
            EXPECT_EQ(twoJoined, expected[row][k]) << row << " " << k;
        }
        ++row;
    }
    EXPECT_TRUE(JointNarrowChecks({key + a, "SELECT 0"}).sql.IsEmpty());

    // Every report section's check is joined.
    std::vector<CString> sectionChecks;
    for (const CReportSectionDef& s : GetReportSections())
    {
        std::vector<CString> columns;
        for (const CReportColumnDef& column : s.columns)
            columns.emplace_back(column.field);
        for (const char* more : {"ModelID", "PeriodID"})
            columns.emplace_back(more);
        const CCaseQuery query = BuildCaseReportQuery(s.query, s.columns.front().field, columns);
        if (!query.narrowCheck.IsEmpty() &&
            std::find(sectionChecks.begin(), sectionChecks.end(), query.narrowCheck) == sectionChecks.end())
            sectionChecks.push_back(query.narrowCheck);
    }
    ASSERT_GT(sectionChecks.size(), 3u);
    EXPECT_EQ(JointNarrowChecks(sectionChecks).checks, sectionChecks);
}

// Results that cannot be read stop the component with a message naming the
// file, before any report is written.
TEST(RunReportGenerator, UnreadableResultsNameTheFileAndWriteNothing)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("reportgen");
    const CString notSqlite = folder.File("Text.Mdb").c_str();
    std::ofstream(notSqlite.str()) << "not a database at all, just some text to read";
    const CString noTables = folder.File("Empty.Mdb").c_str();
    {
        CDbConnection db;
        db.OpenFile(noTables, false, true);
        db.Execute("CREATE TABLE Other (x INTEGER)");
    }
    const CString noSolution = folder.File("NoSolution.Mdb").c_str();
    {
        CDbConnection db;
        db.OpenFile(noSolution, false, true);
        db.Execute("CREATE TABLE PrSolution (SolutionID INTEGER)");
        db.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER)");
    }
    struct Row
    {
        CString path;
        bool named; // the message names the file
    };
    for (const Row& r : {Row{folder.File("Missing.Mdb").c_str(), true}, Row{notSqlite, true}, Row{noTables, true},
                         Row{noSolution, false}})
    {
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(r.path);
        CString error;
        EXPECT_EQ(generator.CheckSolution(0, 10, error), kReportSolutionMissing) << r.path.str();
        EXPECT_EQ(error.Find(r.path) >= 0, r.named) << error.str();
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 3u);
}

// A results file several models share: the check without a solution id
// finds the newest solution of the model asked for (by name, any case of
// the letters, and home folder), never another model's or a folder's copy;
// a model with none stored is said.
TEST(RunReportGenerator, TheNewestSolutionIsOfTheModelAskedFor)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("reportgen-model");
    const CString path = folder.File("Results.Mdb").c_str();
    {
        CDbConnection db;
        db.OpenFile(path, false, true);
        db.Execute("CREATE TABLE PrSolution (SolutionID INTEGER)");
        db.Execute("CREATE TABLE PrModel (SolutionID INTEGER, ModelID INTEGER, ModelName TEXT, HomeDirectory TEXT)");
        db.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER)");
        db.Execute("INSERT INTO PrSolution VALUES (1), (2), (3), (4), (5)");
        // 1 and 2 the refinery's, 3 a copy in another folder, 4 another
        // model's, 5 a solution no model stored whole.
        db.Execute("INSERT INTO PrModel VALUES (1, 1, 'Refinery', '/home/p/models'), (2, 1, 'REFINERY', "
                   "'/home/p/models'), (3, 1, 'Refinery', '/home/p/copy'), (4, 1, 'Periodic', '/home/p/models')");
        db.Execute("INSERT INTO PrCase VALUES (1, 1), (2, 1), (2, 2), (3, 3), (4, 1), (4, 2), (4, 3), (4, 4), (5, 9)");
    }
    struct Row
    {
        const char* model;
        const char* home;
        std::vector<int> cases; // empty: no solution of the model
    };
    for (const Row& r : {Row{"Refinery", "/home/p/models/", {1, 2}}, Row{"Refinery", "/home/p/copy", {3}},
                         Row{"Periodic", "/home/p/models", {1, 2, 3, 4}}, Row{"Blending", "/home/p/models", {}}})
    {
        SCOPED_TRACE(std::string(r.model) + " of " + r.home);
        CRunReportGenerator generator;
        generator.SetResultsDatabasePath(path);
        CReportedModel model;
        model.name = r.model;
        model.homeDirectory = r.home;
        generator.SetReportedModel(model);
        CString error;
        const int check = generator.CheckSolution(0, 10, error);
        if (r.cases.empty())
        {
            EXPECT_EQ(check, kReportSolutionMissing);
            EXPECT_NE(error.Find("no solution of the model Blending"), -1) << error.str();
            continue;
        }
        ASSERT_EQ(check, kReportSolutionAvailable) << error.str();
        std::vector<int> cases;
        ASSERT_TRUE(generator.ListStoredCases(cases, error)) << error.str();
        EXPECT_EQ(cases, r.cases);
    }
}

TEST(ReportAnchors, PagesSectionsAndCompanionLinks)
{
    const std::string html = "<a name=doc_toc dname=\"Table of Contents\"></a><div><a name=page_i  ></a>"
                             "<a name=Before></a><A NAME=page_1></a><a name=Sales dname='Material Sales' indent=3></a>"
                             "<a href=\"x/Model_SDMap.htm#Crude\">c</a><a href=\"Model_SDMap.htm#page_2\">p</a>"
                             "<a href=\"#Sales\">s</a><a href=Other.htm#x>o</a><a name=page_2></a><abbr name=z>";
    const CReportAnchors a = ScanReportAnchors(html);
    ASSERT_EQ(a.sections.size(), 3u);
    EXPECT_EQ(a.sections[0], CString("doc_toc#Table of Contents#")); // before any page: no page text
    EXPECT_EQ(a.sections[1], CString("Before#Before#i"));
    EXPECT_EQ(a.sections[2], CString("Sales#   Material Sales#1"));
    EXPECT_EQ(a.pages, (std::vector<CString>{"i", "1", "2"}));
    EXPECT_EQ(a.links, std::vector<CString>{"Model_SDMap.htm#Crude"});
    // Not HTML, cut short or empty: nothing, and the scan ends.
    for (const std::string& text : {std::string("plain text < a"), std::string("<a name="), std::string("<a "),
                                    std::string(), std::string("<a href='unterminated")})
    {
        const CReportAnchors none = ScanReportAnchors(text);
        EXPECT_TRUE(none.pages.empty());
    }
}

TEST(ReportGoto, PageRangeSectionsAndLinks)
{
    CReportGoto g({"Sales#  Material Sales#3", "NoLabel##", "Single#", "Zero#Zero#"},
                  {"M_SDMap.htm#Crude", "M_Submodels.htm#SCDU", "M_Submodels.htm#Process_Submodel_Summary"}, -1, 12);
    EXPECT_EQ(g.RangeText(), CString("1 - 12"));
    ASSERT_EQ(g.Entries().size(), 6u);
    EXPECT_EQ(g.Entries()[1].shown, CString("NoLabel"));
    EXPECT_EQ(g.Entries()[3].shown, CString("Crude"));
    EXPECT_EQ(g.Entries()[4].shown, CString("    SCDU"));
    EXPECT_EQ(g.Entries()[5].shown, CString("Process_Submodel_Summary"));
    EXPECT_EQ(g.Selection(), 0);
    EXPECT_EQ(g.PageTextOfSelection(), CString("3"));
    g.Select(2);
    EXPECT_TRUE(g.PageTextOfSelection().IsEmpty());
    EXPECT_TRUE(g.ChoosePage(12));
    EXPECT_EQ(g.Target(), CString("page_12"));
    EXPECT_EQ(g.Selection(), -1);
    EXPECT_FALSE(g.ChoosePage(13));
    EXPECT_FALSE(g.ChoosePage(0));
    g.Select(3);
    ASSERT_TRUE(g.ChooseSelection());
    EXPECT_TRUE(g.IsLink());
    EXPECT_EQ(g.Target(), CString("M_SDMap.htm#Crude"));
    CReportGoto beyond({"A#A#1"}, {}, 5, 0);
    EXPECT_EQ(beyond.RangeText(), CString("1 - 1"));
    EXPECT_FALSE(beyond.ChooseSelection());
}

TEST(CaseComparisonConfig, SectionNamesAndTheFile)
{
    std::vector<CString> local;
    for (const CString& path : CaseComparisonSectionPaths(false, true))
        local.push_back(CaseComparisonSectionElement(path, false));
    EXPECT_EQ(local.size(), 16u);
    EXPECT_EQ(local[8], CString("OPENING_INVENTORY"));
    EXPECT_EQ(local[11], CString("COSTS__and__PRICES.FEEDSTOCK_PURCHASES"));
    EXPECT_EQ(CaseComparisonSectionElement("COSTS & PRICES.PRODUCT SALES", true),
              CString("COSTS__and__PRICES.PRODUCT_SALES_G"));
    EXPECT_EQ(CaseComparisonSectionPaths(false, false).size(), 13u);

    CCaseComparisonConfig config;
    config.workbook = true;
    config.text = true;
    config.figureType = "Rates";
    config.workbookExtension = "Xlsx";
    config.sections = {"PRODUCT SALES", "COSTS & PRICES.PRODUCT SALES", "COSTS & PRICES.UTILITY SALES"};
    CXmlDocument document;
    ASSERT_TRUE(document.LoadFromString(CaseComparisonConfigXml(config)));
    const CXmlElement plant = document.GetRoot().GetChild("ReportConfiguration");
    EXPECT_EQ(plant.GetAttribute("PlantType"), CString("Local"));
    EXPECT_TRUE(plant.GetChild("HtmlReports").IsNull());
    const CXmlElement sheet =
        plant.GetChild("ExcelSpreadSheets").GetChild("QuorReporting.CaseComparison.CCSimpleExcelReport");
    const std::vector<std::pair<CString, CString>> attributes = {
        {"ReportOn", "1"}, {"Filename", "CaseComparison"}, {"Type", "Rates"}, {"FILEEXT", "Xlsx"}};
    EXPECT_EQ(sheet.GetAttributes(), attributes);
    std::vector<CString> names;
    for (const CXmlElement& e : sheet.GetChildren())
        names.push_back(e.GetName());
    EXPECT_EQ(names, (std::vector<CString>{"SOLUTION_STATUS", "PRODUCT_SALES", "COSTS__AND__PRICES",
                                           "COSTS__and__PRICES.PRODUCT_SALES", "COSTS__and__PRICES.UTILITY_SALES"}));
    const CXmlElement text = plant.GetChild("TextReports").GetChild("QuorReporting.CaseComparison.CCSimpleTextReport");
    EXPECT_EQ(text.GetChildren().size(), 4u); // no marker outside the workbook
    testsupport::TempFolder folder("ccconfig");
    CString error;
    ASSERT_TRUE(WriteCaseComparisonConfig(config, folder.str().c_str(), error)) << error.str();
    EXPECT_EQ(std::system(("xmllint --noout '" + folder.File(kCaseComparisonConfigFile) + "'").c_str()), 0);
    CCaseComparisonConfig none;
    EXPECT_FALSE(WriteCaseComparisonConfig(none, folder.str().c_str(), error));
}

} // namespace
