/*
 * Checks which groups, tables and files CQuorTreeViewBase puts in its trees, with what order,
 * labels, images and codes, for standard, periodic, global and plant models. MakeModel builds a
 * model in memory and FixtureContext the facts about the open application; Fill hands both to a
 * new view and calls InitTree. The tests then read the finished nodes through Dump, DumpOf or
 * Outline and compare them with literal text, so a change of group order, image number or fixture
 * file shows up as a text difference. A view shows the state at the time of its fill, which is why
 * a test that changes a setting or a name fills again before it looks. The later tests cover
 * refreshes through CModelTreePanes, external model blocks from a stub engine, and the expansion
 * options.
 */
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "model/settings/SettingItem.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/ModelTreePanes.h"
#include "ui/tree/QuorTreeViewBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
using testsupport::TestDataDir;

// One row of the table list in MakeModel. The row says which tables tree group the table belongs
// to and which workbook parts it is read from; an empty source list stands for a table that the
// model names but that has no data.
struct TableSpec
{
    const char* name;
    // Agrees with the code the tables tree prints for the group: BLNSPEC has kind 3 and lands
    // under "Blending [3] =3", SCRU has kind 7 and lands under "Submodel Tables [3] =7".
    int kind;
    std::vector<std::pair<const char*, bool>> sources; // "file[part]", enabled
};

// A model in the fixture folder with one table of every case the tables
// tree treats apart.
std::unique_ptr<CQuorModelFile> MakeModel(const CString& folder, int type)
{
    // The type goes straight into the model type setting: 0 is the standard model, 1 the periodic
    // one, 2 a global one and 3 a global periodic one. The name "Model" equals the current model
    // name in FixtureContext, so the trees treat the result as the open model until a test renames
    // it.
    auto model = std::make_unique<CQuorModelFile>();
    model->m_strModelName = "Model";
    model->SetModelDirectory(folder);
    model->m_settings.m_ModelType.SetValue(type);
    // CRDMIX shows up only under the Periodic group of a type 1 model, SERVERS is listed although
    // it has no source, UNUSED is not listed by default for the same lack, and SUPPLY pairs a
    // disabled source with an enabled one whose file does not exist.
    const TableSpec tables[] = {
        {"BLNSPEC", 3, {{"blend.xls[BLNSPEC]", true}}},
        {"CAPS", 5, {{"caps.xls[CAPS]", true}}},
        {"PERCASE", 5, {{"blend.xls[PERCASE]", true}}},
        {"SERVERS", 5, {}},
        {"RFORMAT", 5, {{"blend.xls[RFORMAT]", true}}},
        {"CRDMIX", 10, {{"blend.xls[CRDMIX]", true}}},
        {"UNUSED", 6, {}},
        {"SUBMODS", 9, {{"blend.xls[SUBMODS]", true}}},
        {"SCRU", 7, {{"blend.xls[SCRU]", true}}},
        {"SUPPLY", 8, {{"blend.xls[SUPPLY]", false}, {"missing.xls[SUPPLY]", true}}},
    };
    for (const TableSpec& spec : tables)
    {
        auto* table = new CQuorModelFileTable(spec.name, spec.kind);
        // Sources are stored in lower case, so "blend.xls[BLNSPEC]" comes back in the expected
        // labels as "blend.xls[blnspec]". The default COleDateTime is a placeholder that the fill
        // replaces when it finds the file.
        for (const auto& [source, enabled] : spec.sources)
            table->AddSourceText(CString(source).MakeLower(), enabled, COleDateTime());
        model->m_tables.Add(table);
    }
    return model;
}

// Describes an application whose open model is "Model" in the given folder. A model of any other
// name counts as local to it, which is how the tests turn the output of MakeModel into a plant:
// they rename the model and leave this context as it is.
TreeFillContext FixtureContext(const CString& folder)
{
    TreeFillContext context;
    context.currentModelDirectory = folder;
    context.currentModelName = "Model";
    context.analyticsFolder = (TestDataDir() / "trees" / "Analytics").string();
    // The key is the model name, a tab and the table name. The text is appended to the table's
    // label, giving "SCRU -- Crude unit" in the tables tree.
    context.submodelTexts["Model\tSCRU"] = "Crude unit";
    return context;
}

// The subtree of the first item with that label, as the tree dumps it.
std::string DumpOf(CQuorTreeViewBase& view, const char* label)
{
    // Child(0) is the tree's own top item, such as "Reports". The search goes below its direct
    // children, so nested groups like "Full Solution" can be asked for by label alone. When
    // nothing matches, the returned message makes the comparison fail with the missing label in
    // view.
    CTreeNode* node = view.Tree().Root().Child(0)->FindByLabel(label);
    if (node == nullptr)
        return std::string("no item ") + label;
    CTreeModel copy;
    std::string out;
    // The lambda calls itself through the captured reference, which needs a named std::function;
    // an auto variable could not be used inside its own initializer.
    const std::function<void(const CTreeNode&, int)> walk = [&](const CTreeNode& n, int depth)
    {
        // Two blanks for each level, counted from the found node and not from the tree's root, so
        // the expected text starts at column zero however deep the group sits.
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += n.Label().str() + " [" + std::to_string(n.Image()) + "]";
        // A code of zero is left out, so plain report files read "ExecutionLog.lst [9]" while a
        // results table file reads "PD1.Xls [68] =-5".
        if (n.Code() != 0)
            out += " =" + std::to_string(n.Code());
        out += "\n";
        for (int i = 0; i < n.ChildCount(); ++i)
            walk(*n.Child(i), depth + 1);
    };
    walk(*node, 0);
    return out;
}

// Only the labels, down to a depth.
std::string Outline(const CTreeNode& node, int depth, int maxDepth)
{
    // The limit is inclusive: a call with depth 0 and maxDepth 1 prints the node and its children,
    // and maxDepth 2 adds the grandchildren. Images and codes are left out so that a test about
    // grouping does not depend on them.
    std::string out(static_cast<size_t>(depth) * 2, ' ');
    out += node.Label().str() + "\n";
    if (depth < maxDepth)
        for (int i = 0; i < node.ChildCount(); ++i)
            out += Outline(*node.Child(i), depth + 1, maxDepth);
    return out;
}

// Gives each test a fresh guard, the program options at their defaults and the path of the fixture
// folder. The expected file lists in the tests mirror what lies in that folder, so adding or
// removing a file there changes several of them.
class TreeFillTest : public ::testing::Test
{
protected:
    testsupport::AppStateGuard guard;
    CString folder = (TestDataDir() / "trees" / "Model").string();

    // The program options with their defaults (the guard left them empty).
    void SetUp() override { GetProgramOptions().Load(); }

