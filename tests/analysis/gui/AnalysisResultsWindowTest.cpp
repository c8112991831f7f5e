// The analysis results window over a results database holding one ranging
// analysis: the analyses to choose from, the solves with their values,
// objectives and variable activities as the tables hold them, and the
// report it writes, read back.
#include "analysis/gui/AnalysisResultsWindow.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnection.h"
#include "platform/os/Path.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <QComboBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Fills the results database that the windows below load. Rows belong together by SolutionID and
// CaseID: solution 7 has range type 1 and solution 9 range type 4, so one file serves both kinds
// of window and shows that each picks out its own solution. Within a solution, AnalysisID numbers
// the solves, while VariableID and DisplayID tie an activity to its name: in solution 7, variable
// 1 of solve 0 is HCR at 28.25.
void WriteRangingTables(const CString& path)
{
    CDbConnection db;
    db.OpenFile(path, false, true);
    // The statements run in list order, so a table has to be created before the rows that go into
    // it. Solution 9 gets no row in PrSolutionAnalysis, and its window still has to load.
    for (const char* sql :
         {"CREATE TABLE PrRangeAnalysis (SolutionID INTEGER, CaseID INTEGER, RangeTypeID INTEGER)",
          "CREATE TABLE PrSolutionAnalysis (SolutionID INTEGER, CaseID INTEGER, Description TEXT, CaseDescription "
          "TEXT)",
          "CREATE TABLE PrAnalysisVariable (SolutionID INTEGER, CaseID INTEGER, VariableID INTEGER, Name TEXT)",
          "CREATE TABLE PrAnalysis (SolutionID INTEGER, CaseID INTEGER, AnalysisID INTEGER, AnalysisName TEXT, Text "
          "TEXT, Value DOUBLE)",
          "CREATE TABLE PrAnalysisVariableResult (SolutionID INTEGER, CaseID INTEGER, AnalysisID INTEGER, VariableID "
          "INTEGER, Activity DOUBLE)",
          "CREATE TABLE PrDisplay (SolutionID INTEGER, CaseID INTEGER, DisplayID INTEGER, Name TEXT)",
          "CREATE TABLE PrAnalysisDisplayResult (SolutionID INTEGER, CaseID INTEGER, AnalysisID INTEGER, DisplayID "
          "INTEGER, Activity DOUBLE)",
          "INSERT INTO PrRangeAnalysis VALUES (7, 1, 1)", "INSERT INTO PrRangeAnalysis VALUES (9, 1, 4)",
          "INSERT INTO PrSolutionAnalysis VALUES (7, 1, ' crudes 12/30/26', 'Base')",
          "INSERT INTO PrAnalysisVariable VALUES (7, 1, 0, 'LCR')",
          "INSERT INTO PrAnalysisVariable VALUES (7, 1, 1, 'HCR')",
          "INSERT INTO PrAnalysis VALUES (7, 1, 0, 'Maximize ObjFn', 'Maximize', 0)",
          "INSERT INTO PrAnalysis VALUES (7, 1, 1, 'LCR', 'Maximize', 0)",
          "INSERT INTO PrAnalysisVariableResult VALUES (7, 1, 0, 0, 55.5)",
          "INSERT INTO PrAnalysisVariableResult VALUES (7, 1, 0, 1, 28.25)",
          "INSERT INTO PrAnalysisVariableResult VALUES (7, 1, 1, 0, 90)",
          "INSERT INTO PrAnalysisVariableResult VALUES (7, 1, 1, 1, 3.333333333333)",
          "INSERT INTO PrDisplay VALUES (7, 1, 0, 'OBJFN')",
          "INSERT INTO PrAnalysisDisplayResult VALUES (7, 1, 0, 0, 1249.25)",
          "INSERT INTO PrAnalysisDisplayResult VALUES (7, 1, 1, 0, 1186.75)",
          // A basket reduction (range type 4): two solves, the run storing 0 as their value.
          "INSERT INTO PrAnalysisVariable VALUES (9, 1, 0, 'LCR')",
          "INSERT INTO PrAnalysis VALUES (9, 1, 0, 'Maximize ObjFn', 'Maximize', 0)",
          "INSERT INTO PrAnalysis VALUES (9, 1, 1, 'Maximize Final ObjFn', 'Maximize', 0)",
          "INSERT INTO PrAnalysisVariableResult VALUES (9, 1, 0, 0, 60)",
          "INSERT INTO PrAnalysisVariableResult VALUES (9, 1, 1, 0, 42.123456789)",
          "INSERT INTO PrDisplay VALUES (9, 1, 0, 'OBJFN')",
          "INSERT INTO PrAnalysisDisplayResult VALUES (9, 1, 0, 0, 1249.25)",
          "INSERT INTO PrAnalysisDisplayResult VALUES (9, 1, 1, 0, 1250)"})
        db.Execute(sql);
}

} // namespace

