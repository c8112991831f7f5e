// The CASE and EXPERT sheets copied into the input image while a model is
// converted to extended tags: source workbooks written with the workbook
// editor, the image read back with python3-openpyxl.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "results/runrecords/InputImageCaseTables.h"
#include "results/runrecords/InputImageWorkbooks.h"
#include "tables/WksTbl.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
using resultstest::RunCommand;

namespace
{

// The tests push small CASE and EXPERT tables through WriteCaseTablesToInputImage and check both
// the image that comes out and the messages raised on the way. A test writes its sources with
// WriteSource, registers them with AddTable, sets the export flag and makes the copy; Finish must
// then save the image before Dump can read it. Messages are collected in two places: those shown
// through the message presenter land in m_warnings, while those of the run log are fetched by
// severity with RunMessages.
const char kDumpScript[] = "import openpyxl,sys\n"
                           "wb=openpyxl.load_workbook(sys.argv[1])\n"
                           "for ws in wb.worksheets:\n"
                           "  print('['+ws.title+']')\n"
                           "  for row in ws.iter_rows():\n"
                           "    for c in row:\n"
                           "      if c.value is not None: print('%s=%r:%s' % (c.coordinate, c.value, c.data_type))\n";

// A source cell: text, number or nothing.
using Cell = std::variant<std::monostate, const char*, double>;
using Sheet = std::vector<std::vector<Cell>>;

// Holds one application model named MAIN in a temporary folder. The model, the presenter, the run
// log and the input image are global, so SetUp replaces them for each test and no sheet or message
// carries over from the one before.
class InputImageCaseTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallWorksheetTableReaders();
        m_presenter.SetLogSink([this](const CString& text) { m_warnings.push_back(std::string(text)); });
        // The previous presenter is kept because m_presenter dies with the fixture; TearDown must
        // put the old one back before that.
        m_previous = SetMessagePresenter(&m_presenter);
        fs::create_directories(m_home.path() / "MAIN");
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "MAIN";
        model.SetModelDirectory(Folder());
        auto log = std::make_unique<CHeadlessRunLog>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        // Services owns the log from then on.
        m_log = log.get();
        Services::Get().SetRunLog(std::move(log));
        Services::Get().SetInputImage(std::make_unique<CInputImageWorkbooks>());
    }
    void TearDown() override
    {
        theApp.m_bInputImageExportRunning = false;
        SetMessagePresenter(m_previous);
    }

    // The folder is named like the model, and WriteSource, AddTable and Dump all work inside it.
    CString Folder() const { return CString(m_home.File("MAIN").c_str()); }
    // A source workbook in the model folder with the named sheets.
    void WriteSource(const char* file, const std::vector<std::pair<const char*, Sheet>>& sheets)
    {
        // The list of sheets must not be empty, because the first name is needed to create the
        // workbook. An ASSERT failing in here leaves only this helper, not the test that called
        // it.
        CXlsxEditor book;
        ASSERT_TRUE(book.CreateNew(sheets.front().first));
        for (std::size_t s = 0; s < sheets.size(); ++s)
        {
            // CreateNew has already made the first sheet, at index 0; calling AddSheet for it as
            // well would add it twice.
            const int index = s == 0 ? 0 : book.AddSheet(sheets[s].first);
            const Sheet& rows = sheets[s].second;
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (std::size_t c = 0; c < rows[r].size(); ++c)
                {
                    // An empty cell matches neither branch and is not written, so a row of {}
                    // stays a gap in the sheet. Rows may differ in length.
                    const Cell& cell = rows[r][c];
                    if (const char* const* t = std::get_if<const char*>(&cell))
                        book.SetText(index, static_cast<int>(r), static_cast<int>(c), *t);
                    else if (const double* d = std::get_if<double>(&cell))
                        book.SetNumber(index, static_cast<int>(r), static_cast<int>(c), *d);
                }
        }
        ASSERT_TRUE(book.SaveAs(CString(m_home.File(std::string("MAIN/") + file).c_str())))
            << book.GetErrorMessage().GetString();
    }
    void AddTable(const char* table, const char* file, std::vector<const char*> parts)
    {
        auto* t = new CQuorModelFileTable(table, 0);
        // Each part names one sheet of the same file and becomes a source of its own: {"Case1",
        // "Bad"} gives the table two sources, copied in that order.
        for (const char* part : parts)
            t->AddSource(Folder() + "/" + file, part, Folder(), true, COleDateTime());
        theApp.m_model->m_tables.Add(t);
    }
    std::string Dump(const char* file) const
    {
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before python opens it. With 2>&1 an error of the script ends up in the
        // compared text and shows in the failed test.
        std::ofstream(m_home.File("dump.py")) << kDumpScript;
        return RunCommand("/usr/bin/python3 " + m_home.File("dump.py") + " " +
                          m_home.File(std::string("MAIN/") + file) + " 2>&1");
    }
    std::vector<std::string> RunMessages(int severity) const
    {
        std::vector<std::string> lines;
        // The lines keep the order in which they were logged, so a test can compare the whole
        // vector.
        for (const RunLogLine& line : m_log->GetLines())
            if (line.severity == severity)
                lines.push_back(std::string(line.text));
        return lines;
    }

    // Declared first and therefore destroyed last, after the temporary folder and the presenter
    // are gone.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"imagecases"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::vector<std::string> m_warnings;
    // Not owned; it points into the log held by Services.
    CHeadlessRunLog* m_log = nullptr;
};

} // namespace