    // Fills one tree the way the application does and returns the view for inspection. A context
    // without a current directory means "use the fixture's" and is replaced as a whole, so a
    // caller that sets just another field must start from FixtureContext or its change is lost.
    std::unique_ptr<CQuorTreeViewBase> Fill(ExplorerTreeKind kind, CQuorModelFile& model, TreeFillContext context = {})
    {
        if (context.currentModelDirectory.IsEmpty())
            context = FixtureContext(folder);
        auto view = std::make_unique<CQuorTreeViewBase>(kind);
        view->SetModelFile(&model);
        // The lambda holds its own copy of the context, because the view can ask for it again
        // after this function has returned. The model and the context source are both set before
        // InitTree, since the fill reads them.
        view->SetContextSource([context]() { return context; });
        view->InitTree();
        return view;
    }
};
} // namespace

// Pins the complete dump, in which the bracketed number is the image and "=" precedes the code.
// The two SUPPLY sources show how the image tells states apart: the disabled one gets 8 and the
// enabled one with no file gets 2. SERVERS appears without a child, and Recursion stays as an
// empty group because UNUSED, its one table here, has no sources.
TEST_F(TreeFillTest, TablesTreeOfAStandardModel)
{
    auto model = MakeModel(folder, 0);
    auto view = Fill(ExplorerTreeKind::Tables, *model);
    EXPECT_EQ(view->Tree().Dump(), "Tables [3] +\n"
                                   "  Blending [3] =3\n"
                                   "    BLNSPEC [0] @2:BLNSPEC\n"
                                   "      blend.xls[blnspec] [67] @3:BLNSPEC[blend.xls[blnspec]]\n"
                                   "  Distillation [3] =4\n"
                                   "    Assays [3] =2\n"
                                   "  Miscellaneous [3] =5\n"
                                   "    CAPS [0] @2:CAPS\n"
                                   "      caps.xls[caps] [56] @3:CAPS[caps.xls[caps]]\n"
                                   "    PERCASE [0] @2:PERCASE\n"
                                   "      blend.xls[percase] [67] @3:PERCASE[blend.xls[percase]]\n"
                                   "    SERVERS [0]\n"
                                   "  Recursion [3] =6\n"
                                   "  Submodels [3] =9\n"
                                   "    SUBMODS [0] @2:SUBMODS\n"
                                   "      blend.xls[submods] [67] @3:SUBMODS[blend.xls[submods]]\n"
                                   "    Submodel Tables [3] =7\n"
                                   "      SCRU -- Crude unit [0] @2:SCRU\n"
                                   "        blend.xls[scru] [67] @3:SCRU[blend.xls[scru]]\n"
                                   "  Supply/Demand [3] =8\n"
                                   "    SUPPLY [0] @2:SUPPLY\n"
                                   "      blend.xls[supply] [8] @3:SUPPLY[blend.xls[supply]]\n"
                                   "      missing.xls[supply] [2] @3:SUPPLY[missing.xls[supply]]\n");
    // The report format is never listed, and the fill drops its sources.
    EXPECT_EQ(model->FindTableLinear("RFORMAT")->GetSourceCount(), 0);

    // The show-unused-tables switch lists tables without sources.
    TreeFillContext context = FixtureContext(folder);
    // Set on a copy of the fixture context, whose directory is filled in, so Fill keeps it. UNUSED
    // is a table of kind 6 with no sources and was absent from the dump above.
    context.showUnusedTables = true;
    view = Fill(ExplorerTreeKind::Tables, *model, context);
    EXPECT_NE(view->Tree().Root().FindByLabel("UNUSED"), nullptr);
}

