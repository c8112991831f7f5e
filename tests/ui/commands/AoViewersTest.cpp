// The two viewers of the advanced optimisation menu and Create Input
// Solution File, without a window: what the viewer window is given for an
// RVQ and a TRANCOL file, and the solution file made from a results
// database.
#include "ui/commands/AoViewers.h"
#include "ui/commands/FileCommands.h"
#include "ui/commands/InputSolutionFile.h"
#include "appcore/QUOR32App.h"
#include "formats/TrancolFile.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "lib/slp/RvqFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// A file that cannot be opened gives an empty text, so a missing file shows up as a failed
// comparison.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the same number of entries of each diagnostic kind, numbered from 1 so that a test can
// tell which ones were kept. The violations fall from entries down to 1: with 12 entries V1 has 12
// and V12 has 1.
CRvqData SampleRvq(int entries)
{
    CRvqData d;
    d.caseName = "000002";
    d.options = {{"FEASREDUCTION", "NO"}, {"MAXITER", "50"}};
    d.status = 2;
    d.statusText = "infeasible";
    d.objective = -12.5;
    for (int i = 1; i <= entries; ++i)
    {
        d.iterations.push_back({i, 100.0 * i, 0.5, 1.0 / i, "ROW" + std::to_string(i)});
        d.violations.push_back({"V" + std::to_string(i), 2, 0, 1, 1.0 * (entries - i + 1)});
        d.stepBounds.push_back({"C" + std::to_string(i), 3, -1});
    }
    return d;
}

// The reference points into content, which must outlive it. A missing title throws, and the test
// framework reports that as a failure of the test.
const CViewerTable& TableNamed(const CViewerContent& content, const char* title)
{
    for (const CViewerTable& t : content.tables)
        if (t.title == title)
            return t;
    throw std::runtime_error(std::string("no table ") + title);
}

TEST(AoViewers, RvqContentShowsTheFirstDiagnosticsOfEachKind)
{
    testsupport::TempFolder folder("rvqview");
    std::string error;
    ASSERT_TRUE(WriteRvqFile(folder.File("M_case2.rvq"), SampleRvq(12), error)) << error;
    // The file holds 12 entries of each kind. Here 0 sets no limit and shows all 12, and 50 shows
    // 12 because there are no more; the menu command treats a 0 in the settings differently, as a
    // later test shows.
    const struct
    {
        int diagnostics;
        int shown;
    } limits[] = {{0, 12}, {3, 3}, {10, 10}, {50, 12}};
    for (const auto& l : limits)
    {
        SCOPED_TRACE(l.diagnostics);
        CViewerContent content;
        CString why;
        ASSERT_TRUE(BuildRvqViewerContent(folder.File("M_case2.rvq").c_str(), l.diagnostics, content, why)) << why;
        EXPECT_EQ(TableNamed(content, "Options").rows, 2) << "the options are not diagnostics";
        EXPECT_EQ(TableNamed(content, "Iterations").rows, l.shown);
        EXPECT_EQ(TableNamed(content, "Rows outside their limits").rows, l.shown);
        EXPECT_EQ(TableNamed(content, "Active step bounds").rows, l.shown);
    }
    CViewerContent content;
    CString why;
    ASSERT_TRUE(BuildRvqViewerContent(folder.File("M_case2.rvq").c_str(), 3, content, why));
    EXPECT_EQ(content.summary[1], "Status: 2 infeasible");
    const CViewerTable& violated = TableNamed(content, "Rows outside their limits");
    // Largest violation first, as the file keeps them.
    EXPECT_EQ(violated.cell(0, 0), "V1");
    // V1 was written with 12 - 1 + 1 = 12, the largest amount.
    EXPECT_EQ(violated.cell(0, 4), "12");
    // With a limit of 3 the last row has index 2 and holds ROW3, so the iterations are cut at the
    // end and the earliest remain.
    EXPECT_EQ(TableNamed(content, "Iterations").cell(2, 4), "ROW3");

    // A damaged file is named, with the line the reader stopped at.
    std::ofstream(folder.File("bad.rvq")) << "RVQ\t1\nOBJECTIVE\tlots\n";
    EXPECT_FALSE(BuildRvqViewerContent(folder.File("bad.rvq").c_str(), 10, content, why));
    EXPECT_NE(why.Find("The RVQ file is not found or it does not contain any usable data."), -1) << why.GetString();
}

