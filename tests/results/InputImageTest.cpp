// The input image workbooks: tables of a case written into QuorInputImage-NNN.xlsx,
// saved when the run's output files close, read back with python3-openpyxl;
// the names of a model being converted to extended tags.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/runrecords/InputImageWorkbooks.h"
#include "results/runrecords/RunRecords.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using resultstest::RunCommand;

namespace
{

// Every sheet of a workbook: its name, then per cell "A1=value:type" for the
// cells that hold something (openpyxl's value and data type).
const char kDumpScript[] = "import openpyxl,sys\n"
                           "wb=openpyxl.load_workbook(sys.argv[1])\n"
                           "for ws in wb.worksheets:\n"
                           "  print('['+ws.title+']')\n"
                           "  for row in ws.iter_rows():\n"
                           "    for c in row:\n"
                           "      if c.value is not None: print('%s=%r:%s' % (c.coordinate, c.value, c.data_type))\n";

// A keyed table as the table reader hands it over.
CResultsTable Keyed(const char* name, bool withText, std::vector<const char*> columns)
{
    CResultsTable t;
    t.m_strName = name;
    // The row names are column 0. The optional TEXT column moves the numbers along by one, so the
    // first of them is column 2 with text and column 1 without.
    t.m_columns.push_back({"ROWNAMES", ColumnType::Text, 8});
    if (withText)
        t.m_columns.push_back({"TEXT", ColumnType::Text, 20});
    for (const char* c : columns)
        t.m_columns.push_back({c, ColumnType::Double, 0});
    return t;
}

// Gives each test a model MAIN in a temporary folder and a new input image, so the sheets of one
// test cannot turn up in the workbook of another. Writing is off at the start; a test switches it
// on through the model's setting or through the conversion flag.
class InputImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before a test puts a file of its own into it, as the first one
        // does with an older image.
        fs::create_directories(m_home.path() / "MAIN");
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "MAIN";
        model.SetModelDirectory(Folder());
        Services::Get().SetInputImage(std::make_unique<CInputImageWorkbooks>());
    }
    // The flag belongs to the global application object and would otherwise stay set for the tests
    // that follow.
    void TearDown() override { theApp.m_bInputImageExportRunning = false; }

    CString Folder() const { return CString(m_home.File("MAIN").c_str()); }
    std::string Dump(const char* file) const
    {
        // The temporary stream closes the script file before python is started; errors of the
        // script are part of the returned text.
        std::ofstream(m_home.File("dump.py")) << kDumpScript;
        return RunCommand("/usr/bin/python3 " + m_home.File("dump.py") + " " +
                          m_home.File(std::string("MAIN/") + file) + " 2>&1");
    }
    // The case number picks the workbook: 5 goes to QuorInputImage-005.xlsx, 0 to
    // QuorInputImage.xlsx. The tables are only gathered here, and the file can be read once the
    // image has been finished.
    BOOL Write(int caseNumber, const CResultsTable& table)
    {
        return Services::Get().inputImage().WriteTable("MAIN", Folder(), caseNumber, table);
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"inputimage"};
};

} // namespace