// Each type selects both the groups and the tables inside them. PERCASE is listed for types 0 and
// 2 but not for 1 and 3, and CRDMIX appears for type 1 only, although MakeModel puts the same
// tables into each model.
TEST_F(TreeFillTest, TablesTreeGroupsFollowTheModelType)
{
    const struct
    {
        int type;
        const char* outline;
    } cases[] = {
        {1, "Tables\n  Blending\n    BLNSPEC\n  Distillation\n    Assays\n  Miscellaneous\n    CAPS\n    SERVERS\n"
            "  Periodic\n    CRDMIX\n  Recursion\n  Submodels\n    SUBMODS\n    Submodel Tables\n"
            "  Supply/Demand\n    SUPPLY\n"},
        // A global model: its own groups only, and only the tables of the global list.
        {2, "Tables\n  Blending\n    BLNSPEC\n  Global\n  Miscellaneous\n    CAPS\n    PERCASE\n  Submodels\n"},
        {3, "Tables\n  Blending\n    BLNSPEC\n  Global\n  Miscellaneous\n    CAPS\n  Periodic\n  Submodels\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        auto model = MakeModel(folder, c.type);
        auto view = Fill(ExplorerTreeKind::Tables, *model);
        // Depth 2 stops at the table names. The source files below them are cut off, and so is
        // SCRU, which sits one level deeper inside Submodel Tables.
        EXPECT_EQ(Outline(*view->Tree().Root().Child(0), 0, 2), c.outline);
    }
}

// Checks the groups first and then the files inside some of them. Groups with no matching file,
// such as "Across the Page", are still listed, and numbered files like FullSolution1.htm stand
// beside the plain name.
TEST_F(TreeFillTest, ReportsTreeListsTheOutputFilesOfAStandardModel)
{
    auto model = MakeModel(folder, 0);
    auto view = Fill(ExplorerTreeKind::Reports, *model);
    EXPECT_EQ(Outline(*view->Tree().Root().Child(0), 0, 1),
              "Reports\n  Analytics\n  Post Optimal\n  QUOR Advanced Optimization\n  Solution\n  Validation\n"
              "  Warning\n");
    // These entries come from the analytics folder named in the context and not from the model's
    // folder. Its subfolders become groups, and the files are shown without an extension.
    EXPECT_EQ(DumpOf(*view, "Analytics"), "Analytics [11]\n"
                                          "  Templates [11]\n"
                                          "    Margins [9]\n"
                                          "  User [11]\n"
                                          "    Sales [9]\n");
    EXPECT_EQ(DumpOf(*view, "Solution"), "Solution [11]\n"
                                         "  Across the Page [11]\n"
                                         "  Execution Log [11]\n"
                                         "    ExecutionLog.lst [9]\n"
                                         "  Full Solution [11]\n"
                                         "    FullSolution.htm [31]\n"
                                         "    FullSolution.txt [9]\n"
                                         "    FullSolution1.htm [31]\n"
                                         "  L.P. Optimizer Log [11]\n"
                                         "    IterationLog.lst [9]\n"
                                         "  L.P. Primal/Dual [11]\n"
                                         "  Solution Index [11]\n"
                                         "  Summary Solution [11]\n");
    EXPECT_EQ(DumpOf(*view, "Validation"), "Validation [11]\n"
                                           "  Case Documentor [11]\n"
                                           "  Data Validation [11]\n"
                                           "    Validation.lst [9]\n"
                                           "    Validation1.txt [9]\n"
                                           "  Matrix Listing [11]\n"
                                           "  Model Documentor [11]\n"
                                           "  Recursion Validation [11]\n"
                                           "  Solution Comparison [11]\n");
    // This group is not among the direct children of "Reports" in the outline above; DumpOf finds
    // it further down.
    EXPECT_EQ(DumpOf(*view, "Cycling Reports"), "Cycling Reports [11]\n"
                                                "  CYCLE.lst [9]\n"
                                                "  CYCLE1.lst [9]\n");
    EXPECT_EQ(view->HtmlExtension(), ".htm");
}

TEST_F(TreeFillTest, ReportGroupsFollowTheModelTypeAndTheLocalFlag)
{
    // A periodic model: page reports, no full solution.
    auto periodic = MakeModel(folder, 1);
    // Type 1 adds "Down the Page" and loses "Full Solution", although the same fixture folder
    // still holds the FullSolution files: the model type decides on the group before files are
    // looked for.
    auto view = Fill(ExplorerTreeKind::Reports, *periodic);
    EXPECT_EQ(Outline(*view->Tree().Root().FindByLabel("Solution"), 0, 1),
              "Solution\n  Across the Page\n  Down the Page\n  Execution Log\n  L.P. Optimizer Log\n"
              "  L.P. Primal/Dual\n  Solution Index\n  Summary Solution\n");
    // A local model of type 1 (not the current model): no advanced optimization, no solution index.
    periodic->m_strModelName = "Plant";
    // Only the model's name has changed since the last fill. It no longer equals the context's
    // current model name, and that alone makes the model local.
    view = Fill(ExplorerTreeKind::Reports, *periodic);
    EXPECT_EQ(view->Tree().Root().FindByLabel("QUOR Advanced Optimization"), nullptr);
    EXPECT_EQ(Outline(*view->Tree().Root().FindByLabel("Solution"), 0, 1),
              "Solution\n  Across the Page\n  Down the Page\n  Execution Log\n  L.P. Optimizer Log\n"
              "  L.P. Primal/Dual\n  Summary Solution\n");
    // Global models: full solution and index, no summary; a global periodic
    // model's local plant (shown while the global model is open) has page
    // reports and a summary.
    const struct
    {
        // Type and name together pick the variant. Types 2 and 3 agree while the model is the open
        // one, and the third row shows a type 3 model under a plant's name getting the page
        // reports that a periodic model has.
        int type;
        const char* name;
        const char* outline;
    } global[] = {
        {2, "Model",
         "Solution\n  Execution Log\n  Full Solution\n  L.P. Optimizer Log\n  L.P. Primal/Dual\n  Solution Index\n"},
        {3, "Model",
         "Solution\n  Execution Log\n  Full Solution\n  L.P. Optimizer Log\n  L.P. Primal/Dual\n  Solution Index\n"},
        {3, "Plant",
         "Solution\n  Across the Page\n  Down the Page\n  Execution Log\n  L.P. Optimizer Log\n  L.P. Primal/Dual\n"
         "  Summary Solution\n"},
    };
    for (const auto& c : global)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
        auto model = MakeModel(folder, c.type);
        model->m_strModelName = c.name;
        view = Fill(ExplorerTreeKind::Reports, *model);
        EXPECT_EQ(Outline(*view->Tree().Root().FindByLabel("Solution"), 0, 1), c.outline);
    }
    // Framed reports: the HTML report is looked up as name_frame.html, and
    // listed once (the numbered mask also matches it).
    testsupport::TempFolder temp("trees");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the fill lists the folder.
    std::ofstream(temp / "FullSolution_frame.html") << "x\n";
    auto model = MakeModel(temp.str(), 0);
    TreeFillContext context = FixtureContext(temp.str());
    // Set directly in the context here; the next test covers how the flag gets there from the
    // model's setting.
    context.framedHtmlReports = true;
    view = Fill(ExplorerTreeKind::Reports, *model, context);
    EXPECT_EQ(DumpOf(*view, "Full Solution"), "Full Solution [11]\n  FullSolution_frame.html [31]\n");
}

// The model's LauchFrameHtmlReportsOn makes the reports tree list the framed
// pages of the HTML reports in place of the plain ones.
TEST_F(TreeFillTest, TheModelsFramedReportsSettingListsTheFramedPages)
{
    // Shows the input: LauchFrameHtmlReportsOn, LauchFrameHtmlReports
    testsupport::TempFolder temp("trees-framed");
    std::ofstream(temp / "FullSolution.htm") << "x\n";
    std::ofstream(temp / "FullSolution_frame.html") << "x\n";
    // This model belongs to the application instead of the test, because FromApplication below
    // builds its context from the application's state. A model from MakeModel would not be seen
    // there.
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "Model";
    model.SetModelDirectory(temp.str().c_str());
    // The program option is switched off so that the model's own setting is the one thing that
    // changes between the two rounds.
    GetProgramOptions().LauchFrameHtmlReports = 0;
    for (const int framed : {0, 1})
    {
        model.m_settings.m_LauchFrameHtmlReportsOn.SetValue(framed);
        // Taken anew in each round, after the setting has changed, because the context is a
        // snapshot: one built before the loop would carry the same flag into both fills.
        TreeFillContext context = TreeFillContext::FromApplication();
        EXPECT_EQ(context.framedHtmlReports, framed != 0);
        // A directory that is not empty also keeps Fill from swapping in the fixture context,
        // which would drop the flag just read from the application.
        context.currentModelDirectory = temp.str().c_str();
        auto view = Fill(ExplorerTreeKind::Reports, model, context);
        // Both files exist in both rounds, so the result shows a choice between them: with 0 only
        // FullSolution.htm is listed, with 1 only FullSolution_frame.html.
        EXPECT_EQ(DumpOf(*view, "Full Solution"), framed != 0 ? "Full Solution [11]\n  FullSolution_frame.html [31]\n"
                                                              : "Full Solution [11]\n  FullSolution.htm [31]\n");
    }
}