TEST_F(InputImageCaseTablesTest, CaseAndExpertSheetsAreCopiedWithTheirNamesConverted)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-openpyxl"));
    // A default-constructed Cell holds monostate, the first alternative, so the underscore stands
    // for an empty cell in the rows below.
    const Cell _;
    // The third row is blank, so the rows after it move up by one in the image: ABC is in source
    // row 6 and arrives in row 5, the destination row that the warning names. ABCD appears twice
    // to show where a block ends: with 5 it is still under BUY and becomes ABC:D, with 6 it
    // follows "model" and stays ABCD.
    WriteSource("cases.xlsx", {{"Case1",
                                {{"* note", "kept"},
                                 {"CASE 1", "Base"},
                                 {},
                                 {"REPLACE", "CAPS"},
                                 {_, "MAX1"},
                                 {"ABC", 100.0},
                                 {"REPLACE", "SABC"},
                                 {_, "XYZ"},
                                 {"PABCDEF", "=X"},
                                 {"MODIFIES 3"},
                                 {"REPLACE", "BUY"},
                                 {_, "MIN1"},
                                 {"modifies"},
                                 {"ABCD", 5.0},
                                 {"model"},
                                 {"ABCD", 6.0}}},
                               // A number where a row name belongs: the sheet is refused.
                               {"Bad", {{"CASE 1", "x"}, {1.0, "y"}}}});
    // An expert row names its tables, rows and columns in separate cells, each converted by its
    // own kind: SABC becomes ABC, PABCDEF becomes P:ABC:DEF and MIN1 becomes MIN:1, while BUY, GT
    // and XYZ stay.
    WriteSource("rules.xlsx", {{"Rules",
                                {{"IfTable", "IfRow", "IfColumn", "Test", "Value", "SetTable", "SetRow", "SetColumn"},
                                 {"BUY", "ABCD", "MIN1", "GT", 1.0, "SABC", "PABCDEF", "XYZ"}}}});
    AddTable("CASE", "cases.xlsx", {"Case1", "Bad"});
    AddTable("EXPERT", "rules.xlsx", {"Rules"});
    theApp.m_bInputImageExportRunning = true;

    // The result is TRUE although the sheet Bad is refused: that costs a warning and leaves an
    // empty sheet BAD in the image, but does not fail the table.
    EXPECT_TRUE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "CASE"));
    EXPECT_TRUE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "EXPERT"));
    ASSERT_TRUE(Services::Get().inputImage().Finish("MAIN"));

    // The blank row is dropped; comment rows and keywords stay as they are;
    // "MODIFIES" and "model" end a block, "modifies" does not; names of the
    // three-character CAPS row get their "C"; numbers stay numbers, "=X" a text.
    EXPECT_EQ(Dump("QuorInputImage.xlsx"), "[CASE1]\n"
                                           "A1='* note':s\nB1='kept':s\n"
                                           "A2='CASE 1':s\nB2='Base':s\n"
                                           "A3='REPLACE':s\nB3='CAPS':s\n"
                                           "B4='MAX:1':s\n"
                                           "A5='C:ABC':s\nB5=100:n\n"
                                           "A6='REPLACE':s\nB6='ABC':s\n"
                                           "B7='XYZ':s\n"
                                           "A8='P:ABC:DEF':s\nB8='=X':s\n"
                                           "A9='MODIFIES 3':s\n"
                                           "A10='REPLACE':s\nB10='BUY':s\n"
                                           "B11='MIN:1':s\n"
                                           "A12='modifies':s\n"
                                           "A13='ABC:D':s\nB13=5:n\n"
                                           "A14='model':s\n"
                                           "A15='ABCD':s\nB15=6:n\n"
                                           "[BAD]\n"
                                           "[RULES]\n"
                                           "A1='IfTable':s\nB1='IfRow':s\nC1='IfColumn':s\nD1='Test':s\nE1='Value':s\n"
                                           "F1='SetTable':s\nG1='SetRow':s\nH1='SetColumn':s\n"
                                           "A2='BUY':s\nB2='ABC:D':s\nC2='MIN:1':s\nD2='GT':s\nE2=1:n\n"
                                           "F2='ABC':s\nG2='P:ABC:DEF':s\nH2='XYZ':s\n");
    // Comparing the whole vector also shows that the other conversions, such as ABCD to ABC:D, log
    // no warning.
    EXPECT_EQ(RunMessages(RUNMSG_WARNING),
              std::vector<std::string>{"\" *** WARNING: Row ABC (destination row 5) for TABLE CAPS in the TABLE CASE "
                                       "has been converted to \"\"C:ABC\"\"\" [WZQM]"});
    // ASSERT, because the next lines index the vector. The one message belongs to the sheet Bad;
    // the conversion warning goes to the run log and is not counted here.
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("Mixed numeric/text data cells in ROWNAMES column"), std::string::npos);
    EXPECT_NE(m_warnings[0].find("cases.xlsx"), std::string::npos) << m_warnings[0];
}