TEST_F(InputImageTest, TablesOfACaseGoToItsWorkbookAsTextAndNumbers)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-openpyxl"));
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    // An older image of the same case is replaced, not edited.
    std::ofstream(m_home.File("MAIN/QuorInputImage-005.xlsx")) << "not a workbook";

    // Column indexes are ROWNAMES 0, TEXT 1, 1ST 2 and COL1 3.
    CResultsTable blend = Keyed("BLNPROP", true, {"1ST", "COL1"});
    auto& r1 = blend.AddRow();
    // Looks like a number but has to stay a text, or the leading zero would be lost.
    r1[0] = CString("0123");
    // Must arrive as a text of type s; stored as a formula, openpyxl would report type f.
    r1[1] = CString("=X");
    r1[2] = 1.5; // COL1 missing (1e30): left empty
    auto& r2 = blend.AddRow();
    r2[0] = CString("ABC");
    // Very large, but below the 1e30 that marks a missing value, so it is written. TEXT and 1ST
    // are not set in this row and give no cells B3 and C3.
    r2[3] = 1e29;
    ASSERT_TRUE(Write(5, blend));

    // A table of text columns (the expert rules): no row names.
    CResultsTable expert;
    expert.m_strName = "EXPERT";
    // With no ROWNAMES column the first heading is written to A1, whereas a keyed table leaves A1
    // empty.
    expert.m_columns = {{"IfTable", ColumnType::Text, 20}, {"Value", ColumnType::Double, 0}};
    auto& e1 = expert.AddRow();
    e1[0] = CString("=Y");
    e1[1] = -2.0;
    ASSERT_TRUE(Write(5, expert));
    // Outside a case: the workbook without a number.
    ASSERT_TRUE(Write(0, expert));

    // Saved when the run's output files close.
    CloseOutputFiles(theApp);
    // The sheets follow the order of the Write calls. Whole numbers are read back as integers,
    // hence -2 for the -2.0 written.
    EXPECT_EQ(Dump("QuorInputImage-005.xlsx"), "[BLNPROP]\n"
                                               "B1='TEXT':s\n"
                                               "C1='1ST':s\n"
                                               "D1='COL1':s\n"
                                               "A2='0123':s\n"
                                               "B2='=X':s\n"
                                               "C2=1.5:n\n"
                                               "A3='ABC':s\n"
                                               "D3=1e+29:n\n"
                                               "[EXPERT]\n"
                                               "A1='IfTable':s\n"
                                               "B1='Value':s\n"
                                               "A2='=Y':s\n"
                                               "B2=-2:n\n");
    // Holds just the table written with case number 0; BLNPROP went to case 5 alone.
    EXPECT_EQ(Dump("QuorInputImage.xlsx"), "[EXPERT]\nA1='IfTable':s\nB1='Value':s\nA2='=Y':s\nB2=-2:n\n");
}

TEST_F(InputImageTest, NothingIsWrittenUnlessAnImageIsAskedForAndTheTableHasRows)
{
    CResultsTable table = Keyed("BUY", false, {"MIN1"});
    // The table has a row, so it is not for lack of data that the first calls write nothing.
    table.AddRow()[0] = CString("ABCD");
    // SaveInputToSpreadsheetsOn off, no conversion; a model not open.
    EXPECT_TRUE(Write(1, table));
    EXPECT_TRUE(Services::Get().inputImage().WriteTable("OTHER", Folder(), 1, table));
    // No rows.
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    // Now the setting is on, and a table with headings but no rows is still skipped. Skipping
    // counts as success, so the result is TRUE.
    EXPECT_TRUE(Write(1, Keyed("CAPS", false, {"MAX"})));
    EXPECT_TRUE(Services::Get().inputImage().Finish("MAIN"));
    // Finish had nothing to save and leaves no empty workbook behind. Case 1 is the number used by
    // all the writes above.
    EXPECT_FALSE(fs::exists(m_home.File("MAIN/QuorInputImage-001.xlsx")));
}

TEST_F(InputImageTest, ConversionWritesExtendedTagNamesAndShortSubmodelSheets)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-openpyxl"));
    // The conversion flag alone is enough to have the image written, and it also turns on the
    // renaming checked below.
    theApp.m_bInputImageExportRunning = true; // SaveInputToSpreadsheetsOn stays off
    CResultsTable buy = Keyed("BUY", false, {"MIN1"});
    auto& b = buy.AddRow();
    b[0] = CString("ABCD");
    b[1] = 3.0;
    // The sheet name loses its leading S and becomes ABC, and the row PABCDEF is split into
    // P:ABC:DEF. XYZ has no value here, so B2 stays empty.
    CResultsTable submodel = Keyed("SABC", false, {"XYZ"});
    submodel.AddRow()[0] = CString("PABCDEF");
    // The column PRICE3 gets its colon before the digit, while the three-character row LPG is left
    // as it is.
    CResultsTable sell = Keyed("SELL", false, {"PRICE3"});
    sell.AddRow()[0] = CString("LPG");
    // The list holds pointers, since an initializer list of the tables themselves would copy them.
    // Its order is the order of the sheets.
    for (const CResultsTable* t : {&buy, &submodel, &sell})
        ASSERT_TRUE(Write(0, *t));
    // Saves the workbook; until then there is no file for Dump to open.
    ASSERT_TRUE(Services::Get().inputImage().Finish("MAIN"));
    EXPECT_EQ(Dump("QuorInputImage.xlsx"), "[BUY]\n"
                                           "B1='MIN:1':s\n"
                                           "A2='ABC:D':s\n"
                                           "B2=3:n\n"
                                           "[ABC]\n"
                                           "B1='XYZ':s\n"
                                           "A2='P:ABC:DEF':s\n"
                                           "[SELL]\n"
                                           "B1='PRICE:3':s\n"
                                           "A2='LPG':s\n");
}