// Covers the files found by name, the matrices, the report maps and the results tables of the
// Solution Files tree, then the same primal/dual setting in a folder with one more file.
TEST_F(TreeFillTest, SolutionFilesTree)
{
    auto model = MakeModel(folder, 0);
    model->m_settings.m_PrimalDualTable.SetValue("PD1");
    auto view = Fill(ExplorerTreeKind::Solution, *model);
    // txt is the first extension met (the case comparison), Xls the second.
    EXPECT_EQ(DumpOf(*view, "Case Comparison"), "Case Comparison [5]\n  CaseComparison.txt [67] =-5\n");
    // The setting names PD1, and the files PD2 and PD3 next to it are listed too. The spelling
    // "Xls" is the one on disk, and it matters for the image number as well as for the label.
    EXPECT_EQ(DumpOf(*view, "L.P. Primal/Dual"), "L.P. Primal/Dual [5]\n"
                                                 "  PD1.Xls [68] =-5\n"
                                                 "  PD2.Xls [68] =-5\n"
                                                 "  PD3.Xls [68] =-5\n");
    EXPECT_EQ(DumpOf(*view, "MPS Files"), "MPS Files [27]\n"
                                          "  MpsProb.Mps [16]\n"
                                          "  MpsProb1.Mps [16]\n"
                                          "  NEXF123.Mps [16]\n");
    EXPECT_EQ(DumpOf(*view, "SDMAP"), "SDMAP [5]\n  SDMAP.Xls [68] =-5\n  SDMAP1.Xls [68] =-5\n");
    EXPECT_EQ(Outline(*view->Tree().Root().FindByLabel("Report Maps"), 0, 1),
              "Report Maps\n  BLMAP\n  PRMAP\n  PROWS\n  SDMAP\n  SDSUM\n  UTMAP\n");
    // Every results table but the anchor, each with the results file.
    const CTreeNode* database = view->Category(TreeCategory::Database);
    ASSERT_NE(database, nullptr);
    // Searched from the parent, so the anchor table would be noticed beside the Database group as
    // well as inside it.
    EXPECT_EQ(database->Parent()->FindByLabel("PrKpiAnchor"), nullptr);
    // An assertion and not an expectation, because the next lines take Child(0) and would have
    // nothing to look at in an empty group.
    ASSERT_GT(database->ChildCount(), 0);
    EXPECT_EQ(database->Child(0)->ChildCount(), 1);
    EXPECT_EQ(database->Child(0)->Child(0)->Code(), TREECODE_RESULTS_FILE);

    // With PD0 present too, the digit run adds PD0 and PD1 to PD3 again.
    testsupport::TempFolder temp("trees");
    for (const char* name : {"PD0.Xls", "PD1.Xls", "PD2.Xls", "PD3.Xls"})
        std::ofstream(temp / name) << "x\n";
    auto other = MakeModel(temp.str(), 0);
    other->m_settings.m_PrimalDualTable.SetValue("PD1");
    view = Fill(ExplorerTreeKind::Solution, *other, FixtureContext(temp.str()));
    // Three items from the setting's name and four from the digit run make seven. The repeated PD1
    // to PD3 are part of the expected list, and so is the order, with PD0 in the middle.
    EXPECT_EQ(Outline(*view->Tree().Root().FindByLabel("L.P. Primal/Dual"), 0, 1),
              "L.P. Primal/Dual\n  PD1.Xls\n  PD2.Xls\n  PD3.Xls\n  PD0.Xls\n  PD1.Xls\n  PD2.Xls\n  PD3.Xls\n");
}

// The report and table names of the model (of a plant, for the Local
// ones) decide which files the groups list: a file named after the setting
// is listed once the setting names it, not while it holds its default.
TEST_F(TreeFillTest, ReportAndTableNamesDecideTheFilesListed)
{
    // Shows the input: SolutionIndexReport, LocalSolutionIndexReport, SummarySolutionTable, LocalPrimalDualTable
    // Shows the input: LocalSummarySolutionTable, PrimalDualTable, CaseComparison, SolutionComparisonReport
    testsupport::TempFolder temp("treenames");
    // An output stream does not create folders, so the plant's folder has to exist before the
    // files with the "Plant/" prefix are written.
    fs::create_directories(temp.path() / "Plant");
    const struct
    {
        // Each row names a tree and group, the setting to change, the value to give it and the one
        // file that value should bring in. In the plant's .xlsx rows the file carries a six-digit
        // number after the value: "PSum" has to find PSum000001.xlsx.
        ExplorerTreeKind kind;
        int type;
        const char* model; // "Plant": a plant of the open global model
        const char* group;
        const char* setting;
        const char* value;
        const char* file;
    } cases[] = {
        {ExplorerTreeKind::Solution, 0, "Model", "Summary Solution", "SummarySolutionTable", "Sum", "Sum.xlsx"},
        {ExplorerTreeKind::Solution, 0, "Plant", "Summary Solution", "LocalSummarySolutionTable", "PSum",
         "Plant/PSum000001.xlsx"},
        {ExplorerTreeKind::Solution, 0, "Plant", "L.P. Primal/Dual", "LocalPrimalDualTable", "PPD",
         "Plant/PPD000001.xlsx"},
        {ExplorerTreeKind::Solution, 0, "Model", "L.P. Primal/Dual", "PrimalDualTable", "MyPD", "MyPD.xlsx"},
        {ExplorerTreeKind::Solution, 0, "Model", "Case Comparison", "CaseComparison", "Cmp", "Cmp.txt"},
        {ExplorerTreeKind::Solution, 0, "Model", "Solution Comparison", "SolutionComparisonReport", "SolCmp",
         "SolCmp.Xls"},
        {ExplorerTreeKind::Reports, 0, "Model", "Solution Index", "SolutionIndexReport", "Index", "Index.htm"},
        {ExplorerTreeKind::Reports, 2, "Plant", "Solution Index", "LocalSolutionIndexReport", "PIndex",
         "Plant/PIndex.htm"},
    };
    // All files are created before the first case runs, so each case also sees the files of the
    // others and must pick out its own by the setting alone.
    for (const auto& c : cases)
        std::ofstream(temp.path() / c.file) << "x\n";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        auto model = MakeModel(temp.str(), c.type);
        model->m_strModelName = c.model;
        // The plant's files lie in its own folder, while the context keeps the global model's
        // folder as the current one.
        if (std::string(c.model) == "Plant")
            model->SetModelDirectory((temp.path() / "Plant").string().c_str());
        TreeFillContext context = FixtureContext(temp.str());
        // The type belongs to the open model, not to the plant being shown. Together with the
        // differing name it makes "Plant" a plant of an open global model, for which the settings
        // starting with "Local" are read.
        if (std::string(c.model) == "Plant")
            context.currentModelType = MODELTYPE_GLOBAL;
        // Tree labels hold only the file name, so the "Plant/" part is taken off before searching
        // the dump.
        const std::string name = fs::path(c.file).filename().string();
        auto view = Fill(c.kind, *model, context);
        // The file is already on disk, and only the setting still has its default. A missing group
        // would satisfy this check as well; the search after the second fill is what shows that
        // the group is there.
        EXPECT_EQ(DumpOf(*view, c.group).find(name), std::string::npos) << DumpOf(*view, c.group);
        CSettingItem* item = model->m_settings.m_list.FindByName(c.setting);
        // Stops here on a misspelled setting name, before the null pointer is used.
        ASSERT_NE(item, nullptr);
        item->SetValueText(c.value);
        // The tree does not follow a changed setting by itself; a new view is filled to pick up
        // the new name.
        view = Fill(c.kind, *model, context);
        EXPECT_NE(DumpOf(*view, c.group).find(name), std::string::npos) << DumpOf(*view, c.group);
    }
}

