// The model comparison run over two models made from examples/Refinery by
// tests/data/analysis/make_compared_models.py, against the report that
// tests/data/analysis/model_comparison_report.py writes from the two folders
// with the report's formats.
#include "validation/ModelComparison.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "platform/os/AtomicFile.h"
#include "tables/IoTableDescription.h"
#include "tables/TableReaderFactory.h"
#include "tables/WksTbl.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A newline at the very end adds no empty line, whereas a blank line in the text is kept as an
// empty string.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Single quotes keep a path with blanks together as one argument when the shell splits the
// command.
std::string Quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

// Each test works on a fresh pair of model folders, Model1 and Model2, made by a Python script in
// SetUp. Compare runs the program's comparison on them, and Oracle lets a second script write the
// report from the same folders, so that the two can be set against each other line by line.
class ModelComparisonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get();
        // Puts the worksheet readers in place before a comparison reads tables; the tests that
        // swap the reader start from this one.
        InstallWorksheetTableReaders();
        // Comes before the script: when the ASSERT below fails, the test body is skipped but
        // TearDown still runs and needs m_previous.
        m_previous = SetMessagePresenter(&m_presenter);
        int status = 0;
        // The script gets the folder two levels above the test data and the folder to write to.
        // 2>&1 brings Python's errors into output, which the ASSERT prints on failure.
        const std::string output = testsupport::CommandOutput(
            "/usr/bin/python3 -W ignore " + Quoted(testsupport::TestDataFile("analysis/make_compared_models.py")) +
                " " + Quoted(testsupport::TestDataDir().parent_path().parent_path()) + " " + Quoted(m_dir) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
    }
    void TearDown() override { SetMessagePresenter(m_previous); }

    // The report of the run, without its first line (the date).
    std::vector<std::string> Compare(const char* model1, const char* model2, double tolerance, bool scientific)
    {
        CModelComparisonRequest request;
        // One model is named by its file and the other by its folder, so each run covers both
        // forms.
        request.model1Path = (m_dir / model1 / "QuorModel.qorx").string().c_str();
        request.model2Path = (m_dir / model2).string().c_str();
        request.reportFileName = (m_dir / "ModelComparison.lst").string().c_str();
        request.tolerance = tolerance;
        request.scientific = scientific;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After
        // the run the application object must hold no first model, and its selector must be back
        // at -1.
        EXPECT_TRUE(RunModelComparison(request));
        EXPECT_EQ(theApp.m_pCompareModel1, nullptr);
        EXPECT_EQ(theApp.m_nCompareModelSelector, -1);
        std::vector<std::string> lines = Lines(ReadFile(m_dir / "ModelComparison.lst"));
        // The date line would differ from run to run. The check keeps erase away from an empty
        // vector when no report was read.
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }

    // Returns the report to expect for the same folders, tolerance and number notation. The script
    // prints no date line, so nothing is cut off here.
    std::vector<std::string> Oracle(const char* model1, const char* model2, double tolerance, bool scientific)
    {
        int status = 0;
        // std::to_string writes six decimals, so 0.0001 is passed as 0.000100 and 1e-6 as
        // 0.000001; a much smaller tolerance would arrive as 0.
        const std::string output = testsupport::CommandOutput(
            "/usr/bin/python3 -W ignore " + Quoted(testsupport::TestDataFile("analysis/model_comparison_report.py")) +
                " " + Quoted(testsupport::TestDataDir().parent_path().parent_path()) + " " + Quoted(m_dir / model1) +
                " " + Quoted(m_dir / model2) + " " + std::to_string(tolerance) + (scientific ? " e" : " f") + " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << output;
        return Lines(output);
    }

    testsupport::TempFolder m_folder{"model-comparison"};
    // Takes its value from m_folder, which must therefore be declared before it.
    const std::filesystem::path m_dir = m_folder.path();
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    testsupport::AppStateGuard m_state;
};

