// Property formulas added, edited and suppressed through the tree's dialog
// reach the engine's formula slots as they now stand, and a `quor run` of the
// saved model stores the stream qualities that the active formula derives.
// The derived values are checked against python3's own solution of the
// formula for the stored input qualities.
#include "app/core/QUOR32App.h"
#include "engine/HostCallbackTable.h"
#include "engine/HostPropertyFormulas.h"
#include "engine/run/ServiceInstallation.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The answers of the formula dialog: a property, a formula and one range.
std::function<bool(CPropertyFormulaDlgModel&)> Answer(const char* property, const char* expression, const char* start,
                                                      const char* end)
{
    return [=](CPropertyFormulaDlgModel& dialog)
    {
        dialog.m_strProperty = property;
        dialog.m_strExpression = expression;
        dialog.OnCheck();
        dialog.m_strStart = start;
        dialog.m_strEnd = end;
        return dialog.OnOK();
    };
}
} // namespace

TEST(FormulaRunTest, FormulasEditedInTheTreeReachTheEngineAndTheStoredStreamQualities)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("formula-run");
    const fs::path folder = home.path() / "standard-blending";
    fs::copy(testsupport::TestDataDir() / "engine" / "models" / "standard-blending", folder,
             fs::copy_options::recursive);

    InstallServiceImplementations();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    GetProgramOptions().Load();
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    CQuorModelFile& model = *theApp.m_model;

    CQuorTreeViewBase view(ExplorerTreeKind::Formulas);
    view.SetModelFile(&model);
    view.SetContextSource([]() { return TreeFillContext::FromApplication(); });
    view.InitTree();
    TreeCommandUi ui;
    const auto run = [&](UINT id, CTreeNode* item)
    {
        view.Tree().SetCurrent(item);
        CTreeCommands commands(view, ui);
        EXPECT_TRUE(commands.Execute(id));
    };
    CTreeNode* folderItem = view.Tree().Root().Child(0);

    // SUL from RVP, first with one formula, then edited; a second formula is
    // added and suppressed.
    ui.propertyFormulaDialog = Answer("SUL", "2*RVP+0.1", "0", "10");
    run(ID_TREE_ADD_FORMULA, folderItem);
    ui.propertyFormulaDialog = Answer("SUL", "0.5*RVP^2+0.2", "0", "10");
    run(ID_TREE_EDIT_FORMULA, folderItem->FindByLabel("SUL = 2*RVP+0.1"));
    ui.propertyFormulaDialog = Answer("SPG", "RON/100", "80", "100");
    run(ID_TREE_ADD_FORMULA, folderItem);
    run(ID_TREE_SUPPRESS_FORMULA, folderItem->FindByLabel("SPG = RON/100"));
    ASSERT_EQ(model.m_formulas.GetSize(), 2);
    EXPECT_EQ(folderItem->ChildCount(), 2);

    // The engine sees the active formula only, as edited.
    const QuorHostCallbackTable& slots = GetHostArea().callbacks;
    std::string name = model.m_strModelName.str();
    name.resize(kModelNameWidth, ' ');
    int active = -1, total = -1;
    ASSERT_EQ(slots.HostCountPropertyFormulas(name.data(), &active, &total), 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(total, 1);
    int count = -1;
    char codes[3 + 1] = "###";
    QuorHandle handles[2] = {0, -5};
    slots.HostListPropertyFormulas(name.data(), 0, &count, codes, handles);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(codes, 3), "SUL");
    int used = 0, decreasing = 9, status = 9;
    char used3[3] = {};
    char description[kFormulaDescriptionWidth];
    double starts[1] = {}, ends[1] = {};
    ASSERT_EQ(slots.HostGetPropertyFormula(name.data(), handles[0], &used, used3, description, starts, ends,
                                           &decreasing, &status),
              handles[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(used3, 3), "RVP");
    EXPECT_EQ(decreasing, 0);
    const double input = 3.0;
    double result = 0;
    ASSERT_EQ(slots.HostEvaluatePropertyFormula(handles[0], &input, &result), 0);
    EXPECT_DOUBLE_EQ(result, 0.5 * 9 + 0.2);

    ASSERT_TRUE(model.Save(model.m_strVersion, "", FALSE)) << model.GetLastError().str();
    SetMessagePresenter(previous);
    theApp.m_model.reset();

    // The same settings, so that the run opens the file under the same key.
    int exit = -1;
    const std::string log =
        testsupport::CommandOutput("cd '" + home.str() + "' && QUOR_SETTINGS_DIR='" + guard.SettingsDir().string() +
                                       "' '" QUOR_PROGRAM_PATH "' run '" + folder.string() + "' 2>&1",
                                   &exit);
    ASSERT_EQ(exit, 0) << log;

    // Each stored SUL of a stream without an RVP of its own gives the RVP
    // that the formula maps to it (origin 5); python3 solves the formula for
    // the same SUL values.
    const std::string query = "SELECT s.Tag, printf('%.9f', y.Value), printf('%.6f', x.Value), x.OriginID FROM "
                              "PrStreamQuality x JOIN PrStreamQuality y ON y.CaseID = x.CaseID AND y.StreamID = "
                              "x.StreamID AND y.PeriodID = x.PeriodID JOIN PrStream s ON s.CaseID = x.CaseID AND "
                              "s.StreamID = x.StreamID JOIN PrQuality kx ON kx.CaseID = x.CaseID AND kx.QualityID = "
                              "x.QualityID JOIN PrQuality ky ON ky.CaseID = y.CaseID AND ky.QualityID = y.QualityID "
                              "WHERE kx.Tag = 'RVP' AND ky.Tag = 'SUL' AND x.OriginID = 5 ORDER BY 1";
    const std::string stored = testsupport::QuerySqlite(home.path(), folder / "Results.Mdb", query);
    ASSERT_NE(stored, "");
    EXPECT_EQ(stored.find("SPG"), std::string::npos);

    // "TAG SUL;" for every stored row.
    std::ostringstream rows;
    std::istringstream lines(stored);
    for (std::string tag, sul, rest;
         std::getline(lines, tag, '|') && std::getline(lines, sul, '|') && std::getline(lines, rest);)
        rows << tag << ' ' << sul << ';';
    const std::string script = "import sys\n"
                               "f = lambda RVP: 0.5*RVP**2+0.2\n"
                               "for item in sys.argv[1].split(';'):\n"
                               "    if not item: continue\n"
                               "    tag, sul = item.split(' ')\n"
                               "    lo, hi = 0.0, 10.0\n"
                               "    for _ in range(200):\n"
                               "        mid = (lo + hi) / 2\n"
                               "        lo, hi = (mid, hi) if f(mid) < float(sul) else (lo, mid)\n"
                               "    print('%s|%s|%.6f|5' % (tag, sul, (lo + hi) / 2))\n";
    int pyStatus = -1;
    const std::string expected =
        testsupport::CommandOutput("python3 -c \"" + script + "\" '" + rows.str() + "'", &pyStatus);
    ASSERT_EQ(pyStatus, 0) << expected;
    EXPECT_EQ(stored, expected);
}