// Uses one model throughout and changes it step by step, so each expected outline rests on the
// changes made before it.
TEST_F(TreeFillTest, SettingsAndFlowsheetTrees)
{
    auto model = MakeModel(folder, 0);
    auto view = Fill(ExplorerTreeKind::Settings, *model);
    EXPECT_EQ(view->Tree().Dump(), "Model Settings [1]\n"
                                   "  General [15]\n"
                                   "  L.P. [15]\n"
                                   "  Recursion [15]\n"
                                   "  Reporting [15]\n");
    // The new name makes the model local, which removes the Recursion and Reporting pages. The
    // setting on the next line adds the two non-linear pages, so the outline changes for two
    // reasons at once.
    model->m_strModelName = "Plant";
    model->m_settings.m_UseQlavOn.SetValue(1);
    view = Fill(ExplorerTreeKind::Settings, *model);
    EXPECT_EQ(Outline(view->Tree().Root().Child(0)[0], 0, 1),
              "Model Settings\n  General\n  L.P.\n  Non-linear Model (VENK)\n  Non-linear Solver (QLAV)\n");
    // Changes only the solver page's label, from QLAV to CONOPT; the list of pages stays the same.
    model->m_settings.m_VENK_Solver.SetValue(1);
    view = Fill(ExplorerTreeKind::Settings, *model);
    EXPECT_EQ(Outline(view->Tree().Root().Child(0)[0], 0, 1),
              "Model Settings\n  General\n  L.P.\n  Non-linear Model (VENK)\n  Non-linear Solver (CONOPT)\n");

    view = Fill(ExplorerTreeKind::Flowsheets, *model);
    // Result.flo has image 13 and the other flowsheets 12. Result3.flo, which is empty in the
    // fixture folder, is not listed.
    EXPECT_EQ(view->Tree().Dump(), "Flowsheets [14]\n"
                                   "  Model.flo [12]\n"
                                   "  Result.flo [13]\n"
                                   "  Result1.flo [12]\n"
                                   "  Result22.flo [12]\n");
}

// Calls AddNumberedFiles directly, so that masks can be tried that the normal fill does not use.
// The return value and the number of items are checked separately, because a file can count as
// found without being added.
TEST_F(TreeFillTest, NumberedFileMasks)
{
    auto model = MakeModel(folder, 0);
    CQuorTreeViewBase view(ExplorerTreeKind::Reports);
    view.SetModelFile(model.get());
    view.SetContextSource([this]() { return FixtureContext(folder); });
    // Run once before the masks are tried, so that the view has its context and a root to hang the
    // test groups on.
    view.FillTree();
    CTreeNode& root = view.Tree().Root();
    const struct
    {
        // Each '#' stands for at most one character. "Resul######" therefore reaches Result,
        // Result1, Result22 and Result3; the first is excluded and the last is empty, which leaves
        // 2 items. For "CYCLE" the single item is CYCLE1.lst, since CYCLE.lst itself is excluded.
        const char* mask;
        const char* excluded;
        const char* ext;
        BOOL found;
        int items;
    } cases[] = {
        {"Resul######", "Result", ".flo", TRUE, 2}, // Result1, Result22; Result3 is empty
        {"#Result", "", ".flo", FALSE, 0},          // a leading '#' gets six wildcards after it
        {"NEXF###", "NEXF", ".Mps", TRUE, 1},       // up to three characters: NEXF123, not NEXF1234
        {"CYCLE", "CYCLE", ".lst", TRUE, 1},        // the excluded file still counts as found
        {"WARN", "WARN", ".lst", TRUE, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // A new group for each mask, so that ChildCount counts the files of this case alone.
        CTreeNode* group = root.InsertChild("group", 5);
        EXPECT_EQ(view.AddNumberedFiles(group, *model, 9, false, c.mask, c.excluded, c.ext), c.found);
        EXPECT_EQ(group->ChildCount(), c.items);
    }
}

TEST_F(TreeFillTest, FileImagesAreCachedByExactExtension)
{
    CQuorTreeViewBase view(ExplorerTreeKind::Tables);
    // Numbers are handed out in the order in which extensions are first met: ".xls" gets 67,
    // ".XLS" counts as a different extension and gets 68, and the second ".xls" gets 67 again.
    // Swapping the first two calls would swap their numbers.
    EXPECT_EQ(view.GetFileImageIndex("/m/a.xls", ""), 67);
    EXPECT_EQ(view.GetFileImageIndex("/m/b.XLS", ""), 68);
    EXPECT_EQ(view.GetFileImageIndex("/m/c.xls", ""), 67);
}

// Sources get their file times from the refresh's folder listing; a folder
// spelled in lower case (as sources are stored) is still found on disk; a
// later refresh lists the folder again and shows what a run wrote since.
TEST_F(TreeFillTest, SourceTimesAndLaterFilesComeFromEachRefreshsListing)
{
    testsupport::TempFolder temp("tree-listing");
    // Created with a capital letter, while the source below says "data/book.xls". On a
    // case-sensitive file system the stored path does not open as it stands, so the listing has to
    // match it without regard to case.
    std::filesystem::create_directory(temp / "Data");
    std::ofstream(temp / "Data/Book.xls") << "x\n";
    std::ofstream(temp / "top.xls") << "x\n";
    std::ofstream(temp / "FullSolution.htm") << "x\n";
    const CString dir = temp.str().c_str();
    auto model = MakeModel(dir, 0);
    auto* table = new CQuorModelFileTable("CAPS2", 5);
    // One source in a subfolder, one at the top and one with no file. Their order matters, because
    // the checks below address them by index 0, 1 and 2.
    for (const char* source : {"data/book.xls[a]", "top.xls[b]", "gone.xls[c]"})
        table->AddSourceText(source, true, COleDateTime());
    model->m_tables.Add(table);
    TreeFillContext context = FixtureContext(dir);

    CModelTreePanes panes(*model, 0);
    // Not every kind need have a pane, hence the null check. The context source is set on each
    // tree before InitTrees, as in Fill, because the first fill already reads it.
    for (int i = 0; i < kExplorerTreeCount; ++i)
        if (CQuorTreeViewBase* tree = panes.Tree(static_cast<ExplorerTreeKind>(i)))
            tree->SetContextSource([context]() { return context; });
    panes.InitTrees();
    const CTreeNode* item = panes.Tree(ExplorerTreeKind::Tables)->Tree().Root().FindByLabel("CAPS2");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->ChildCount(), 3);
    // Compared with the start of the file type range and not with an exact number, since the exact
    // image depends on which extensions were met earlier.
    EXPECT_GE(item->Child(0)->Image(), IMG_FIRST_FILE_TYPE) << item->Child(0)->Label().str();
    EXPECT_GE(item->Child(1)->Image(), IMG_FIRST_FILE_TYPE) << item->Child(1)->Label().str();
    EXPECT_EQ(item->Child(2)->Image(), IMG_FILE_NO_ICON) << item->Child(2)->Label().str();
    for (int s = 0; s < 2; ++s)
    {
        const CTableFile& source = *table->GetSource(s);
        // The sources were added with a default date, so an equal time here shows that the fill
        // wrote the file's real time into them.
        EXPECT_EQ(source.m_timeStamp, GetFileModificationTime(source.GetFullPath(dir))) << source.m_strSource.str();
    }
    // With no file to take a time from, the source keeps the status of the default date it was
    // added with.
    EXPECT_EQ(table->GetSource(2)->m_timeStamp.GetStatus(), COleDateTime().GetStatus());

    // Looks the item up again on each call. A refresh may rebuild the nodes, so a node pointer
    // from before it should not be kept.
    const auto hasReport = [&]
    { return panes.Tree(ExplorerTreeKind::Reports)->Tree().Root().FindByLabel("FullSolution1.htm") != nullptr; };
    // Establishes that the report is absent first; otherwise the last check could not show that
    // the refresh brought it in.
    EXPECT_FALSE(hasReport());
    std::ofstream(temp / "FullSolution1.htm") << "x\n";
    panes.NotifyTrees(TREEHINT_REPORTS);
    EXPECT_TRUE(hasReport());
}