TEST_F(InputImageCaseTablesTest, UnreadableOrNarrowSourcesStopTheCopy)
{
    // Each row has a single cell, so the sheet is just one column wide. The EXPERT source below
    // names a file that is not written at all.
    WriteSource("cases.xlsx", {{"Narrow", {{"CASE 1"}, {"REPLACE"}}}});
    AddTable("CASE", "cases.xlsx", {"Narrow"});
    AddTable("EXPERT", "missing.xlsx", {"Rules"});
    // Neither an image asked for nor a conversion running: nothing is read.
    EXPECT_TRUE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "CASE"));
    // The same source is refused once the flag is set, so the missing warning shows that it was
    // not even looked at.
    EXPECT_TRUE(m_warnings.empty());

    theApp.m_bInputImageExportRunning = true;
    EXPECT_FALSE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "CASE"));
    EXPECT_FALSE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "EXPERT"));
    // A table without sources is no failure.
    EXPECT_TRUE(WriteCaseTablesToInputImage(theApp, *theApp.m_model, "BUY"));
    // One message for each failed call, in call order: CASE first, then EXPERT. The call for BUY
    // adds none.
    ASSERT_EQ(m_warnings.size(), 2u);
    // The message gives the sheet name in lower case, though the source was registered as
    // "Narrow".
    EXPECT_NE(m_warnings[0].find("The database format CASE table cases.xlsx[narrow]"), std::string::npos)
        << m_warnings[0];
    EXPECT_NE(m_warnings[1].find("Unable to retrieve data from existing table"), std::string::npos);
    EXPECT_NE(m_warnings[1].find("missing.xlsx"), std::string::npos) << m_warnings[1];
}
