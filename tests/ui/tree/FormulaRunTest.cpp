// Property formulas edited through the tree's commands, on a copy of the
// Refinery example: added, edited and suppressed as a user would, then
// served to the engine through the host callback table it is given, and
// carried into a console run, whose stored stream qualities derived through
// the formula equal a python3 evaluation of it.
#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "host/HostCallbackTable.h"
#include "host/HostPropertyFormulas.h"
#include "run/ServiceInstallation.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

std::string Output(const std::string& command, int* status = nullptr)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        const int code = ::pclose(pipe);
        if (status)
            *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    }
    return text;
}

std::string Checker()
{
    return "/usr/bin/python3 '" + testsupport::TestDataFile("trees/FormulaRun/formula_check.py").string() + "'";
}

double PythonValue(const char* expression, const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::atof(Output(Checker() + " eval '" + expression + "' " + name + " " + text).c_str());
}

// Answers the formula dialog with the given values; empty ones are left as they are.
std::function<BOOL(CPropertyFormulaDlgModel&)> Answer(const char* property, const char* expression,
                                                      const char* start = "", const char* end = "")
{
    return [=](CPropertyFormulaDlgModel& dialog)
    {
        if (*property)
            dialog.m_strProperty = property;
        dialog.m_strExpression = expression;
        dialog.OnCheck();
        if (*start)
            dialog.m_strStart = start;
        if (*end)
            dialog.m_strEnd = end;
        return dialog.OnOK();
    };
}

} // namespace

TEST(FormulaRunTest, FormulasEditedInTheTreeReachTheEngineAndTheStoredQualitiesOfARun)
{
    // Shows the input: Formulas
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("formula-run");
    const fs::path folder = home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    InstallServiceImplementations();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    GetProgramOptions().Load();
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    theApp.m_bModelFileSavingEnabled = true;
    CQuorModelFile& model = *theApp.m_model;
    ASSERT_EQ(model.m_formulas.GetSize(), 0);

    // SUL from CET, first entered as a straight line and then edited to a
    // square; SPG from CET is added and suppressed, so it must reach neither
    // the engine nor the run (it would derive CET a second time).
    CQuorTreeViewBase view(ExplorerTreeKind::Formulas);
    view.SetModelFile(&model);
    view.InitTree();
    TreeCommandUi ui;
    CTreeNode& section = *view.Tree().Root().Child(0);
    const auto run = [&](UINT id)
    {
        CTreeCommands commands(view, ui, AppSession());
        EXPECT_TRUE(commands.Execute(id)) << id;
    };
    const auto select = [&](const char* label)
    {
        CTreeNode* node = section.FindByLabel(label);
        view.Tree().SetCurrent(node);
        return node != nullptr;
    };
    view.Tree().SetCurrent(&section);
    ui.propertyFormulaDialog = Answer("SUL", "CET*10", "0", "100");
    run(ID_TREE_ADD_FORMULA);
    view.Tree().SetCurrent(&section);
    ui.propertyFormulaDialog = Answer("SPG", "CET/100", "0", "100");
    run(ID_TREE_ADD_FORMULA);
    ASSERT_EQ(model.m_formulas.GetSize(), 2);
    ASSERT_TRUE(select("SUL = CET*10")) << view.Tree().Dump();
    ui.propertyFormulaDialog = Answer("", "CET*CET");
    run(ID_TREE_EDIT_FORMULA);
    ASSERT_TRUE(select("SPG = CET/100")) << view.Tree().Dump();
    run(ID_TREE_SUPPRESS_FORMULA);
    ASSERT_TRUE(model.m_formulas[1]->m_bSuppressed);
    ASSERT_TRUE(SaveTreeModel()) << model.GetLastError().str();

    // The engine's view: slot 85 counts, 84 lists, 82 describes, 83 evaluates.
    const QuorHostCallbackTable& slots = GetHostArea().callbacks;
    std::string name = model.m_strModelName.str();
    name.resize(kModelNameWidth, ' ');
    int active = -1, total = -1;
    ASSERT_EQ(slots.HostCountPropertyFormulas(name.data(), &active, &total), 1);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(total, 1);
    int count = -1;
    char codes[2 * kFormulaCodeWidth] = {};
    QuorHandle handles[2] = {0, 0};
    slots.HostListPropertyFormulas(name.data(), 0, &count, codes, handles);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(codes, kFormulaCodeWidth), "SUL");
    int used = 0, decreasing = 9, status = 9;
    char used3[kFormulaCodeWidth] = {};
    char description[kFormulaDescriptionWidth] = {};
    double starts[1] = {-1}, ends[1] = {-1};
    ASSERT_EQ(slots.HostGetPropertyFormula(name.data(), handles[0], &used, used3, description, starts, ends,
                                           &decreasing, &status),
              handles[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(std::string(used3, kFormulaCodeWidth), "CET");
    EXPECT_EQ(starts[0], 0.0);
    EXPECT_EQ(ends[0], 100.0);
    EXPECT_EQ(decreasing, 0);
    for (double cet : {0.0, 7.5, 42.0, 100.0})
    {
        double value = 1e30;
        ASSERT_EQ(slots.HostEvaluatePropertyFormula(handles[0], &cet, &value), 0) << cet;
        EXPECT_DOUBLE_EQ(value, PythonValue("CET*CET", "CET", cet)) << cet;
    }
    SetMessagePresenter(previous);

    // The console run of the saved model stores CET where a stream has SUL
    // and no CET of its own: the formula at the stored CET gives the SUL.
    int exitCode = -1;
    const std::string log =
        Output("cd '" + home.str() + "' && QUOR_SETTINGS_DIR='" + (home.path() / "settings").string() +
                   "' '" QUOR_PROGRAM_PATH "' run '" + folder.string() + "' 2>&1",
               &exitCode);
    ASSERT_EQ(exitCode, 0) << log;
    const std::string stored =
        Output(Checker() + " derived '" + (folder / "Results.Mdb").string() + "' SUL CET 'CET*CET' 2>&1");
    std::istringstream lines(stored);
    int compared = 0;
    std::string last;
    for (std::string line; std::getline(lines, line);)
    {
        last = line;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(field);
        if (fields.size() != 6)
            continue;
        const double sul = std::atof(fields[3].c_str());
        const double cet = std::atof(fields[4].c_str());
        EXPECT_GE(cet, 0.0) << line;
        EXPECT_LE(cet, 100.0) << line;
        EXPECT_NEAR(std::atof(fields[5].c_str()), sul, 1e-6 * std::max(1.0, std::fabs(sul))) << line;
        ++compared;
    }
    EXPECT_GT(compared, 0) << stored;
    EXPECT_EQ(last, "rows " + std::to_string(compared) + " duplicates 0") << stored;
}