namespace
{
// An engine that only shows its blocks.
class BlockViewEngine : public CUnavailableExternalModels
{
public:
    // Reports an engine as present, so the fill goes on to ask for the blocks. The remaining
    // overrides give neutral answers and change nothing.
    BOOL HasInstance() const override { return TRUE; }
    explicit BlockViewEngine(std::vector<ExternalModelBlockView> blocks) : m_blocks(std::move(blocks)) {}
    int StartEngine(int, int, int, const CString&, const CString&) override { return StartOk; }
    BOOL HasLiveSimulation() const override { return FALSE; }
    // Ignores the model name and counts the blocks of all models, just as GetBlockViews returns
    // them all. Choosing those of the tree's model is left to the tree, which is the part under
    // test.
    int CountModelBlocks(const CString&) const override { return static_cast<int>(m_blocks.size()); }
    void ArchiveModelBlocks(const CString&, const CString&, BOOL, CArchive&, const CString&) override {}
    void ReadExternalModelsXml(const CXmlElement&, const CString&, const CString&) override {}
    void ClearBlockValues(BOOL) override {}
    BOOL GetExpanded() const override { return FALSE; }
    BOOL GetInputOutputMap() const override { return FALSE; }
    CString GetPerturbationSize() const override { return CString(); }
    std::vector<ExternalModelBlockView> GetBlockViews() const override { return m_blocks; }

private:
    std::vector<ExternalModelBlockView> m_blocks;
};

// Name and label get the same text, while the path is what places an internal variable in folders.
// The tree leaves out a variable with shown false unless its block shows all variables.
ExternalModelVariableView Variable(const char* label, const char* path, bool shown, bool marked, int kind)
{
    ExternalModelVariableView v;
    v.name = label;
    v.label = label;
    v.path = path;
    v.shown = shown;
    v.marked = marked;
    v.kind = kind;
    return v;
}
} // namespace

// Compares the tree without an engine and then with three blocks, which between them cover hidden
// items, nested paths, the alternate state and a block of another model.
TEST_F(TreeFillTest, ExternalModelBlocksOfTheTreesModel)
{
    auto model = MakeModel(folder, 0);
    model->m_settings.m_UseQlavOn.SetValue(1);
    // No engine: an empty folder.
    EXPECT_EQ(Fill(ExplorerTreeKind::ExternalModels, *model)->Tree().Dump(), "External Models [37]\n");

    ExternalModelBlockView reactor;
    reactor.name = "Reactor";
    reactor.filePath = folder + "/reactor.blk";
    reactor.ownerModel = "MODEL"; // compared without regard to case
    reactor.kind = 1;
    reactor.expanded[0] = true;
    // Three parameters, all marked as shown, of which only Gain reaches the tree. Notes differs by
    // its value type 4; Move has the same type as Gain and is left out because of its name.
    for (const char* name : {"Move", "Gain", "Notes"})
    {
        ExternalModelParameterView p;
        p.name = name;
        p.label = CString(name) + " = 1";
        p.shown = true;
        p.valueType = CString(name) == "Notes" ? 4 : 2;
        reactor.parameters.push_back(p);
    }
    ExternalModelPortView feed;
    feed.name = "Feed";
    feed.kind = 1;
    feed.variablePrefix = "F";
    feed.variables = {Variable("rate", "", true, true, 0), Variable("temp", "", false, false, 1)};
    ExternalModelPortView drain;
    // A port of kind 3 is not listed under Input or Output Ports: the dump shows Drain as the
    // first item under Internal Variables, and Output Ports stays empty.
    drain.name = "Drain";
    drain.kind = 3;
    reactor.ports = {feed, drain};
    // The dots in a path become nested folders: "A.B.x" sits in B inside A, and "A.C.y" shares
    // that A but gets its own C. The item's label is still the full path. The last variable is not
    // shown, so it leaves no trace in the dump.
    reactor.internals = {Variable("x", "A.B.x", true, false, 1), Variable("y", "A.C.y", true, false, 0),
                         Variable("z", "z", false, false, 0)};
    // Copied after the reactor is complete, so the file path, owner and expanded flag carry over;
    // the lines below replace only what should differ.
    ExternalModelBlockView column = reactor; // the same shape in the alternate state
    column.name = "Column";
    column.kind = 3;
    column.alternateState = true;
    // Brings in F.temp, which the reactor hides because its shown flag is false, though both
    // blocks have the same Feed port.
    column.showAllVariables = true;
    column.parameters.clear();
    column.ports = {feed};
    column.internals = {Variable("x", "A.B.x", true, false, 1)};
    ExternalModelBlockView other = reactor;
    other.name = "Elsewhere";
    other.ownerModel = "Plant";
    // The foreign block stands between the two others, so the dump also shows that skipping it
    // does not disturb the order of the rest.
    Services::Get().SetExternalModels(
        std::make_unique<BlockViewEngine>(std::vector<ExternalModelBlockView>{reactor, other, column}));
    auto view = Fill(ExplorerTreeKind::ExternalModels, *model);
    // The engine is taken out before the checks, so it does not stay in the shared services when
    // one of them fails. The view has its nodes by now and needs no engine to dump them.
    Services::Get().SetExternalModels(nullptr);
    // In the reactor the image follows the marked flag and the kind: F.rate is marked and gets 51,
    // A.B.x is unmarked with kind 1 and gets 52, A.C.y is unmarked with kind 0 and gets 50. In the
    // alternate state the column's variables all get 53, whatever their flags. Its Parameters
    // group remains although its list is empty.
    EXPECT_EQ(view->Tree().Dump(), "External Models [37]\n"
                                   "  Reactor -- reactor.blk [38] + @8:Reactor#1\n"
                                   "    Parameters [48] @8:Reactor#2\n"
                                   "      Gain = 1 [65] @8:Reactor[Gain]#6\n"
                                   "    Input Ports [40] @8:Reactor#3\n"
                                   "      Feed [42] @8:Reactor[Feed]#7\n"
                                   "        F.rate [51] @8:Reactor[rate]#9\n"
                                   "    Output Ports [44] @8:Reactor#4\n"
                                   "    Internal Variables [48] @8:Reactor#5\n"
                                   "      Drain [50] @8:Reactor[Drain]#12\n"
                                   "      A [48] @8:Reactor#11\n"
                                   "        B [48] @8:Reactor#11\n"
                                   "          A.B.x [52] @8:Reactor[x]#10\n"
                                   "        C [48] @8:Reactor#11\n"
                                   "          A.C.y [50] @8:Reactor[y]#10\n"
                                   "  Column -- reactor.blk [55] + @8:Column#1\n"
                                   "    Parameters [49] @8:Column#2\n"
                                   "    Input Ports [41] @8:Column#3\n"
                                   "      Feed [43] @8:Column[Feed]#7\n"
                                   "        F.rate [53] @8:Column[rate]#9\n"
                                   "        F.temp [53] @8:Column[temp]#9\n"
                                   "    Output Ports [45] @8:Column#4\n"
                                   "    Internal Variables [49] @8:Column#5\n"
                                   "      A [49] @8:Column#11\n"
                                   "        B [49] @8:Column#11\n"
                                   "          A.B.x [53] @8:Column[x]#10\n");
}