TEST_F(ModelComparisonTest, TheReportEqualsTheOneWrittenFromTheFolders)
{
    struct Case
    {
        double tolerance;
        bool scientific;
    };
    // Tolerance and notation change together: fixed with 0.001, scientific with 0.0001.
    for (const Case& c : {Case{0.001, false}, Case{0.0001, true}})
    {
        SCOPED_TRACE(c.scientific ? "scientific" : "fixed");
        const std::vector<std::string> report = Compare("Model1", "Model2", c.tolerance, c.scientific);
        const std::vector<std::string> expected = Oracle("Model1", "Model2", c.tolerance, c.scientific);
        // A script that printed next to nothing would make the comparison below say little, so a
        // minimum length is demanded first.
        ASSERT_GT(expected.size(), 20u);
        for (std::size_t i = 0; i < std::max(report.size(), expected.size()); ++i)
        {
            SCOPED_TRACE("line " + std::to_string(i + 2));
            EXPECT_EQ(i < report.size() ? report[i] : "<none>", i < expected.size() ? expected[i] : "<none>");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Model1" / "ModelComparison.lst"))
        << "an absolute report name is not put into a model folder";
}

// Keyed rows pair with the first row of the other model whose keys match,
// whatever their order, a key held twice with its first row.
TEST_F(ModelComparisonTest, ManyKeyedRowsPairAsTheReportWrittenFromTheFoldersPairsThem)
{
    // Makes the models again in the same folder, with one more argument than in SetUp, so the
    // comparisons below read these and not the first pair.
    int status = 0;
    const std::string output = testsupport::CommandOutput(
        "/usr/bin/python3 -W ignore " + Quoted(testsupport::TestDataFile("analysis/make_compared_models.py")) + " " +
            Quoted(testsupport::TestDataDir().parent_path().parent_path()) + " " + Quoted(m_dir) + " 600 2>&1",
        &status);
    ASSERT_EQ(status, 0) << output;
    // Both tolerances run on the same models; 1e-6 is the smallest step that the six decimals
    // passed to the script can hold.
    for (const double tolerance : {0.001, 1e-6})
    {
        SCOPED_TRACE(tolerance);
        const std::vector<std::string> report = Compare("Model1", "Model2", tolerance, false);
        const std::vector<std::string> expected = Oracle("Model1", "Model2", tolerance, false);
        ASSERT_GT(expected.size(), 60u);
        for (std::size_t i = 0; i < std::max(report.size(), expected.size()); ++i)
        {
            SCOPED_TRACE("line " + std::to_string(i + 2));
            EXPECT_EQ(i < report.size() ? report[i] : "<none>", i < expected.size() ? expected[i] : "<none>");
        }
    }
}

// The typed-table reads of CAPS, counted around the installed worksheet reader.
int g_capsReads = 0;
// The reader that was installed before the counting one. The test must fill it in before a table
// is read, since CountingWorksheetRead calls through it.
WorksheetTableReader g_worksheetRead = nullptr;

// Has the signature of the installed reader, counts the calls for CAPS whatever the letter case of
// the name, and hands the arguments on unchanged, so the counting does not affect the report.
int CountingWorksheetRead(CIoTableDescription& description, int nPart, const CString& strKeyFields,
                          const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                          CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows,
                          CIoRowArray& specialRows, CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas,
                          int& nOpenFlag, BOOL bKeepFormulas)
{
    if (description.tableName.CompareNoCase("CAPS") == 0)
        ++g_capsReads;
    return g_worksheetRead(description, nPart, strKeyFields, strKeyValues, strExtractFields, strFormatName, keyColumns,
                           dataColumns, rows, specialRows, commentRows, nReadOnly, nHasFormulas, nOpenFlag,
                           bKeepFormulas);
}

// The case section's bound checks of CAPS (case 3 changes it) work on CAPS
// as the matrix pass read it: the table reader reads CAPS for neither model.
// A CAPS that the matrix read does not take whole (a "#QUOREND" row) is read
// again for the checks, with the same report.
TEST_F(ModelComparisonTest, TheCaseChecksUseTheMatrixPassReadOfCaps)
{
    // Returns the reader it replaces, which is both the one to forward to and the one to put back
    // at the end.
    g_worksheetRead = SetWorksheetTableReader(&CountingWorksheetRead);
    g_capsReads = 0;
    const std::vector<std::string> report = Compare("Model1", "Model2", 0.001, false);
    // Compare has checked that the run succeeded, and the comparison with Oracle on the next line
    // shows that the bound checks were still made, so zero does not mean that they were left out.
    EXPECT_EQ(g_capsReads, 0);
    EXPECT_EQ(report, Oracle("Model1", "Model2", 0.001, false));

    int status = 0;
    {
        // Adds the marker in the first column, one row below the last used row, in both workbooks.
        // No CAPS value changes, so the report must stay the same. The stream closes at the end of
        // the statement, before Python runs the file.
        std::ofstream(m_dir / "end-marker.py") << "import openpyxl, sys\n"
                                                  "for m in ('Model1', 'Model2'):\n"
                                                  "    path = sys.argv[1] + '/' + m + '/Refinery.xlsx'\n"
                                                  "    wb = openpyxl.load_workbook(path)\n"
                                                  "    ws = wb['CAPS']\n"
                                                  "    ws.cell(ws.max_row + 1, 1).value = '#QUOREND'\n"
                                                  "    wb.save(path)\n";
    }
    const std::string output = testsupport::CommandOutput(
        "/usr/bin/python3 -W ignore " + Quoted(m_dir / "end-marker.py") + " " + Quoted(m_dir) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << output;
    // The counter is global and has to start from zero again for the second run.
    g_capsReads = 0;
    EXPECT_EQ(Compare("Model1", "Model2", 0.001, false), report);
    // One read for each of the two models.
    EXPECT_EQ(g_capsReads, 2);
    // The installed reader is shared by the whole test program, so it goes back before the next
    // test.
    SetWorksheetTableReader(g_worksheetRead);
}

// Keyed rows pair on the texts their keys show: date cells of the same
// second pair, whatever fraction of a second they hold, dates of another
// hour do not, and so do two texts in a date column (no date, both null).
// Model1's second receipt and Model2's are of different days.
TEST_F(ModelComparisonTest, DateKeysPairOnTheTextTheyShow)
{
    // One pair of first receipts. The date cells are Python expressions that are pasted into the
    // script as they stand.
    struct Case
    {
        const char* name;
        const char* first1; // Model1's first Date cell (Python)
        const char* first2; // Model2's
        bool paired;        // whether the first receipts pair
    };
    // The last argument 400000 is in microseconds, so the first pair of dates lies 0.4 seconds
    // apart within the same second. The two texts differ, yet must pair.
    const Case cases[] = {
        {"one second", "stamp(2026, 1, 5, 6)", "stamp(2026, 1, 5, 6, 0, 0, 400000)", true},
        {"another hour", "stamp(2026, 1, 5, 6)", "stamp(2026, 1, 5, 7)", false},
        {"two texts", "'2026-01-05'", "'2026-01-04'", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // The rows of both models share the time 08:00, the code LCR and the quantity, so the
            // date alone decides on pairing. Both workbooks are written anew for each case.
            std::ofstream(m_dir / "date-keys.py") << "import datetime, openpyxl, sys\n"
                                                     "stamp = datetime.datetime\n"
                                                     "def write(m, first, second):\n"
                                                     "    wb = openpyxl.Workbook()\n"
                                                     "    ws = wb.active\n"
                                                     "    ws.title = 'RECEIVE'\n"
                                                     "    ws.append(['Date', 'Time', 'Code', 'Quantity', 'Tank'])\n"
                                                     "    for value in (first, second):\n"
                                                     "        ws.append([value, datetime.time(8), 'LCR', 40, 'T1'])\n"
                                                     "    wb.save(sys.argv[1] + '/' + m + '/Receipts.xlsx')\n"
                                                     "write('Model1', "
                                                  << c.first1 << ", stamp(2026, 1, 6))\n"
                                                  << "write('Model2', " << c.first2 << ", stamp(2026, 1, 9))\n";
        }
        int status = 0;
        const std::string output = testsupport::CommandOutput(
            "/usr/bin/python3 -W ignore " + Quoted(m_dir / "date-keys.py") + " " + Quoted(m_dir) + " 2>&1", &status);
        ASSERT_EQ(status, 0) << output;
        const std::vector<std::string> report = Compare("Model1", "Model2", 0.001, false);
        // The whole report as one text, printed when a count is off.
        std::string shown;
        for (const std::string& line : report)
            shown += line + "\n";
        // Counts the lines that contain the text. Letter case matters, so missing does not match a
        // <Missing> in a column line.
        const auto count = [&](const char* text)
        {
            return std::count_if(report.begin(), report.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        // The second receipts do not pair in any case: 6 January stands in Model1 alone and 9
        // January in Model2 alone, with one line each.
        EXPECT_EQ(count("[Date: 2026-01-06 00:00:00,"), 1) << shown;
        EXPECT_EQ(count("[Date: 2026-01-09 00:00:00,"), 1) << shown;
        // Two lines come from the second receipts. When the first receipts do not pair either,
        // each of them adds one: 2 + 2 = 4.
        EXPECT_EQ(count("missing"), c.paired ? 2 : 4) << shown;
    }
}

// The worksheet reads through the typed read with no other work: the keyed
// tables are then read as typed tables, not as their sheets' cells.
int TypedWorksheetRead(CIoTableDescription& description, int nPart, const CString& strKeyFields,
                       const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                       CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, CIoRowArray& specialRows,
                       CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag, BOOL bKeepFormulas)
{
    // Forwards everything unchanged, so what differs from the normal run is which function is
    // installed, not what it reads.
    return ReadWorksheetTable(description, nPart, strKeyFields, strKeyValues, strExtractFields, strFormatName,
                              keyColumns, dataColumns, rows, specialRows, commentRows, nReadOnly, nHasFormulas,
                              nOpenFlag, bKeepFormulas);
}

// Keyed tables of every kind of cell their columns can meet (dates with and
// without a time, a date written as a text, a number in a text column and a
// text in a number column, blanks after a key text, a comment row, a row
// without its first key, keys held twice, rows only one model has; then a
// number the tables cannot hold) give this report, and the same report and
// notices when read as typed tables.
TEST_F(ModelComparisonTest, KeyedTablesOfMixedCellsGiveTheReportOfTheTypedRead)
{
    // Writes Receipts.xlsx for both models. The parameter is Python text and becomes the quantity
    // of Model2's first row, the one value that the two halves of the test vary.
    const auto writeReceipts = [&](const char* model2Quantity)
    {
        // Model2 is built from Model1's rows with chosen changes. Among them, HCR loses its
        // trailing blanks and its tank, the text in the quantity column becomes a blank, 0.001
        // becomes 0.0011, and the two rows that share a key on 8 January swap places. The row
        // without a date is the same in both.
        std::ofstream(m_dir / "mixed-receipts.py")
            << "import datetime, openpyxl, sys\n"
               "D, T = datetime.datetime, datetime.time\n"
               "def write(m, rows):\n"
               "    wb = openpyxl.Workbook()\n"
               "    ws = wb.active\n"
               "    ws.title = 'RECEIVE'\n"
               "    ws.append(['Date', 'Time', 'Code', 'Quantity', 'Tank', 'Arrival'])\n"
               "    for r in rows:\n"
               "        ws.append(r)\n"
               "    wb.save(sys.argv[1] + '/' + m + '/Receipts.xlsx')\n"
               "rows = [[D(2026, 1, 5), T(8), 'LCR', 40, 'T1', D(2026, 1, 4, 22)],\n"
               "        ['* a comment row'],\n"
               "        [D(2026, 1, 5, 6, 30), T(9, 15), 'HCR  ', 30.5, 'T2', 7],\n"
               "        [None, T(8), 'LCR', 10, 'T1', None],\n"
               "        [D(2026, 1, 6), None, 101, 'ten', None, 'late'],\n"
               "        ['2026-01-07', T(10), 'MCR', 1e-3, 'T4', None],\n"
               "        [D(2026, 1, 8), T(23, 59, 59), 'LCR', -5, 'T1', D(2026, 1, 8)],\n"
               "        [D(2026, 1, 8), T(23, 59, 59), 'LCR', -6, 'T9', None]]\n"
               "write('Model1', rows + [[D(2026, 2, 1), T(1), 'ONLY1', 1, 'T1', None]])\n"
               "write('Model2', [rows[0][:3] + ["
            << model2Quantity
            << ", 'T1', None], rows[1],\n"
               "                 [D(2026, 1, 5, 6, 30), T(9, 15), 'HCR', 30.5, None, 7], rows[3],\n"
               "                 rows[4][:3] + [None, 'T5', 'late'], rows[5][:3] + [0.0011, 'T4', None],\n"
               "                 rows[7], rows[6], [D(2026, 3, 1), T(2), 'ONLY2', 2, 'T2', None]])\n";
        int status = 0;
        const std::string output = testsupport::CommandOutput(
            "/usr/bin/python3 -W ignore " + Quoted(m_dir / "mixed-receipts.py") + " " + Quoted(m_dir) + " 2>&1",
            &status);
        // ASSERT can be used here because the lambda returns nothing; on failure it leaves the
        // lambda, not the test.
        ASSERT_EQ(status, 0) << output;
    };
    // The RECEIVE table's lines of the report, and the notices of the run.
    const auto receive = [&](bool typed, std::string& notices)
    {
        // Without typed the installed reader is merely looked up, so that the call after the
        // comparison can put previous back in both cases.
        const WorksheetTableReader previous =
            typed ? SetWorksheetTableReader(&TypedWorksheetRead) : GetWorksheetTableReader();
        // The presenter collects messages over the whole test, so those added after this point are
        // the ones of this run.
        const std::size_t before = m_presenter.GetMessages().size();
        const std::vector<std::string> report = Compare("Model1", "Model2", 0.0001, false);
        SetWorksheetTableReader(previous);
        // The callers pass the same strings again for the second workbook, so the old notices must
        // go first.
        notices.clear();
        for (std::size_t i = before; i < m_presenter.GetMessages().size(); ++i)
            notices += std::string(m_presenter.GetMessages()[i].text.GetString()) + "\n";
        std::string section;
        bool inTable = false;
        for (const std::string& line : report)
        {
            // The heading is tested before the line is added, so the RECEIVE heading itself
            // belongs to the section and the next table's heading ends it.
            if (line.rfind("Table: ", 0) == 0)
                inTable = line == "Table: RECEIVE";
            else if (line.rfind("----------", 0) == 0) // the next section's rule
                inTable = false;
            if (inTable)
                section += line + "\n";
        }
        return section;
    };

    writeReceipts("40.01");
    std::string notices, typedNotices;
    const std::string section = receive(false, notices);
    // With a tolerance of 0.0001, 40 against 40.01 is listed, as they differ by about 0.00025. The
    // number 101 in the Code column and the text in the Date column show as empty keys, yet their
    // rows pair. On 8 January both rows of Model1 pair with Model2's first one (-6, T9): the row
    // with -5 and T1 gives two lines, the row with -6 and T9 agrees and gives none.
    EXPECT_EQ(section,
              "Table: RECEIVE\n"
              "\n"
              "[Row: Date: 2026-01-05 00:00:00, Time: 1899-12-31 08:00:00, Code: LCR] [Column: Quantity] Model 1:      "
              "40.000000  Model 2:      40.010000\n"
              "[Row: Date: 2026-01-05 06:30:00, Time: 1899-12-31 09:15:00, Code: HCR] [Column: Tank] Model 1: T2  "
              "Model 2: <Missing>\n"
              "[Row: Date: 2026-01-06 00:00:00, Time: , Code: ] [Column: Tank] Model 1: <Missing>  Model 2: T5\n"
              "[Row: Date: , Time: 1899-12-31 10:00:00, Code: MCR] [Column: Quantity] Model 1:       0.001000  Model "
              "2:       0.001100\n"
              "[Row: Date: 2026-01-08 00:00:00, Time: 1899-12-31 23:59:59, Code: LCR] [Column: Quantity] Model 1:      "
              "-5.000000  Model 2:      -6.000000\n"
              "[Row: Date: 2026-01-08 00:00:00, Time: 1899-12-31 23:59:59, Code: LCR] [Column: Tank] Model 1: T1  "
              "Model 2: T9\n"
              "Model 1: Row with key value(s) [Date: 2026-02-01 00:00:00, Time: 1899-12-31 01:00:00, Code: ONLY1] "
              "missing\n"
              "Model 2: Row with key value(s) [Date: 2026-03-01 00:00:00, Time: 1899-12-31 02:00:00, Code: ONLY2] "
              "missing\n");
    // The typed read has to end in the same lines in the same order, and below in the same
    // notices.
    EXPECT_EQ(receive(true, typedNotices), section);
    EXPECT_EQ(typedNotices, notices);

    // A number beyond single precision: Model2's table is not read.
    writeReceipts("1e300");
    const std::string refused = receive(false, notices);
    // One value that cannot be held refuses the whole table: the section has its heading and the
    // error line, and no rows are compared.
    EXPECT_EQ(refused, "Table: RECEIVE\n\nError reading table: Model2\n\n");
    // The notice counts rows as the sheet does: the headings are in row 1, so the first receipt is
    // row 2.
    EXPECT_NE(notices.find("row 2, column Quantity"), std::string::npos) << notices;
    EXPECT_EQ(receive(true, typedNotices), refused);
    EXPECT_EQ(typedNotices, notices);
}

TEST_F(ModelComparisonTest, AModelAgainstItselfGivesTheHeaderOnly)
{
    const std::vector<std::string> report = Compare("Model1", "Model1", 0.001, false);
    // Compare gives Model 1 by its file path, but the report is expected to show the folder for
    // both.
    const std::string folder = (m_dir / "Model1").string();
    // Cases and settings that agree give no heading: no section stands empty.
    const std::vector<std::string> expected = {"Model 1: " + folder, "Model 2: " + folder, ""};
    EXPECT_EQ(report, expected);
}

TEST_F(ModelComparisonTest, AReportThatCannotBeWrittenKeepsTheOldOne)
{
    const std::filesystem::path report = m_dir / "ModelComparison.lst";
    {
        // The unnamed stream closes with this statement, so the old text is on disk before the run
        // that must leave it alone.
        std::ofstream(report) << "old report\n";
    }
    // Makes the report's write fail until it is switched off again. The run is started here
    // directly because Compare expects success.
    SetAtomicWriteFailureForTesting(true);
    CModelComparisonRequest request;
    request.model1Path = (m_dir / "Model1").string().c_str();
    request.model2Path = (m_dir / "Model2").string().c_str();
    request.reportFileName = report.string().c_str();
    const BOOL written = RunModelComparison(request);
    // Switched off before the checks, so that later writes in the test program are not affected.
    SetAtomicWriteFailureForTesting(false);
    EXPECT_FALSE(written);
    // The old text is still complete: the failed write has neither emptied nor replaced the file.
    EXPECT_EQ(ReadFile(report), "old report\n");
    EXPECT_NE(m_presenter.GetMessages().back().text.Find("could not be written"), -1);
    // The application object must let go of the second model after a failed run as well.
    EXPECT_EQ(theApp.m_pCompareModel2, nullptr);
}

TEST_F(ModelComparisonTest, AModelThatCannotBeLoadedIsNamed)
{
    {
        // The XML breaks off with its elements still open, so Model2 cannot be parsed, while
        // Model1 stays as SetUp made it.
        std::ofstream(m_dir / "Model2" / "QuorModel.qorx") << "<QuorConfiguration><Tables>";
    }
    CModelComparisonRequest request;
    request.model1Path = (m_dir / "Model1").string().c_str();
    request.model2Path = (m_dir / "Model2").string().c_str();
    request.reportFileName = (m_dir / "ModelComparison.lst").string().c_str();
    EXPECT_FALSE(RunModelComparison(request));
    // A model that fails to load must end the run without leaving a report behind, not even an
    // empty one.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "ModelComparison.lst"));
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    // The last message has to tell which of the two models could not be loaded.
    EXPECT_NE(m_presenter.GetMessages().back().text.Find("Model2"), -1);
}

TEST(ModelComparisonTables, MatrixAndKeyedTables)
{
    for (const char* keyed : {"CASE", "EXPERT", "RECEIVE", "SHIP", "ZBL_Tanks", "SERVERS", "TRNSTIME"})
    {
        EXPECT_FALSE(IsMatrixCompareTable(keyed)) << keyed;
    }
    // Lower-case receive counts as a matrix table while RECEIVE above does not, so the names are
    // compared with letter case.
    for (const char* matrix : {"BUY", "ZBL_Config", "receive", "BLNPROP"})
    {
        EXPECT_TRUE(IsMatrixCompareTable(matrix)) << matrix;
    }
    bool skipped = false;
    // The vectors compare element by element, so the order of the key columns is checked along
    // with their names.
    EXPECT_EQ(KeyColumnsOfComparedTable("SXSKDSRE", skipped), (std::vector<CString>{"QuorCode", "HalvikCode", "Mode"}));
    EXPECT_FALSE(skipped);
    // The empty list comes together with skipped set to true. The flag was false until this call,
    // so the change is the function's doing.
    EXPECT_TRUE(KeyColumnsOfComparedTable("ZBL_Config", skipped).empty());
    EXPECT_TRUE(skipped);
}

} // namespace