TEST(AnalysisResultsWindow, ShowsTheSolvesOfTheTablesAndWritesThemAsItsReport)
{
    // Locals are destroyed in reverse order, so the guard, declared first, goes last, after the
    // windows and the temporary folder.
    testsupport::AppStateGuard state;
    testsupport::TempFolder home("analysis-results");
    const std::filesystem::path folder = home.path() / "Refinery";
    std::filesystem::create_directories(folder);
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.HomeDirectory = home.str().c_str();
    options.Model = "Refinery";
    // A model the application may still hold is dropped first, so that the settings below go to
    // the one created here.
    theApp.m_model.reset();
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "Refinery";
    model.SetModelDirectory(folder.string().c_str());
    model.m_settings.m_ModelExt.SetValue("Xls");
    // The file name comes from the model's own setting and the folder is the one just given to the
    // model. The window is handed nothing but the model and the kind, so the tables must lie where
    // the model points.
    WriteRangingTables(JoinPath(folder.string().c_str(), model.m_settings.m_DatabaseOutputFile.GetValue()));

    CAnalysisResultsWindow window(model, AnalysisKind::Ranging);
    ASSERT_TRUE(window.Load());
    // The basket reduction (range type 4) is not a ranging analysis.
    ASSERT_EQ(window.Results().size(), 1u);
    const auto* choice = window.findChild<QComboBox*>("analysis");
    ASSERT_NE(choice, nullptr);
    // The description is stored with a leading blank, and the entry shows a single blank between
    // the case number and the description.
    EXPECT_EQ(choice->itemText(0).toStdString(), "Solution 7, case 1 crudes 12/30/26");
    QTableWidget* table = window.Table();
    ASSERT_EQ(table->rowCount(), 2);
    // Four columns describe the solve (number, name, text and value), one holds the display OBJFN,
    // and two hold the variables LCR and HCR.
    ASSERT_EQ(table->columnCount(), 7);
    EXPECT_EQ(table->horizontalHeaderItem(5)->text().toStdString(), "LCR");
    EXPECT_EQ(table->horizontalHeaderItem(6)->text().toStdString(), "HCR");
    // Each column of figures keeps one number of decimals; a ranging solve's
    // Value is what its variable reached (the run stores 0), none for the
    // base solve.
    EXPECT_EQ(table->horizontalHeaderItem(3)->text().toStdString(), "Value");
    // The decimals follow the column, not the cell. LCR holds 55.5 and 90, so one decimal is
    // enough and 90 shows as 90.0; HCR holds 28.25 and 3.333333333333, which gives four decimals
    // and turns 28.25 into 28.2500. The Value of solve 1 is 90 because that solve is named LCR and
    // the activity of LCR in it is 90.
    const char* expected[2][7] = {{"0", "Maximize ObjFn", "Maximize", "", "1249.25", "55.5", "28.2500"},
                                  {"1", "LCR", "Maximize", "90", "1186.75", "90.0", "3.3333"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
        {
            // A cell without an item counts as empty text, so the blank Value of the base solve
            // passes whether or not the window creates an item for it.
            const QTableWidgetItem* item = table->item(r, c);
            EXPECT_EQ(item ? item->text().toStdString() : std::string(), expected[r][c]) << r << "," << c;
        }

    // A basket reduction has no value of its own for its solves: no Value
    // column, its figures formatted a column at a time as well.
    CAnalysisResultsWindow basket(model, AnalysisKind::BasketReduction);
    ASSERT_TRUE(basket.Load());
    QTableWidget* solves = basket.Table();
    // Without Value the later columns move one to the left: three for the solve, then OBJFN at 3
    // and LCR at 4.
    ASSERT_EQ(solves->columnCount(), 5);
    EXPECT_EQ(solves->horizontalHeaderItem(3)->text().toStdString(), "OBJFN");
    EXPECT_EQ(solves->item(0, 3)->text().toStdString(), "1249.25");
    EXPECT_EQ(solves->item(1, 3)->text().toStdString(), "1250.00");
    // The second solve stores 42.123456789, shown rounded to four decimals, and the 60 above it
    // takes the same four.
    EXPECT_EQ(solves->item(0, 4)->text().toStdString(), "60.0000");
    EXPECT_EQ(solves->item(1, 4)->text().toStdString(), "42.1235");

    // The report holds the same rows below its heading.
    const CString report = window.CreateReports();
    ASSERT_FALSE(report.IsEmpty());
    auto file = OpenWksFile(report, "");
    ASSERT_EQ(file->error, 0) << file->GetErrorText().str();
    CString text;
    file->WksGetCellString(4, 1, text);
    EXPECT_EQ(text, CString("Base"));
    // Sheet row 8 is the solve in table row 1, and the sheet's column numbers match those of the
    // table: 1 is the name, 4 OBJFN and 6 HCR.
    file->WksGetCellString(8, 1, text);
    EXPECT_EQ(text, CString("LCR"));
    double value = 0;
    file->WksGetCellNumber(8, 4, value);
    EXPECT_DOUBLE_EQ(value, 1186.75);
    // The report keeps the stored figure in full, where the table shows 3.3333.
    file->WksGetCellNumber(8, 6, value);
    EXPECT_DOUBLE_EQ(value, 3.333333333333);
    theApp.m_model.reset();
}