// Builds each expected outline from shared pieces, so a row shows at a glance which blocks of
// groups a model has. Type 1 spells out its report maps because FLOWMAP is added to them.
TEST_F(TreeFillTest, SolutionFilesGroupsFollowTheModelTypeAndTheLocalFlag)
{
    // The groups of a standard or periodic model, in fill order; report maps
    // and updated estimates sorted.
    const std::string comparisons = "  Case Comparison\n  Matrix Comparison\n  Solution Comparison\n";
    const std::string outputs = "  L.P. Primal/Dual\n  Summary Solution\n  TRANCOL\n  MPS Files\n";
    const std::string maps = "  Report Maps\n    BLMAP\n    PRMAP\n    PROWS\n    SDMAP\n    SDSUM\n    UTMAP\n";
    const std::string estimates = "  Updated Estimates\n    !PDIST\n    !PGUESS\n    !ROWS\n";
    const struct
    {
        int type;
        const char* name;
        std::string outline;
    } cases[] = {
        {0, "Model", "Solution Files\n" + comparisons + outputs + "  Database\n" + maps + estimates},
        {1, "Model",
         "Solution Files\n" + comparisons + outputs + "  Database\n" +
             "  Report Maps\n    BLMAP\n    FLOWMAP\n    PRMAP\n    PROWS\n    SDMAP\n    SDSUM\n    UTMAP\n" +
             estimates},
        // Global models have no updated estimates.
        {2, "Model", "Solution Files\n" + comparisons + outputs + "  Database\n" + maps},
        {3, "Model", "Solution Files\n" + comparisons + outputs + "  Database\n" + maps},
        // A local model of the open global model: no comparisons and no
        // results tables, its own matrices and estimates.
        {0, "Plant", "Solution Files\n" + outputs + maps + estimates},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
        auto model = MakeModel(folder, c.type);
        model->m_strModelName = c.name;
        TreeFillContext context = FixtureContext(folder);
        // A differing name makes the model a plant, and the open model it belongs to is then
        // declared global, as in the last row.
        if (model->m_strModelName != context.currentModelName)
            context.currentModelType = MODELTYPE_GLOBAL;
        auto view = Fill(ExplorerTreeKind::Solution, *model, context);
        std::string outline;
        const CTreeNode& root = *view->Tree().Root().Child(0);
        outline = root.Label().str() + "\n";
        for (int i = 0; i < root.ChildCount(); ++i)
        {
            const CTreeNode& group = *root.Child(i);
            outline += "  " + group.Label().str() + "\n";
            // Only these two groups are opened. Printing the second level everywhere, as Outline
            // would, would mix the fixture's files and the results tables into a test that is
            // about groups.
            if (group.Label() == "Report Maps" || group.Label() == "Updated Estimates")
                for (int j = 0; j < group.ChildCount(); ++j)
                    outline += "    " + group.Child(j)->Label().str() + "\n";
        }
        EXPECT_EQ(outline, c.outline);
    }
}