TEST(AoViewers, SensitivityContentIsTheTableTheResultsHold)
{
    testsupport::TempFolder folder("tcview");
    TrancolFileData data;
    // Three basis entries and two non-basis entries, the second of these unnamed, give a matrix of
    // 2 * 3 = 6 values.
    data.basis = {{"OBJ", true}, {"B1", true}, {"B2", true}};
    data.nonBasis = {{"N1", true}, {"", false}};
    data.costs = {0, 7};
    data.reducedCosts = {0.25, 9};
    data.matrix = {1, 2, 3, 4, 5, 6}; // non-basis entry c, basis entry r at c * 3 + r
    std::ofstream(folder.File("case1.qvttc"), std::ios::binary) << BuildTrancolFile(data);
    CViewerContent content;
    CString why;
    ASSERT_TRUE(BuildSensitivityViewerContent(folder.File("case1.qvttc").c_str(), content, why)) << why;
    ASSERT_EQ(content.tables.size(), 1u);
    const CViewerTable& t = content.tables[0];
    ASSERT_EQ(t.headings.size(), 4u);
    EXPECT_EQ(t.headings[2], "N1");
    ASSERT_EQ(t.rows, 3);
    // Row DJ holds the reduced costs with their sign, while the matrix values below change theirs:
    // N1 against OBJ is matrix[0] = 1, shown as -1, and against B1 matrix[1] = 2, shown as -2. A
    // cost of 0 is left blank and 7 is shown. B2, the last basis entry, has no cost in the data
    // and gets no row. The unnamed column shows 0 although the data hold 9, 4 and 5 for it.
    const char* expected[3][4] = {
        {"DJ", "", "0.25", "0"}, // an unnamed entry keeps its column, its values 0
        {"OBJ", "", "-1", "0"},
        {"B1", "7", "-2", "0"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_EQ(t.cell(r, c), expected[r][c]) << r << "," << c;
        }

    // A status without a matrix says what it means; a singular one is shown
    // with its warning.
    TrancolFileData failed;
    failed.status = 10;
    std::ofstream(folder.File("case2.qvttc"), std::ios::binary) << BuildTrancolFile(failed);
    EXPECT_FALSE(BuildSensitivityViewerContent(folder.File("case2.qvttc").c_str(), content, why));
    EXPECT_NE(why.Find("structurally singular"), -1) << why.GetString();
    // The same data as case1 with only the status changed, so the table is there to be shown and
    // the warning is added as the last summary line.
    data.status = 11;
    std::ofstream(folder.File("case3.qvttc"), std::ios::binary) << BuildTrancolFile(data);
    ASSERT_TRUE(BuildSensitivityViewerContent(folder.File("case3.qvttc").c_str(), content, why)) << why;
    EXPECT_EQ(content.summary.back(), "Warning: The sensitivity matrix is numerically singular.");
    // Cut short: refused with the position.
    std::string bytes = BuildTrancolFile(data);
    // Five bytes are missing at the end, so the contents break off before the data are complete.
    std::ofstream(folder.File("case4.qvttc"), std::ios::binary) << bytes.substr(0, bytes.size() - 5);
    EXPECT_FALSE(BuildSensitivityViewerContent(folder.File("case4.qvttc").c_str(), content, why));
    EXPECT_NE(why.Find("case4.qvttc"), -1) << why.GetString();
    EXPECT_FALSE(BuildSensitivityViewerContent(folder.File("none.qvttc").c_str(), content, why));
}

TEST(AoViewers, CommandsOpenTheChosenFileWithTheModelsCount)
{
    // Shows the input: XlrDiagnosticsNumToDisplay
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    testsupport::TempFolder home("aoview");
    std::filesystem::create_directories(home.path() / "M");
    theApp.SetCurrentModelFolder(CString(home.str().c_str()), "M");
    // The model belongs to the application and not to this test, which is why it is reset at the
    // end.
    CQuorModelFile& model = CreateApplicationModel(theApp);
    // The setting is below the 12 entries in the file, so the number of rows shown reveals whether
    // the command read it.
    model.m_settings.m_XlrDiagnosticsNumToDisplay.SetValue(4);
    std::string error;
    ASSERT_TRUE(WriteRvqFile(home.File("M/M_case2.rvq"), SampleRvq(12), error)) << error;

    CString chosen = home.File("M/M_case2.rvq").c_str();
    FileDialogRequest asked;
    SetChooseFilesHook(
        [&](const FileDialogRequest& request, int& index)
        {
            asked = request;
            index = 1;
            return chosen.IsEmpty() ? std::vector<CString>() : std::vector<CString>{chosen};
        });
    // Without the window: said plainly, nothing shown.
    EXPECT_FALSE(OnLaunchReportViewer());
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_NE(presenter.GetMessages()[0].text.Find("is not available on this platform"), -1);

    std::vector<CViewerContent> shown;
    // Each content is copied into the list, so it can still be examined after the command has
    // returned.
    SetAoViewerHook([&](const CViewerContent& c) { shown.push_back(c); });
    EXPECT_TRUE(OnLaunchReportViewer());
    EXPECT_EQ(asked.filter, "AO Execution Report Files (*.rvq)|*.rvq|");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(TableNamed(shown[0], "Iterations").rows, 4);
    model.m_settings.m_XlrDiagnosticsNumToDisplay.SetValue(0);
    EXPECT_TRUE(OnLaunchReportViewer());
    // The file has 12 iterations, so 10 rows show that the command put its own count in place of
    // the 0; passed on as it is, 0 would have shown all 12.
    EXPECT_EQ(TableNamed(shown[1], "Iterations").rows, 10) << "a count not above 0 reads as 10";

    // The sensitivity viewer's own filter; a file it cannot use is a warning.
    std::ofstream(home.File("M/M.qvttc"), std::ios::binary) << "\x01";
    chosen = home.File("M/M.qvttc").c_str();
    EXPECT_FALSE(OnAoSensitivity());
    EXPECT_EQ(asked.filter, "TRANCOL Report (*.qvttc)|*.qvttc||");
    // One message came from the missing window and one from this file.
    EXPECT_EQ(presenter.GetMessages().size(), 2u);
    chosen.Empty();
    EXPECT_FALSE(OnAoSensitivity());
    // Neither the unusable file nor Cancel reached the viewer: the two contents are those of the
    // RVQ file.
    EXPECT_EQ(shown.size(), 2u);
    // Both hooks refer to locals of this test, and so does the presenter, so they are removed
    // before those go out of scope.
    SetAoViewerHook(nullptr);
    SetChooseFilesHook(nullptr);
    theApp.m_model.reset();
    SetMessagePresenter(previous);
}

// A results database with two solutions of the model and a newer one of
// another model.
void MakeResults(const std::string& path, const char* modelName)
{
    CDbConnection db;
    db.OpenFile(path.c_str(), false, true);
    db.Execute("CREATE TABLE PrModel (SolutionID INTEGER, ModelID INTEGER, ModelName TEXT)");
    // This table stays empty, so the case number has to come from the rows of PrPrimalColumn.
    db.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER)");
    db.Execute("CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
               "SequenceID INTEGER, ColumnName TEXT, Activity REAL)");
    const struct
    {
        int solution, model;
        // Solution 2 is the newest that holds the wanted model, as model 0, and it also holds
        // LOCAL as model 1. Solution 3 is newer still but has only OTHER, so taking the highest
        // number alone would pick the wrong one.
        const char* name;
    } models[] = {{1, 0, modelName}, {2, 0, modelName}, {2, 1, "LOCAL"}, {3, 0, "OTHER"}};
    // The values are bound to the question marks, so a quote inside the model name is stored as
    // plain text.
    for (const auto& m : models)
        db.Execute("INSERT INTO PrModel VALUES (?, ?, ?)", {m.solution, m.model, m.name});
    const struct
    {
        int solution, caseId, period, node, sequence;
        const char* column;
        double activity;
    } columns[] = {
        {1, 5, 0, 0, 1, "OLD", 1},     {2, 1, 0, 0, 1, "BUYA", 10},  {2, 3, 1, 0, 2, "SELL", 0.125},
        {2, 3, 0, 0, 2, "BUYA  ", 20}, {2, 3, 1, 0, 1, "BUYA", 21},  {2, 3, 0, 0, 1, "POOL", 1.5e-9},
        {2, 3, 0, 1, 1, "LOCALC", 7},  {2, 9, 0, 1, 1, "LOCALC", 8}, {3, 4, 0, 0, 1, "OTHERC", 3},
    };
    for (const auto& c : columns)
        db.Execute("INSERT INTO PrPrimalColumn VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {c.solution, c.caseId, c.period, c.node, c.sequence, c.column, c.activity});
}

TEST(InputSolutionFile, TheModelsNewestSolutionsLastCaseBecomesTheStartFile)
{
    testsupport::TempFolder folder("inputsol");
    // A name that would end the statement were it pasted into the SQL.
    const char* name = "Crude'; DROP TABLE PrModel; --";
    MakeResults(folder.File("Results.db"), name);
    CInputBasisManager manager;
    manager.SetModelFolder(folder.str().c_str());
    // Only the Data Source part differs between the connections in this test; it names the file
    // that MakeResults filled.
    manager.SetConnection(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.File("Results.db")).c_str());
    manager.SetTitle("Create Input Solution File");
    ASSERT_TRUE(manager.CreateInputSolutionFile(name)) << manager.GetError();
    EXPECT_EQ(manager.GetSolutionId(), 2);
    EXPECT_EQ(manager.GetCaseId(), 3) << "the local model's later case is not the model's";
    // Case 3 sorted by period and then sequence gives POOL, BUYA 20, BUYA 21 and SELL. The blanks
    // after BUYA are trimmed, the first value of a repeated name stays and 21 is dropped, which
    // leaves the 3 columns of the heading. LOCALC of node 1 is left out.
    EXPECT_EQ(ReadAll(folder.File("VENK_Solution.dat")),
              "* Nonlinear solution of case 3, stored solution 2\n* 3 columns\nPOOL 1.5e-09\nBUYA 20\nSELL 0.125\n");

    // Nothing of the model stored: the reason, the file as it was.
    EXPECT_FALSE(manager.CreateInputSolutionFile("NOSUCH"));
    EXPECT_EQ(manager.GetError(),
              "Create Input Solution File: the results database holds no solution of the model NOSUCH.");
    // The earlier BUYA line is still there, so a failed run does not empty or replace a file that
    // was written before.
    EXPECT_NE(ReadAll(folder.File("VENK_Solution.dat")).find("BUYA 20"), std::string::npos);
    CDbConnection db;
    db.OpenFile(folder.File("Results.db").c_str());
    db.Execute("DROP TABLE PrPrimalColumn");
    // Closed before the manager opens the same file again, so that it finds the table gone and no
    // second connection in its way.
    db.Close();
    EXPECT_FALSE(manager.CreateInputSolutionFile(name));
    EXPECT_NE(manager.GetError().Find("no table PrPrimalColumn"), -1) << manager.GetError().GetString();
    // The folder none does not exist, so the database cannot be opened at all; the start file must
    // outlast this failure as well.
    manager.SetConnection(("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder.File("none/R.db")).c_str());
    EXPECT_FALSE(manager.CreateInputSolutionFile(name));
    EXPECT_NE(ReadAll(folder.File("VENK_Solution.dat")).find("BUYA 20"), std::string::npos);
}

} // namespace