// Each group of the trees opens expanded when its program option says so and
// closed when not, and the tree records a group's state back into its option.
TEST_F(TreeFillTest, EachGroupOpensAsItsExpansionOptionSaysAndRecordsItsState)
{
    // Shows the input: SettingsExpand, TablesExpand, TablesAssaysExpand, TablesBlendingExpand, TablesDistillationExpand
    // Shows the input: TablesMiscellaneousExpand, TablesRecurisonExpand, TablesSubmodelsExpand
    // Shows the input: TablesSupplyDemandExpand, ReportsExpand, ReportsPostOptimalExpand, ReportsSolutionExpand
    // Shows the input: ReportsValidationExpand, ReportsWarningExpand, TrancolExpand, SolutionFilesExpand
    // Shows the input: SolutionFilesCaseComparisonExpand, SolutionFilesLPPrimalDualExpand
    // Shows the input: SolutionFilesSummarySolutionExpand, SolutionFilesDatabaseExpand, SolutionFilesReportMapsExpand
    // Shows the input: SolutionFilesMPSFilesExpand, SolutionFilesUpdatedEstimatesExpand, FlowsheetsExpand
    // Shows the input: FormulaExpand, UserEquationExpand, TablesShortcutDistillationExpand, TablesGlobalExpand
    // Shows the input: TablesPeriodicExpand, TablesSEExpand
    CQuorWinGlobalOptions& o = GetProgramOptions();
    struct Group
    {
        ExplorerTreeKind kind;
        TreeCategory category;
        // A pointer to member, so that one loop can read and write a different option for each row
        // through "o.*g.option".
        int CQuorWinGlobalOptions::*option;
        const char* name;
        // The model whose tree holds the group: 0 the standard model below,
        // else the one of that kind.
        int model = 0;
    };
    const Group groups[] = {
        {ExplorerTreeKind::Settings, TreeCategory::ModelSettings, &CQuorWinGlobalOptions::SettingsExpand,
         "SettingsExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Tables, &CQuorWinGlobalOptions::TablesExpand, "TablesExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Blending, &CQuorWinGlobalOptions::TablesBlendingExpand,
         "TablesBlendingExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Miscellaneous, &CQuorWinGlobalOptions::TablesMiscellaneousExpand,
         "TablesMiscellaneousExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Recursion, &CQuorWinGlobalOptions::TablesRecurisonExpand,
         "TablesRecurisonExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Submodels, &CQuorWinGlobalOptions::TablesSubmodelsExpand,
         "TablesSubmodelsExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::SupplyDemand, &CQuorWinGlobalOptions::TablesSupplyDemandExpand,
         "TablesSupplyDemandExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Assays, &CQuorWinGlobalOptions::TablesAssaysExpand,
         "TablesAssaysExpand"},
        {ExplorerTreeKind::Tables, TreeCategory::Distillation, &CQuorWinGlobalOptions::TablesDistillationExpand,
         "TablesDistillationExpand"},
        {ExplorerTreeKind::Reports, TreeCategory::Reports, &CQuorWinGlobalOptions::ReportsExpand, "ReportsExpand"},
        {ExplorerTreeKind::Reports, TreeCategory::Solution, &CQuorWinGlobalOptions::ReportsSolutionExpand,
         "ReportsSolutionExpand"},
        {ExplorerTreeKind::Reports, TreeCategory::Validation, &CQuorWinGlobalOptions::ReportsValidationExpand,
         "ReportsValidationExpand"},
        {ExplorerTreeKind::Reports, TreeCategory::Warning, &CQuorWinGlobalOptions::ReportsWarningExpand,
         "ReportsWarningExpand"},
        {ExplorerTreeKind::Reports, TreeCategory::PostOptimal, &CQuorWinGlobalOptions::ReportsPostOptimalExpand,
         "ReportsPostOptimalExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::SolutionFiles, &CQuorWinGlobalOptions::SolutionFilesExpand,
         "SolutionFilesExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::Database, &CQuorWinGlobalOptions::SolutionFilesDatabaseExpand,
         "SolutionFilesDatabaseExpand"},
        {ExplorerTreeKind::Flowsheets, TreeCategory::Flowsheets, &CQuorWinGlobalOptions::FlowsheetsExpand,
         "FlowsheetsExpand"},
        {ExplorerTreeKind::Formulas, TreeCategory::Formulas, &CQuorWinGlobalOptions::FormulaExpand, "FormulaExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::Trancol, &CQuorWinGlobalOptions::TrancolExpand, "TrancolExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::CaseComparison,
         &CQuorWinGlobalOptions::SolutionFilesCaseComparisonExpand, "SolutionFilesCaseComparisonExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::PrimalDual, &CQuorWinGlobalOptions::SolutionFilesLPPrimalDualExpand,
         "SolutionFilesLPPrimalDualExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::SummarySolution,
         &CQuorWinGlobalOptions::SolutionFilesSummarySolutionExpand, "SolutionFilesSummarySolutionExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::ReportMaps, &CQuorWinGlobalOptions::SolutionFilesReportMapsExpand,
         "SolutionFilesReportMapsExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::MpsFiles, &CQuorWinGlobalOptions::SolutionFilesMPSFilesExpand,
         "SolutionFilesMPSFilesExpand"},
        {ExplorerTreeKind::Solution, TreeCategory::UpdatedEstimates,
         &CQuorWinGlobalOptions::SolutionFilesUpdatedEstimatesExpand, "SolutionFilesUpdatedEstimatesExpand"},
        {ExplorerTreeKind::NLEquations, TreeCategory::NLEquations, &CQuorWinGlobalOptions::UserEquationExpand,
         "UserEquationExpand"},
        // The groups only some models' tables trees hold: the shortcut
        // distillation's with its settings on, the global and periodic
        // tables' in those models, the scheduling tables' in a periodic
        // model that schedules.
        {ExplorerTreeKind::Tables, TreeCategory::ShortcutDistillation,
         &CQuorWinGlobalOptions::TablesShortcutDistillationExpand, "TablesShortcutDistillationExpand", 1},
        {ExplorerTreeKind::Tables, TreeCategory::Global, &CQuorWinGlobalOptions::TablesGlobalExpand,
         "TablesGlobalExpand", 2},
        {ExplorerTreeKind::Tables, TreeCategory::Periodic, &CQuorWinGlobalOptions::TablesPeriodicExpand,
         "TablesPeriodicExpand", 3},
        {ExplorerTreeKind::Tables, TreeCategory::Scheduling, &CQuorWinGlobalOptions::TablesSEExpand, "TablesSEExpand",
         4},
    };
    // Five entries for the indexes 0 to 4 used in the rows above. The models are built once and
    // filled many times, since only the program options change between the fills.
    std::unique_ptr<CQuorModelFile> models[5];
    models[0] = MakeModel(folder, 0);
    models[1] = MakeModel(folder, 0);
    models[1]->m_settings.m_UseQlavOn.SetValue(1);
    models[1]->m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    models[2] = MakeModel(folder, 2);
    models[3] = MakeModel(folder, 1);
    models[4] = MakeModel(folder, 1);
    models[4]->m_settings.m_QuorSkedOn.SetValue(1);
    for (const Group& g : groups)
    {
        SCOPED_TRACE(g.name);
        for (const int expanded : {1, 0})
        {
            // Written before the fill, because the fill reads the option when it creates the
            // group.
            o.*g.option = expanded;
            auto view = Fill(g.kind, *models[g.model]);
            CTreeNode* node = view->Category(g.category);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->IsExpanded(), expanded != 0);
            // Turned to the opposite state before recording, so that the option has to change.
            // With option 1 the group opens, is closed here, and RememberExpansion must write 0;
            // without the flip the option would hold the expected value even if nothing were
            // recorded.
            node->SetExpanded(expanded == 0);
            view->RememberExpansion();
            EXPECT_EQ(o.*g.option, expanded == 0 ? 1 : 0);
        }
    }
}
