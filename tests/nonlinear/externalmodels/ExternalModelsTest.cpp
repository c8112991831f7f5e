// The external models on the test engine (tests/support/zeqa): the program's
// side of the engine checked against an independent python3 evaluation of
// the same block files (zeqa_reference.py) and through the model file's
// section reader and writer.
#include "appcore/ExternalModels.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ExternalModelWorksheet.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/ExternalModelsSection.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "model/settings/ModelSettingValues.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "nonlinear/externalmodels/RigorousModel.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "nonlinear/externalmodels/ZeqaLayout.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"
#include "platform/os/Environment.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "platform/os/Registry.h"
#include "platform/xml/XmlDocument.h"
#include "tests/model/nonlinear/NonlinearTestSupport.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TestData.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// What the reference script finds for a block file at a point.
struct Reference
{
    std::map<std::string, double> residual;                         // by equation
    std::map<std::pair<std::string, std::string>, double> jacobian; // (equation, variable)
    std::map<std::string, double> newton;                           // by variable
};

Reference RunReference(const fs::path& block, const std::string& point = std::string())
{
    Reference r;
    const std::string command = "python3 '" + std::string(QUOR_ZEQA_REFERENCE) + "' '" + block.string() + "' " + point;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr)
        return r;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::istringstream in(line);
        std::string kind, a, b;
        double v = 0;
        in >> kind >> a;
        if (kind == "jacobian")
        {
            in >> b >> v;
            r.jacobian[{a, b}] = v;
        }
        else
        {
            in >> v;
            (kind == "residual" ? r.residual : r.newton)[a] = v;
        }
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return r;
}

// The last part of an engine name ("Y1.FEED.RATE" -> "RATE").
std::string Local(const CString& name)
{
    const std::string s = name.str();
    return s.substr(s.rfind('.') + 1);
}

class ExternalModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = m_guard.SettingsDir() / "model";
        fs::create_directories(m_model / "engine" / "xeq");
        fs::copy_file(testsupport::TestDataDir() / "zeqa" / "yield.blk", m_model / "yield.blk");
        fs::copy_file(testsupport::TestDataDir() / "zeqa" / "damaged.blk", m_model / "damaged.blk");
        WriteRegistryString((m_model / "engine").string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
        WriteRegistryString(m_model.string().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
        UseEngine(QUOR_ZEQA_TEST_ENGINE);
        InstallExternalModelHost();
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    }
    void TearDown() override
    {
        Services::Get().SetExternalModels(nullptr);
        SetEnvironmentVariable(kZeqaHostLibraryEnv, nullptr);
    }

    static void UseEngine(const char* path) { SetEnvironmentVariable(kZeqaHostLibraryEnv, path); }
    IExternalModels& Service() { return Services::Get().externalModels(); }
    CString Folder() const { return m_model.string().c_str(); }
    CString BlockFile(const char* name) const { return (m_model / name).string().c_str(); }

    // Starts the engine and adds the yield block as Y1 of model M.
    CZEQAInstance& StartWithBlock(int nInputOutputMap = 0, const char* name = "Y1")
    {
        EXPECT_EQ(Service().StartEngine(0, 2, nInputOutputMap, "1e-6", Folder()), IExternalModels::StartOk);
        CZEQAInstance* instance = FindZeqaInstance();
        EXPECT_NE(instance, nullptr);
        CString block = name;
        EXPECT_EQ(instance->AddBlock(block, "M", "yield.blk", BlockFile("yield.blk"), ZEQA_RTM), ZEQA_OK);
        instance->ClearBlockValues(nInputOutputMap);
        return *instance;
    }

    // The commands the engine received while the function ran.
    template <class Fn>
    std::vector<std::string> Commands(Fn fn)
    {
        std::vector<std::string> commands;
        for (const std::string& line : Messages(fn))
            if (line.rfind("> ", 0) == 0)
                commands.push_back(line.substr(2));
        return commands;
    }
    // Every line of the external-model log while the function ran.
    template <class Fn>
    std::vector<std::string> Messages(Fn fn)
    {
        const fs::path log = m_model / "zeqa.log";
        fs::remove(log);
        {
            CZeqaLogScope scope(log.string().c_str());
            fn();
        }
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string RunLogText()
    {
        std::string text;
        for (const RunLogLine& line : static_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
            text += line.text.str() + "\n";
        return text;
    }

    testsupport::AppStateGuard m_guard;
    fs::path m_model;
};
} // namespace

TEST_F(ExternalModelsTest, StartUpLoadsOnceAndThenOnlySelectsTheSolver)
{
    // The instance drops any open log as it is made: the libraries loaded
    // are read from the engine's summary.
    auto libraries = [&]
    {
        std::vector<std::string> lines =
            Messages([&] { EXPECT_TRUE(FindZeqaInstance()->ExecuteScript("print summary")); });
        return lines.size() >= 2 ? lines[1] : std::string();
    };
    EXPECT_EQ(Service().StartEngine(0, 2, 0, "1e-6", Folder()), IExternalModels::StartOk);
    EXPECT_EQ(libraries(), "libraries: zeqacmexport zeqalpadapter zeqacduadapter");
    // The engine's program folder leads the search path.
    CString path;
    ASSERT_TRUE(GetEnvironmentVariable("PATH", path));
    EXPECT_EQ(path.Find((m_model / "engine" / "xeq").string().c_str()), 0) << path.GetString();
    // A second start sends the new solver and, for kzo, the working folder.
    EXPECT_EQ(Commands([&] { Service().StartEngine(0, 0, 0, "1e-6", Folder()); }),
              (std::vector<std::string>{"solver kzo", "kzo.workingdir = \"" + m_model.string() + "\""}));
    EXPECT_EQ(Commands([&] { Service().StartEngine(0, 7, 0, "1e-6", Folder()); }),
              (std::vector<std::string>{"solver sparse"}));
    EXPECT_EQ(libraries(), "libraries: zeqacmexport zeqalpadapter zeqacduadapter");
    // Released, the next start builds a new instance and loads again.
    Service().ReleaseInstance();
    EXPECT_FALSE(Service().HasInstance());
    EXPECT_EQ(Service().StartEngine(0, 2, 0, "1e-6", Folder()), IExternalModels::StartOk);
    EXPECT_EQ(libraries(), "libraries: zeqacmexport zeqalpadapter zeqacduadapter");
}

// The model's VENK_EM_ZRVSolver chooses the solver the engine is started
// with; after a failed add or solve the offer to view the summary is checked
// as the model's EMViewSummary says, and the planner's answer is kept there.
TEST_F(ExternalModelsTest, TheModelsSettingsChooseTheSolverAndTheSummaryOffer)
{
    // Shows the input: EMViewSummary, VENK_EM_ZRVSolver, VENK_EM_PerturbationSize
    EXPECT_EQ(Service().StartEngine(0, 2, 0, "1e-6", Folder()), IExternalModels::StartOk);
    CQuorModelFile model;
    model.SetModelDirectory(Folder());
    for (const auto& [solver, command] : {std::pair{0, "solver kzo"}, std::pair{1, "solver mqsnt"},
                                          std::pair{5, "solver decomp_sparse"}, std::pair{2, "solver sparse"}})
    {
        model.m_settings.m_VENK_EM_ZRVSolver.SetValue(solver);
        const std::vector<std::string> sent =
            Commands([&] { EXPECT_TRUE(StartExternalModelEngine(model, [](const CString&) {})); });
        ASSERT_FALSE(sent.empty()) << solver;
        EXPECT_EQ(sent.front(), command) << solver;
    }
    // VENK_EM_PerturbationSize is the size the engine perturbs its models by.
    model.m_settings.m_VENK_EM_PerturbationSize.SetValue("2e-5");
    Commands([&] { EXPECT_TRUE(StartExternalModelEngine(model, [](const CString&) {})); });
    EXPECT_EQ(Service().GetPerturbationSize(), "2e-5");

    std::vector<bool> offered;
    const auto answer = [&](const CString&, const CString& check, bool checked)
    {
        EXPECT_EQ(check, "View the summary");
        offered.push_back(checked);
        return !checked;
    };
    model.m_settings.m_EMViewSummary.SetValue(1);
    EXPECT_FALSE(AskToViewTheSummary(model.m_settings, "Failed to Solve", answer, nullptr));
    EXPECT_EQ(model.m_settings.m_EMViewSummary.GetValue(), 0);
    EXPECT_TRUE(AskToViewTheSummary(model.m_settings, "Failed to Solve", answer, nullptr));
    EXPECT_EQ(model.m_settings.m_EMViewSummary.GetValue(), 1);
    EXPECT_EQ(offered, (std::vector<bool>{true, false}));
    // Without the dialog the message is shown and nothing is kept.
    std::vector<CString> shown;
    EXPECT_FALSE(AskToViewTheSummary(model.m_settings, "Failed to Solve", nullptr,
                                     [&](const CString& text) { shown.push_back(text); }));
    EXPECT_EQ(shown, std::vector<CString>{"Failed to Solve"});
    EXPECT_EQ(model.m_settings.m_EMViewSummary.GetValue(), 1);
}

TEST_F(ExternalModelsTest, WithoutAUsableHostLibraryTheEngineIsNotAvailable)
{
    // A library that lacks an entry point is refused by its name.
    UseEngine(QUOR_ZEQA_TEST_ENGINE_INCOMPLETE);
    EXPECT_EQ(Service().StartEngine(0, 2, 0, "1e-6", Folder()), IExternalModels::StartHostLibraryMissing);
    EXPECT_NE(FindZeqaInstance()->GetHostLibraryError().Find("API_GetPortInfoByName"), -1);
    EXPECT_FALSE(Service().HasLiveSimulation());
    Service().ReleaseInstance();
    // No engine installed (real use here): code 13 and the named message.
    SetEnvironmentVariable(kZeqaHostLibraryEnv, nullptr);
    WriteRegistryString("", kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(Service().StartEngine(0, 2, 0, "1e-6", Folder()), IExternalModels::StartHostLibraryMissing);
    EXPECT_NE(RunLogText().find("The equation-oriented engine is not available on this platform"), std::string::npos)
        << RunLogText();
}

TEST_F(ExternalModelsTest, AddedBlockMirrorsTheEngine)
{
    CZEQAInstance& instance = StartWithBlock();
    ASSERT_EQ(instance.m_blocks.size(), 1u);
    const CZEQABlock& b = *instance.m_blocks[0];
    EXPECT_EQ(b.m_strName, CString("Y1"));
    EXPECT_EQ(b.m_nBlockNumber, 1);
    EXPECT_EQ(b.m_nEquationCount, 4);
    EXPECT_EQ(b.m_nVariableCount, 6);
    EXPECT_EQ(b.m_nNonZeroCount, 13);
    EXPECT_EQ(b.m_strPerturbation, CString("0.001"));
    // Every variable once, shared by the equations that reference it.
    EXPECT_EQ(instance.m_variables.size(), 6u);
    const CUserDefinedEquationVariable* light = instance.FindVariable("Y1.PROD.LIGHT");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(b.m_equations[1]->m_variables[0], light);
    EXPECT_EQ(b.m_equations[2]->m_variables[1], light);
    EXPECT_EQ(b.m_equations[3]->m_strEquationType, CString("LE"));
    EXPECT_EQ(b.m_equations[0]->m_strEquationType, CString("EQ"));
    // Ports: names after the block, planning names, independence of inputs.
    ASSERT_EQ(b.m_ports.size(), 2u);
    EXPECT_EQ(b.m_ports[0]->m_strName, CString("FEED"));
    EXPECT_EQ(b.m_ports[0]->m_nDirection, CZeqaPort::PortInput);
    ASSERT_EQ(b.m_ports[0]->m_variables.size(), 2u);
    EXPECT_EQ(b.m_ports[0]->m_variables[0]->m_strQuorName, CString("RATE"));
    EXPECT_TRUE(b.m_ports[0]->m_variables[0]->m_bIsIndependent);
    EXPECT_FALSE(light->m_bIsIndependent);
    EXPECT_EQ(light->m_dMax, 1e30);
    EXPECT_EQ(instance.FindVariable("Y1.FEED.TEMP")->m_dMinProcess, 400.0);
    EXPECT_EQ(instance.FindVariable("Y1.FEED.RATE")->m_strDescription, CString("feed rate"));
    // The internal variables are those of no port.
    ASSERT_EQ(b.m_internalVariables.size(), 2u);
    EXPECT_EQ(b.m_internalVariables[0]->m_strName, CString("Y1.SPARE"));
    // Parameters, typed, in engine order; the read-only one locked.
    ASSERT_EQ(b.m_parameters.size(), 6u);
    EXPECT_EQ(b.m_parameters[0]->m_nParameterType, CUserDefinedParameter::TypeDouble);
    EXPECT_EQ(b.m_parameters[2]->m_nParameterType, CUserDefinedParameter::TypeString);
    EXPECT_EQ(b.m_parameters[3]->m_nParameterType, CUserDefinedParameter::TypeBool);
    EXPECT_TRUE(b.m_parameters[4]->m_bLocked);
    EXPECT_EQ(b.m_parameters[4]->m_nValue, 3);

    // Refusals add nothing.
    CString kind6 = "K6";
    EXPECT_TRUE(
        Commands(
            [&]
            { EXPECT_EQ(instance.AddBlock(kind6, "M", "yield.blk", BlockFile("yield.blk"), 6), ZEQA_NO_SUCH_BLOCK); })
            .empty());
    // A name the engine would read as another (a blank, a quote, a dot, an
    // existing block's) adds nothing and sends the engine nothing.
    const std::pair<const char*, int> names[] = {{"Y1", ZEQA_ENGINE_REFUSED}, {"y1", ZEQA_ENGINE_REFUSED},
                                                 {"Y1 ", ZEQA_NO_SUCH_BLOCK}, {"Y1 from \"x\"", ZEQA_NO_SUCH_BLOCK},
                                                 {"A.B", ZEQA_NO_SUCH_BLOCK}, {"", ZEQA_NO_SUCH_BLOCK}};
    for (const auto& [name, code] : names)
    {
        SCOPED_TRACE(name);
        CString taken = name;
        const int expected = code;
        EXPECT_TRUE(
            Commands(
                [&]
                { EXPECT_EQ(instance.AddBlock(taken, "M", "yield.blk", BlockFile("yield.blk"), ZEQA_RTM), expected); })
                .empty());
    }
    CString damaged = "D1";
    std::string engineSays;
    const fs::path log = m_model / "damaged.log";
    {
        CZeqaLogScope scope(log.string().c_str());
        EXPECT_EQ(instance.AddBlock(damaged, "M", "damaged.blk", BlockFile("damaged.blk"), ZEQA_RTM),
                  ZEQA_ENGINE_REFUSED);
    }
    std::ifstream in(log);
    std::getline(in, engineSays, '\0');
    EXPECT_NE(engineSays.find("damaged.blk:4: equation E2: unknown name UNKNOWN"), std::string::npos) << engineSays;
    // An int parameter no int holds is refused, not cast.
    for (const char* value : {"1e300", "-1e300", "inf", "nan", "2.5"})
    {
        SCOPED_TRACE(value);
        std::ofstream(m_model / "int.blk") << "var X 1 0 10 0\nparam N int " << value << "\neq E1 EQ X - 2\n";
        CString name = "I1";
        const fs::path intLog = m_model / "int.log";
        fs::remove(intLog);
        {
            CZeqaLogScope scope(intLog.string().c_str());
            EXPECT_EQ(instance.AddBlock(name, "M", "int.blk", BlockFile("int.blk"), ZEQA_RTM), ZEQA_ENGINE_REFUSED);
        }
        std::ifstream said(intLog);
        std::string text;
        std::getline(said, text, '\0');
        EXPECT_NE(text.find(std::string("not an int: ") + value), std::string::npos) << text;
    }
    EXPECT_EQ(instance.m_blocks.size(), 1u);
    EXPECT_EQ(instance.m_variables.size(), 6u);
}

TEST_F(ExternalModelsTest, SolverExchangeMatchesTheIndependentEvaluation)
{
    // Defined equations: the engine's residuals and sparse Jacobian.
    CZEQAInstance& instance = StartWithBlock();
    const int n = CExternalModelHost::MapSolverColumns(instance);
    ASSERT_EQ(n, 6);
    const std::map<std::string, double> point = {{"RATE", 20}, {"TEMP", 480}, {"YLD", 0.3},
                                                 {"LIGHT", 5}, {"HEAVY", 14}, {"SPARE", 2}};
    std::vector<double> x(6);
    for (auto& v : instance.m_variables)
        x[static_cast<size_t>(instance.SolutionIndex(v.get()))] = point.at(Local(v->m_strName));
    std::vector<double> residuals(4), jacobian(13);
    ASSERT_TRUE(Service().EvaluateForSolver(x.data(), n, residuals.data(), 4, jacobian.data(), 13));
    std::string args;
    for (const auto& [name, value] : point)
        args += name + "=" + std::to_string(value) + " ";
    const Reference ref = RunReference(m_model / "yield.blk", args);
    const CZEQABlock& b = *instance.m_blocks[0];
    int entries = 0;
    for (const auto& e : b.m_equations)
    {
        const std::string eq = Local(e->m_strName);
        SCOPED_TRACE(eq);
        EXPECT_NEAR(residuals[static_cast<size_t>(e->m_nIndex - 1)], ref.residual.at(eq), 1e-12);
        for (size_t k = 0; k < e->m_nonZeroPositions.size(); ++k)
        {
            const std::string var = Local(e->m_variables[static_cast<int>(k)]->m_strName);
            const auto found = ref.jacobian.find({eq, var});
            const double expected = found != ref.jacobian.end() ? found->second : 0.0;
            EXPECT_NEAR(jacobian[static_cast<size_t>(e->m_nonZeroPositions[k])], expected,
                        1e-6 * std::max(1.0, std::fabs(expected)))
                << var;
            ++entries;
        }
    }
    EXPECT_EQ(entries, 13);

    // The input/output map: the outputs' values at the simulated point and
    // their sensitivities to the inputs, against central differences of
    // the script's own Newton solution.
    Service().SetInputOutputMapOn(TRUE);
    ASSERT_EQ(b.m_mappedInputs.size(), 2u);  // RATE, TEMP
    ASSERT_EQ(b.m_mappedOutputs.size(), 2u); // HEAVY, LIGHT
    ASSERT_EQ(CExternalModelHost::MapSolverColumns(instance), 2);
    const double rate = 30, temp = 520;
    std::vector<double> inputs(2), outputs(2), sensitivities(4);
    inputs[static_cast<size_t>(instance.SolutionIndex(b.m_mappedInputs[0]))] = rate;
    inputs[static_cast<size_t>(instance.SolutionIndex(b.m_mappedInputs[1]))] = temp;
    ASSERT_TRUE(Service().EvaluateForSolver(inputs.data(), 2, outputs.data(), 2, sensitivities.data(), 4));
    auto solved = [&](double r, double t)
    { return RunReference(m_model / "yield.blk", "RATE=" + std::to_string(r) + " TEMP=" + std::to_string(t)).newton; };
    const auto at = solved(rate, temp);
    const double h[2] = {1e-4 * rate, 1e-4 * temp};
    const auto rUp = solved(rate + h[0], temp), rDown = solved(rate - h[0], temp);
    const auto tUp = solved(rate, temp + h[1]), tDown = solved(rate, temp - h[1]);
    for (size_t j = 0; j < 2; ++j)
    {
        const std::string out = Local(b.m_mappedOutputs[j]->m_strName);
        SCOPED_TRACE(out);
        EXPECT_NEAR(outputs[j], at.at(out), 1e-9);
        EXPECT_NEAR(sensitivities[j * 2 + 0], (rUp.at(out) - rDown.at(out)) / (2 * h[0]), 1e-6);
        EXPECT_NEAR(sensitivities[j * 2 + 1], (tUp.at(out) - tDown.at(out)) / (2 * h[1]), 1e-6);
    }
}

TEST_F(ExternalModelsTest, SimulationGivesTheNewtonSolution)
{
    CZEQAInstance& instance = StartWithBlock();
    // Pushing: a fixed bound is simulated at that bound and becomes the
    // initial value, a pending second value is passed once.
    CUserDefinedEquationVariable* rate = instance.FindVariable("Y1.FEED.RATE");
    CUserDefinedEquationVariable* temp = instance.FindVariable("Y1.FEED.TEMP");
    rate->m_dMin = rate->m_dMax = 25;
    rate->m_dStartValue = 40;
    temp->m_dInitial = 450;
    temp->m_dStartValue = 470;
    for (const char* name : {"Y1.YLD", "Y1.PROD.LIGHT", "Y1.PROD.HEAVY", "Y1.SPARE"})
        instance.FindVariable(name)->m_dInitial = instance.FindVariable(name)->m_dValue;
    ASSERT_TRUE(Service().RunSimulation(TRUE));
    EXPECT_EQ(rate->m_dInitial, 25.0);
    EXPECT_EQ(rate->m_dStartValue, 1e30);
    EXPECT_EQ(temp->m_dInitial, 450.0);
    EXPECT_EQ(temp->m_dStartValue, 1e30);
    const auto ref = RunReference(m_model / "yield.blk", "RATE=25 TEMP=470").newton;
    for (const auto& [name, value] : ref)
    {
        SCOPED_TRACE(name);
        const CString engineName = name == "YLD" ? CString("Y1.YLD") : CString(("Y1.PROD." + name).c_str());
        EXPECT_NEAR(instance.FindVariable(engineName)->m_dValue, value, 1e-8);
    }
    EXPECT_EQ(rate->m_dValue, 25.0);
}

TEST_F(ExternalModelsTest, RemovingABlockRenumbersTheOthers)
{
    CZEQAInstance& instance = StartWithBlock(0, "Y1");
    CString second = "Y2";
    ASSERT_EQ(instance.AddBlock(second, "M", "yield.blk", BlockFile("yield.blk"), ZEQA_RTM), ZEQA_OK);
    CString third = "Y2";
    ASSERT_EQ(instance.AddBlock(third, "N", "yield.blk", BlockFile("yield.blk"), ZEQA_RTM), ZEQA_ENGINE_REFUSED)
        << "the engine holds one block of a name";
    ASSERT_EQ(instance.m_blocks.size(), 2u);
    EXPECT_EQ(instance.FindBlock("Y2", "M")->m_nFirstVariable, 7);
    EXPECT_EQ(instance.FindBlock("Y2", "N"), nullptr);
    EXPECT_TRUE(instance.HasBlockNamed("y2"));
    EXPECT_EQ(instance.RemoveBlock("Y1", "N"), ZEQA_NO_SUCH_BLOCK);
    EXPECT_EQ(instance.RemoveBlock("Y1", "M"), ZEQA_OK);
    ASSERT_EQ(instance.m_blocks.size(), 1u);
    const CZEQABlock& y2 = *instance.m_blocks[0];
    EXPECT_EQ(y2.m_nBlockNumber, 1);
    EXPECT_EQ(y2.m_nFirstEquation, 1);
    EXPECT_EQ(y2.m_nFirstVariable, 1);
    EXPECT_EQ(y2.m_nLastVariable, 6);
    EXPECT_EQ(instance.m_variables.size(), 6u);
    EXPECT_EQ(instance.FindVariable("Y2.FEED.RATE")->m_nEngineIndex, 1);
    // The engine agrees: its block 1 is Y2, and it still evaluates.
    char name[kZeqaNameLength] = {};
    int counts[kZeqaBlockInfoCount] = {};
    ASSERT_TRUE(instance.Host().GetBlockInfo(instance.Simulation(), 1, name, counts));
    EXPECT_STREQ(name, "Y2");
    EXPECT_TRUE(instance.ExecuteScript("EVALUATE JACOBIAN"));
    EXPECT_EQ(instance.RemoveBlock("Y2", "M"), ZEQA_OK);
    EXPECT_TRUE(instance.m_variables.empty());
}

TEST(ZeqaLayoutTest, VersionsDecideTheFields)
{
    struct Case
    {
        const char* version;
        bool a, b, c, d, e, implied;
    };
    const Case cases[] = {
        {"16.24.9", false, false, false, false, false, false}, {"16.25.0", true, false, false, false, false, false},
        {"16.26.0", true, true, false, false, false, false},   {"17.1.5", true, true, false, false, false, false},
        {"17.1.6", true, true, true, false, false, false},     {"17.5.0", true, true, true, false, false, false},
        {"17.9.2", true, true, true, true, false, true},       {"17.10.4", true, true, true, true, false, false},
        {"19.6.500", true, true, true, true, false, false},    {"19.7.59", true, true, true, true, true, false},
        {"19.8.24", true, true, true, true, false, false},     {"19.8.25", true, true, true, true, true, false},
        {"19.10.0", true, true, true, true, true, false},      {"20.0.0", true, true, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        const ZeqaLayout l = ZeqaLayout::Parse(c.version);
        EXPECT_EQ(l.A(), c.a);
        EXPECT_EQ(l.B(), c.b);
        EXPECT_EQ(l.C(), c.c);
        EXPECT_EQ(l.D(), c.d);
        EXPECT_EQ(l.E(), c.e);
        EXPECT_EQ(l.D() && l.ParameterCountImplied(), c.implied);
    }
}

TEST_F(ExternalModelsTest, SectionRoundTripRestoresStatesAndValues)
{
    CZEQAInstance* instance = &StartWithBlock();
    CZEQABlock* block = instance->FindBlock("Y1", "M");
    instance->FindVariable("Y1.FEED.TEMP")->m_dMax = 550;
    CUserDefinedParameter* gain = block->FindParameter("GAIN");
    gain->m_dParameterValue = 0.003;
    // Sending them makes the block's "PERT" the instance's perturbation size.
    ASSERT_TRUE(block->SendParameters(*instance, TRUE));
    EXPECT_EQ(instance->m_strPerturbationSize, CString("0.001"));
    block->SetSuppressed(true);
    block->m_bInputPortsExpanded = true;

    ExternalModelsContext context;
    context.modelName = "M";
    context.modelDirectory = Folder();
    context.version = "20.1.0";
    context.bUnattended = TRUE;
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    ASSERT_EQ(WriteExternalModels(root, context), ExternalModelsWriteResult::Written);
    auto bytes = [&](const char* name)
    {
        std::ifstream in(m_model / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string file18 = bytes("externalmodel18.qorb"), file = bytes("externalmodel.qorb");
    EXPECT_FALSE(file18.empty());
    EXPECT_LT(file.size(), file18.size()) << "the 17.5.0 layout holds no parameters";

    // A new program run: the engine rebuilds the block, the file lays the
    // states and values over it and the parameters go to the engine.
    Service().ReleaseInstance();
    CModelSettingValues settings;
    ASSERT_EQ(ReadExternalModels(root.GetChild("ExternalModels"), settings, context), ExternalModelsReadResult::Read);
    instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    block = instance->FindBlock("Y1", "M");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->m_bSuppressed);
    EXPECT_TRUE(block->m_bInputPortsExpanded);
    EXPECT_EQ(instance->FindVariable("Y1.FEED.TEMP")->m_dMax, 550.0);
    EXPECT_EQ(block->FindParameter("GAIN")->m_dParameterValue, 0.003);
    CUserDefinedParameter engineSide;
    engineSide.m_nEngineIndex = 0;
    ASSERT_TRUE(block->ReadParameterInfo(instance, &engineSide));
    EXPECT_EQ(engineSide.m_dParameterValue, 0.003);
    EXPECT_EQ(block->m_nStoredParameterCount, 6);
    // Saved again unchanged, the files are the same bytes.
    CXmlDocument again;
    ASSERT_EQ(WriteExternalModels(again.Create("QuorConfiguration"), context), ExternalModelsWriteResult::Written);
    EXPECT_EQ(bytes("externalmodel18.qorb"), file18);
    EXPECT_EQ(bytes("externalmodel.qorb"), file);
}

TEST_F(ExternalModelsTest, DamagedDataFilesLoadNoBlock)
{
    StartWithBlock();
    ExternalModelsContext context;
    context.modelName = "M";
    context.modelDirectory = Folder();
    context.version = "20.1.0";
    CXmlDocument doc;
    CXmlElement root = doc.Create("QuorConfiguration");
    ASSERT_EQ(WriteExternalModels(root, context), ExternalModelsWriteResult::Written);
    const fs::path data = m_model / "externalmodel18.qorb";
    const auto size = fs::file_size(data);
    fs::resize_file(data, size - 20);
    Service().ReleaseInstance();

    struct Case
    {
        const char* version;
        const char* says;
    };
    const Case cases[] = {{"20.1.0", "externalmodel18.qorb, offset "}, {"twenty", "unknown layout version"}};
    CModelSettingValues settings;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        context.version = c.version;
        CapturedMessages shown;
        EXPECT_EQ(ReadExternalModels(root.GetChild("ExternalModels"), settings, context),
                  ExternalModelsReadResult::NotRead);
        ASSERT_EQ(shown.Messages().size(), 1u);
        EXPECT_NE(shown.Text(0).Find(c.says), -1) << shown.Text(0).GetString();
        ASSERT_NE(FindZeqaInstance(), nullptr);
        EXPECT_EQ(FindZeqaInstance()->CountBlocksOfModel("M"), 0);
        EXPECT_TRUE(FindZeqaInstance()->m_variables.empty());
    }
}

TEST_F(ExternalModelsTest, ParameterFileCarriesTheBlocksValues)
{
    CZEQAInstance& instance = StartWithBlock();
    CZEQABlock& block = *instance.FindBlock("Y1", "M");
    const CString file = BlockFile(kExternalModelParameterFile);
    CString error;
    block.FindParameter("GAIN")->m_dParameterValue = 0.004;
    block.FindParameter("MODE")->m_strValue = "high";
    ASSERT_TRUE(instance.WriteParameterFile(file, error)) << error.GetString();
    // Another process's blocks, as the engine built them, take the values.
    block.FindParameter("GAIN")->m_dParameterValue = 0.002;
    block.FindParameter("MODE")->m_strValue = "base";
    EXPECT_EQ(instance.ApplyParameterFile(file, error), 5) << "the read-only parameter is left";
    EXPECT_EQ(block.FindParameter("GAIN")->m_dParameterValue, 0.004);
    EXPECT_EQ(block.FindParameter("MODE")->m_strValue, CString("high"));
    CUserDefinedParameter engineSide;
    engineSide.m_nEngineIndex = 0;
    ASSERT_TRUE(block.ReadParameterInfo(&instance, &engineSide));
    EXPECT_EQ(engineSide.m_dParameterValue, 0.004);
    // A damaged file changes nothing and says where.
    fs::resize_file(m_model / kExternalModelParameterFile, 30);
    EXPECT_EQ(instance.ApplyParameterFile(file, error), -1);
    EXPECT_NE(error.Find("offset"), -1) << error.GetString();
    EXPECT_EQ(block.FindParameter("GAIN")->m_dParameterValue, 0.004);
}

TEST(RigorousModelTest, ReadsTheDescriptionInFileOrder)
{
    const fs::path data = testsupport::TestDataDir() / "zeqa";
    CRigorousModel model(CString((data / "rigorous.xml").string().c_str()));
    EXPECT_TRUE(model.GetLoadError().IsEmpty());
    EXPECT_EQ(model.m_strModelName, CString("REFINERY"));
    EXPECT_EQ(model.m_strSubmodelName, CString("SFCC"));
    EXPECT_EQ(model.m_nTemplate, 2);
    ASSERT_EQ(model.m_variables.size(), 2u);
    const CRigorousModelVariable& t1 = *model.m_variables[0];
    EXPECT_EQ(t1.GetRowHeader(), CString("*Type=IndepVar,Id=T1,RxTag=R1,Units=C"));
    EXPECT_EQ(t1.m_dLowLimit, 480.0);
    EXPECT_EQ(t1.m_dHighLimit, 560.0);
    ASSERT_EQ(t1.m_vectors.size(), 2u);
    EXPECT_EQ(t1.m_vectors[1]->m_strName, CString("HIGH"));
    EXPECT_EQ(t1.m_vectors[1]->m_dValue, 545.5);
    // No name, an unknown type, no limits: still read.
    const CRigorousModelVariable& unnamed = *model.m_variables[1];
    EXPECT_EQ(unnamed.GetRowHeader(), CString("*Type=,Id=,RxTag=R2,Units=%"));
    EXPECT_EQ(unnamed.m_dHighLimit, 1e30);

    struct Case
    {
        const char* text;
        int index;
    };
    for (const Case& c : {Case{"FCCU1", 0}, Case{"fccu8", 7}, Case{"REFM6", 13}, Case{"hydr4", 17}, Case{"FCCU9", -1}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CRigorousModel::ParseTemplate(c.text), c.index);
    }

    // A file that is not well-formed: its line named, nothing kept.
    CRigorousModel damaged;
    damaged.m_strModelName = "KEPT";
    EXPECT_FALSE(damaged.LoadFromFile(CString((data / "rigorous-damaged.xml").string().c_str())));
    EXPECT_NE(damaged.GetLoadError().Find("rigorous-damaged.xml(6"), -1) << damaged.GetLoadError().GetString();
    EXPECT_EQ(damaged.m_strModelName, CString("KEPT"));
    EXPECT_TRUE(damaged.m_variables.empty());
}

TEST(ExternalModelFixtureTest, XmlFixturesAreWellFormed)
{
    const fs::path data = testsupport::TestDataDir() / "zeqa";
    const std::string command = "xmllint --noout '" + (data / "rigorous.xml").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ZeqaBlockTest, FlowsheetDeclarationsAreReadBetweenTheirMarkers)
{
    const fs::path folder = fs::temp_directory_path() / "quor-zeqa-tyx";
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "CRUDE.tyx");
        out << "early as IGNORED;\nconstraints\n  FLOWSHEET \n  feed as Stream;\n  temp as \n"
            << "noseparator\n as leading\n  feed as Feed2 ;\nCONSTRAINTS\nlate as IGNORED\n";
    }
    CZEQABlock block(1);
    block.m_strName = "CRUDE";
    const auto types = block.GetFlowsheetTypes(folder.string().c_str());
    EXPECT_TRUE(block.m_bDeclarationsRead);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.begin()->first, CString("feed"));
    EXPECT_EQ(types.begin()->second, CString("Feed2")) << "a later line replaces the type";
    CZEQABlock none(2);
    none.m_strName = "MISSING";
    EXPECT_TRUE(none.GetFlowsheetTypes(folder.string().c_str()).empty());
    EXPECT_FALSE(none.m_bDeclarationsRead);
    fs::remove_all(folder);
}

// --- The block in workbooks: the review sheet, its import, the container
// submodel table.
namespace
{
// The sheet's cells as texts by (row, column); numbers as %g.
std::map<std::pair<int, int>, std::string> SheetTexts(const fs::path& path, const char* sheetName)
{
    std::map<std::pair<int, int>, std::string> texts;
    CWorkbook workbook;
    EXPECT_TRUE(workbook.Open(path.string().c_str())) << path;
    const CSheetCells* sheet = workbook.FindSheet(sheetName) >= 0 ? workbook.GetSheet(sheetName) : nullptr;
    EXPECT_NE(sheet, nullptr) << sheetName;
    if (sheet == nullptr)
        return texts;
    for (const CWorkbookCell& c : sheet->GetCells())
    {
        char number[64];
        std::snprintf(number, sizeof number, "%g", c.m_dValue);
        texts[{c.m_nRow, c.m_nColumn}] = c.m_type == WorkbookCellType::Text ? c.m_strText.str() : std::string(number);
    }
    return texts;
}

std::vector<std::string> ColumnZero(const std::map<std::pair<int, int>, std::string>& texts)
{
    std::vector<std::string> column;
    for (const auto& [at, text] : texts)
        if (at.second == 0)
        {
            column.resize(static_cast<std::size_t>(at.first) + 1);
            column[static_cast<std::size_t>(at.first)] = text;
        }
    return column;
}
} // namespace

TEST_F(ExternalModelsTest, ExportListsEveryParameterAndVariableUnderItsHeadings)
{
    CZEQAInstance& instance = StartWithBlock();
    instance.FindVariable("Y1.FEED.TEMP")->m_dMax = 550;
    CZEQABlock* block = instance.FindBlock("Y1", "M");
    block->FindParameter("MODE")->m_strValue = CString(std::string(251, 'm').c_str());
    block->FindParameter("PERT")->m_bDisplayFlag = false;
    CUserDefinedEquationVariable* light = instance.FindVariable("Y1.PROD.LIGHT");
    light->m_strQuorName = "light";
    light->m_dValue = 1e30;
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString error;
    const fs::path path = m_model / "export.xlsx";
    ASSERT_TRUE(CQuorTreeViewBase::ExportExternalModelData("Y1", path.string().c_str(), model, error));

    const auto cells = SheetTexts(path, "External Model Data");
    std::vector<std::string> markers = ColumnZero(cells);
    ASSERT_GE(markers.size(), 3u);
    EXPECT_EQ(markers[0], "*MODEL: Y1");
    EXPECT_EQ(markers[1].rfind("*EXPORTED FROM M AT ", 0), 0u);
    // The sheet's first column: markers, headings and one row per shown
    // parameter (PERT is not) and per variable.
    const std::vector<std::string> expected = {"*",
                                               "*",
                                               "*Parameters",
                                               "Internal Name",
                                               "GAIN",
                                               "MODE",
                                               "ACTIVE",
                                               "STAGES",
                                               "SECOND_DERIV_METHOD",
                                               "*Parameters Complete",
                                               "*Input Port: FEED",
                                               "Internal Name",
                                               "Y1.FEED.RATE",
                                               "Y1.FEED.TEMP",
                                               "*Output Port: PROD",
                                               "Internal Name",
                                               "Y1.PROD.HEAVY",
                                               "Y1.PROD.LIGHT",
                                               "*",
                                               "*Internal Variables",
                                               "Internal Name",
                                               "Y1.SPARE",
                                               "Y1.YLD"};
    EXPECT_EQ(std::vector<std::string>(markers.begin() + 2, markers.end()), expected);

    auto at = [&](int row, int column)
    {
        auto found = cells.find({row, column});
        return found == cells.end() ? std::string("<empty>") : found->second;
    };
    const char* const headings[] = {"Internal Name",   "Quor Name",     "Description", "Display Flag",
                                    "Independent",     "Block Control", "MIP State",   "Operational Min",
                                    "Operational Max", "Process Min",   "Process Max", "Initial Value",
                                    "Calculated Value"};
    for (int c = 0; c < 13; ++c)
    {
        EXPECT_EQ(at(13, c), headings[c]) << c;
    }
    EXPECT_EQ(at(5, 4), "Parameter Type");
    EXPECT_EQ(at(5, 5), "Parameter Value");
    // A 251-character text: 250 in column 5, the last one in column 6.
    EXPECT_EQ(at(7, 4), "String");
    EXPECT_EQ(at(7, 5), std::string(250, 'm'));
    EXPECT_EQ(at(7, 6), "m");
    EXPECT_EQ(at(8, 5), "True");
    // TEMP: independent input, bounds 400..550; the Quor name as written.
    EXPECT_EQ(at(15, 1), "TEMP");
    EXPECT_EQ(at(15, 4), "1");
    EXPECT_EQ(at(15, 7), "400");
    EXPECT_EQ(at(15, 8), "550");
    // LIGHT: Quor name "light" shows the internal name's LIGHT; an infinite
    // bound leaves its cell empty; no calculated value repeats the initial.
    EXPECT_EQ(at(19, 1), "LIGHT");
    EXPECT_EQ(at(19, 8), "<empty>");
    EXPECT_EQ(at(19, 12), at(19, 11));
    EXPECT_EQ(at(19, 6), "<empty>") << "a MIP state only for block-control variables";
}

TEST_F(ExternalModelsTest, ImportOfAnEditedSheetChangesTheEditedFieldsOnly)
{
    CZEQAInstance& instance = StartWithBlock();
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString error;
    const fs::path path = m_model / "export.xlsx";
    ASSERT_TRUE(CQuorTreeViewBase::ExportExternalModelData("Y1", path.string().c_str(), model, error));
    auto snapshot = [&]
    {
        std::vector<std::string> fields;
        for (const auto& v : instance.m_variables)
        {
            char line[512];
            std::snprintf(line, sizeof line, "%s|%s|%s|%d|%d|%.17g|%.17g|%.17g", v->m_strName.GetString(),
                          v->m_strQuorName.GetString(), v->m_strDescription.GetString(), v->m_bDisplayFlag,
                          v->m_bIsIndependent, v->m_dMin, v->m_dMax, v->m_dInitial);
            fields.push_back(line);
        }
        for (const auto& p : instance.FindBlock("Y1", "M")->m_parameters)
            fields.push_back(p->m_strName.str() + "|" + p->GetValueText().str() + "|" + p->m_strQuorName.str());
        return fields;
    };
    std::vector<std::string> before = snapshot();

    // The planner edits TEMP's upper bound (row 16, column 8), GAIN's value
    // (row 6, column 5) and YLD's Quor name (row 25, column 1).
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.Open(path.string().c_str()));
        const int sheet = editor.FindSheet("External Model Data");
        ASSERT_TRUE(editor.SetNumber(sheet, 16, 8, 575));
        ASSERT_TRUE(editor.SetNumber(sheet, 6, 5, 0.0025));
        ASSERT_TRUE(editor.SetText(sheet, 25, 1, "YLDLGT"));
        ASSERT_TRUE(editor.Save());
    }
    const std::vector<std::string> commands = Commands(
        [&]
        {
            EXPECT_TRUE(ReadExternalModelWorksheet(model, "Y1", path.string().c_str(), "External Model Data", error))
                << error.str();
        });
    std::vector<std::string> after = snapshot();
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(after[i]);
    EXPECT_EQ(changed.size(), 3u) << ::testing::PrintToString(changed);
    EXPECT_EQ(instance.FindVariable("Y1.FEED.TEMP")->m_dMax, 575.0);
    EXPECT_EQ(instance.FindVariable("Y1.YLD")->m_strQuorName, CString("YLDLGT"));
    CZEQABlock* block = instance.FindBlock("Y1", "M");
    EXPECT_EQ(block->FindParameter("GAIN")->m_dParameterValue, 0.0025);
    // The changed parameter reached the engine.
    CUserDefinedParameter engineSide;
    engineSide.m_nEngineIndex = block->FindParameter("GAIN")->m_nEngineIndex;
    ASSERT_TRUE(block->ReadParameterInfo(&instance, &engineSide));
    EXPECT_EQ(engineSide.m_dParameterValue, 0.0025);
}

TEST_F(ExternalModelsTest, ImportWithWrongHeadingsNamesTheRowAndChangesNothing)
{
    CZEQAInstance& instance = StartWithBlock();
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString error;
    const fs::path path = m_model / "export.xlsx";
    ASSERT_TRUE(CQuorTreeViewBase::ExportExternalModelData("Y1", path.string().c_str(), model, error));
    {
        // GAIN edited, but the variables' first heading row lost its
        // "Internal Name".
        CXlsxEditor editor;
        ASSERT_TRUE(editor.Open(path.string().c_str()));
        const int sheet = editor.FindSheet("External Model Data");
        ASSERT_TRUE(editor.SetNumber(sheet, 6, 5, 0.009));
        ASSERT_TRUE(editor.SetText(sheet, 14, 0, "Name"));
        ASSERT_TRUE(editor.Save());
    }
    EXPECT_FALSE(ReadExternalModelWorksheet(model, "Y1", path.string().c_str(), "External Model Data", error));
    EXPECT_NE(error.Find("[Internal Name]"), -1) << error.str();
    EXPECT_NE(error.Find("row 15"), -1) << error.str();
    EXPECT_EQ(instance.FindBlock("Y1", "M")->FindParameter("GAIN")->m_dParameterValue, 0.002);

    EXPECT_FALSE(ReadExternalModelWorksheet(model, "Y1", path.string().c_str(), "Other", error));
    EXPECT_EQ(error, CString("Worksheet [Other] is empty or bad."));
}

TEST_F(ExternalModelsTest, ContainerSubmodelTableTiesFeedProductsParametersAndUtilities)
{
    CZEQAInstance& instance = StartWithBlock();
    instance.FindVariable("Y1.FEED.RATE")->m_strQuorName = "QFD1HSA";  // feed (material, Q)
    instance.FindVariable("Y1.FEED.TEMP")->m_strQuorName = "ZRCTTMP";  // operating parameter
    instance.FindVariable("Y1.PROD.LIGHT")->m_strQuorName = "QPRDLGT"; // product
    instance.FindVariable("Y1.PROD.HEAVY")->m_strQuorName = "UTILSTM"; // utility
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString error;
    CQuorTreeViewBase::ContainerTags tags;
    tags.materials = {"HSA", "LGT"};
    tags.utilities = {"STM"};
    const fs::path path = m_model / "container.xlsx";
    ASSERT_TRUE(CQuorTreeViewBase::WriteContainerSubmodelTable("Y1", path.string().c_str(), model, tags, error));
    const auto cells = SheetTexts(path, "External Model Submodel Data");
    EXPECT_EQ(cells.at({0, 0}), "*TABLE Y1");
    EXPECT_EQ(cells.at({1, 0}).rfind("*SUBMODEL EXPORTED FROM M AT ", 0), 0u);
    std::map<std::pair<int, int>, std::string> table;
    for (const auto& [at, text] : cells)
        if (at.first >= 2)
            table[at] = text;
    const std::map<std::pair<int, int>, std::string> expected = {{{2, 0}, "*"},
                                                                 {{3, 1}, "TEXT"},
                                                                 {{3, 2}, "HSA"},
                                                                 {{3, 3}, "LGT"},
                                                                 {{3, 4}, "ONE"},
                                                                 {{3, 5}, "TMP"},
                                                                 {{3, 6}, "STM"},
                                                                 {{4, 0}, "FIX"},
                                                                 {{4, 4}, "1"},
                                                                 {{5, 0}, "FREE"},
                                                                 {{5, 5}, "1"},
                                                                 {{6, 0}, "* FEED AND PRODUCTS"},
                                                                 {{7, 0}, "WBALHSA"},
                                                                 {{7, 2}, "1"},
                                                                 {{8, 0}, "WBALLGT"},
                                                                 {{8, 3}, "-1"},
                                                                 {{9, 0}, "* OPERATING PARAMETERS"},
                                                                 {{10, 0}, "ZLIMTMP"},
                                                                 {{10, 4}, "0"},
                                                                 {{10, 5}, "1"},
                                                                 {{11, 0}, "* UTILITIES"},
                                                                 {{12, 0}, "UBALSTM"},
                                                                 {{12, 6}, "1"}};
    EXPECT_EQ(table, expected);

    // Without a feed the first row is the bare balance prefix.
    instance.FindVariable("Y1.FEED.RATE")->m_strQuorName = "XFD1HSA";
    tags.volumeBasis = true;
    ASSERT_TRUE(CQuorTreeViewBase::WriteContainerSubmodelTable("Y1", path.string().c_str(), model, tags, error));
    const auto again = SheetTexts(path, "External Model Submodel Data");
    EXPECT_EQ(again.at({7, 0}), "VBAL");
    EXPECT_EQ(again.at({7, 2}), "1");

    EXPECT_FALSE(CQuorTreeViewBase::WriteContainerSubmodelTable("NOSUCH", path.string().c_str(), model, tags, error));
    EXPECT_NE(error.Find("NOSUCH"), -1) << error.str();
}

// --- Add External Model: the dialog's rules, the block-types file, the
// command on the test engine.
TEST(AddExternalModelDialogTest, TypesGiveTheirCodesAndOkNormalisesTheName)
{
    CAddExternalModelDlgModel dialog;
    EXPECT_EQ(dialog.m_strModelType, CString("TEV Exported Model"));
    EXPECT_EQ(dialog.m_nModelType, 1);
    const std::pair<const char*, int> types[] = {{"Hybrid Model", 9},
                                                 {"QVT Model", 3},
                                                 {"Marlo Exported Model", 7},
                                                 {"TEV Exported Flowsheet", 2},
                                                 {"SCD Model (Open Form)", 4},
                                                 {"SCD Model (Closed Form)", 5},
                                                 {"qvt model", 0}};
    for (const auto& [text, code] : types)
    {
        dialog.OnSelchangeModelType(text);
        EXPECT_EQ(dialog.m_nModelType, code) << text;
    }

    struct Case
    {
        const char* type;
        const char* location;
        const char* typed;
        const char* name; // after OK
        int code;
    };
    const Case cases[] = {
        {"TEV Exported Model", "/m/Unit.atmlz", "U1", "U1", 8},
        {"TEV Exported Model", "/m/Unit.dll", "U1", "U1", 1},
        {"Marlo Exported Model", "/m/Unit.mrl", "my unit 12", "my_unit_", 7},
    };
    CString error;
    for (const Case& c : cases)
    {
        CAddExternalModelDlgModel d;
        d.OnSelchangeModelType(c.type);
        d.m_strLocation = c.location;
        d.m_strName = c.typed;
        ASSERT_TRUE(d.OnOK(error)) << error.str();
        EXPECT_EQ(d.m_strName, CString(c.name)) << c.location;
        EXPECT_EQ(d.m_nModelType, c.code) << c.location;
    }

    // Browse: the title's first eight characters; a file of another kind is
    // refused with warning 871 and changes nothing.
    CAddExternalModelDlgModel browse;
    CString warning;
    EXPECT_TRUE(browse.OnBrowse("/Models/Reformer Unit 2.dll", warning));
    EXPECT_EQ(browse.m_strName, CString("Reformer"));
    EXPECT_FALSE(browse.OnBrowse("/Models/notes.txt", warning));
    EXPECT_EQ(warning, CString("Unable to find Dll file."));
    EXPECT_EQ(browse.m_strLocation, CString("/Models/Reformer Unit 2.dll"));
    ASSERT_TRUE(browse.OnOK(error));
    EXPECT_EQ(browse.m_strName, CString("Reformer"));
    // No name and a location that cannot be read: the dialog stays.
    CAddExternalModelDlgModel unreadable;
    unreadable.m_strLocation = "/no/such/model.dll";
    EXPECT_FALSE(unreadable.OnOK(error));
    EXPECT_NE(error.Find("/no/such/model.dll"), -1);
}

TEST(BlockTypesTest, FileIsReadWholeAndIndexedVariablesFallBackOnTheirStarEntry)
{
    testsupport::AppStateGuard guard;
    const fs::path path = guard.SettingsDir() / "KHBlockTypes.xml";
    {
        std::ofstream out(path);
        out << "<BlockTypes>\n"
               "  <T Name=\"MIXER\"><V Name=\"FLOW(*)\" Min=\"fmin(*)\" Control=\"TRUE\" Display=\"yes\"/>\n"
               "    <V Name=\"TEMP\" Control=\"1\" Display=\"true\"/></T>\n"
               "  <T Kind=\"x\" Name=\"PUMP\"><V Name=\"HEAD\" Control=\"True\"/></T>\n"
               "</BlockTypes>\n";
    }
    BlockTypeMap map;
    CString error;
    LoadBlockTypes(path.string().c_str(), map, error);
    EXPECT_TRUE(error.IsEmpty()) << error.str();
    ASSERT_EQ(map.size(), 2u) << "a type whose first attribute is not Name is left out";
    const BlockTypeVariable& flow = map.at("MIXER.FLOW(*)");
    EXPECT_TRUE(flow.m_bControl);
    EXPECT_FALSE(flow.m_bDisplay);
    EXPECT_EQ(flow.m_strMin, CString("FMIN(*)"));
    EXPECT_FALSE(map.at("MIXER.TEMP").m_bControl) << "\"1\" is not true";
    EXPECT_TRUE(map.at("MIXER.TEMP").m_bDisplay);

    // BLK.S1.FLOW(3) with S1 a MIXER: MIXER.FLOW(3), then MIXER.FLOW(*).
    const std::map<CString, CString> subBlocks = {{"S1", "MIXER"}};
    BlockTypeVariable found;
    ASSERT_TRUE(LookupBlockTypeVariable(map, "S1", "BLK.S1.FLOW(3)", subBlocks, found));
    EXPECT_EQ(found.m_strMin, CString("FMIN(3)"));
    EXPECT_TRUE(LookupBlockTypeVariable(map, "S1", "BLK.S1.TEMP", subBlocks, found));
    EXPECT_FALSE(LookupBlockTypeVariable(map, "S2", "BLK.S2.TEMP", subBlocks, found));
    EXPECT_FALSE(LookupBlockTypeVariable(map, "S1", "TEMP", subBlocks, found));

    // A file cut short: named with its line, nothing of it kept.
    {
        std::ofstream out(path);
        out << "<BlockTypes>\n  <T Name=\"MIXER\"><V Name=\"FLOW\"/>\n  <T Name=\"PUMP\">\n";
    }
    BlockTypeMap damaged;
    LoadBlockTypes(path.string().c_str(), damaged, error);
    EXPECT_TRUE(damaged.empty());
    EXPECT_NE(error.Find("KHBlockTypes.xml(3,"), -1) << "no line: " << error.str();

    // The installation's own file.
    const fs::path shipped = testsupport::TestDataDir() / ".." / ".." / "resources" / "KHBlockTypes.xml";
    LoadBlockTypes(shipped.string().c_str(), damaged, error);
    EXPECT_TRUE(error.IsEmpty()) << error.str();
    EXPECT_GT(damaged.size(), 3u);
    const std::string command = "xmllint --noout '" + shipped.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The block types applied to a flowsheet block's variables: flags from the
// entry, limits from the initial values of the variables the entry names.
TEST(BlockTypesTest, FlowsheetVariablesTakeTheirSubBlocksTypes)
{
    BlockTypeMap map;
    map["MIXER.FLOW(*)"] = {"FLOW(*)", "FMIN(*)", "FMAX(*)", true, true};
    map["MIXER.TEMP"] = {"TEMP", "", "", false, true};
    std::vector<std::unique_ptr<CUserDefinedEquationVariable>> owned;
    const auto add = [&](const char* name, double initial)
    {
        owned.push_back(std::make_unique<CUserDefinedEquationVariable>(name));
        owned.back()->m_dInitial = initial;
        return owned.back().get();
    };
    CUserDefinedEquationVariable* flow = add("BLK.S1.FLOW(3)", 5);
    CUserDefinedEquationVariable* temp = add("BLK.S1.TEMP", 300);
    CUserDefinedEquationVariable* other = add("BLK.S2.FLOW(3)", 1);
    CUserDefinedEquationVariable* top = add("BLK.LEVEL", 1);
    add("BLK.S1.fmin(3)", 2);
    add("BLK.S1.FMAX(3)", 9);
    temp->m_bBlockControlVar = true;
    std::vector<CUserDefinedEquationVariable*> variables;
    for (const auto& v : owned)
        variables.push_back(v.get());

    ApplyBlockTypes("BLK", variables, map, {{"S1", "MIXER"}});
    EXPECT_TRUE(flow->m_bBlockControlVar);
    EXPECT_TRUE(flow->m_bDisplayFlag);
    EXPECT_EQ(flow->m_nSwitchState, CUserDefinedEquationVariable::SwitchOn) << "a control variable without a mode";
    EXPECT_EQ(flow->m_dMin, 2.0) << "the name is matched without regard to case";
    EXPECT_EQ(flow->m_dMax, 9.0);
    EXPECT_FALSE(temp->m_bBlockControlVar) << "the entry's flags replace the variable's";
    EXPECT_TRUE(temp->m_bDisplayFlag);
    EXPECT_EQ(temp->m_dMin, 0.0) << "no Min in the entry: the limit stays";
    for (const CUserDefinedEquationVariable* unchanged : {other, top})
    {
        EXPECT_FALSE(unchanged->m_bBlockControlVar) << unchanged->m_strName.str();
        EXPECT_FALSE(unchanged->m_bDisplayFlag) << unchanged->m_strName.str();
        EXPECT_EQ(unchanged->m_dMax, 1e30) << unchanged->m_strName.str();
    }
}

TEST_F(ExternalModelsTest, AddExternalModelAddsTheBlockOnceAndNamesARefusal)
{
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.SetModelDirectory(Folder());
    std::vector<CString> said;
    CString location = BlockFile("yield.blk");
    AddExternalModelUi ui;
    ui.message = [&](const CString& text) { said.push_back(text); };
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("Marlo Exported Model");
        dialog.m_strLocation = location;
        dialog.m_strName = "y1";
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    ASSERT_TRUE(RunAddExternalModel(model, ui)) << (said.empty() ? std::string() : said.back().str());
    CZEQAInstance* instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->FindBlock("Y1", "M"), nullptr);
    EXPECT_EQ(instance->FindBlock("Y1", "M")->m_nKind, ZEQA_RTM);
    // The same name in other letters is refused; nothing is added.
    EXPECT_FALSE(RunAddExternalModel(model, ui));
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), CString("An external model with specified name already exists."));
    EXPECT_EQ(instance->m_blocks.size(), 1u);
    // A block the engine refuses: its code and the engine's own words.
    location = BlockFile("damaged.blk");
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("Marlo Exported Model");
        dialog.m_strLocation = location;
        dialog.m_strName = "D1";
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    EXPECT_FALSE(RunAddExternalModel(model, ui));
    EXPECT_EQ(said.back().Find("Failed to Add Block (code "), 0) << said.back().str();
    EXPECT_NE(said.back().Find("damaged.blk:4"), -1) << said.back().str();
    EXPECT_EQ(instance->m_blocks.size(), 1u);
}

// A flowsheet added through the command: its variables take the block
// types of their sub-blocks, named in the block's declaration file.
TEST_F(ExternalModelsTest, AddExternalModelGivesAFlowsheetsVariablesTheirBlockTypes)
{
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.SetModelDirectory(Folder());
    // The sub-blocks S1 and S2 as the test engine names them: ports (FS.S1.FLOW).
    std::ofstream(m_model / "flow.blk") << "var X 1 0 10 0\nvar FLOW 5 0 100 2\nvar FMIN 2 0 inf 1\n"
                                           "var FMAX 9 0 inf 1\nvar FLOW2 4 0 100 2\n"
                                           "port S1 in FLOW FMIN FMAX\nport S2 in FLOW2\n"
                                           "eq E1 EQ X - 1 + 0*FLOW + 0*FMIN + 0*FMAX + 0*FLOW2\n";
    std::ofstream(m_model / "FS.tyx") << "FLOWSHEET\n  S1 as MIXER;\n  S2 as SPLITTER\nCONSTRAINTS\n";
    std::ofstream(m_model / "types.xml") << "<BlockTypes>\n  <T Name=\"MIXER\"><V Name=\"FLOW\" Min=\"fmin\" "
                                            "Max=\"FMAX\" Control=\"True\" Display=\"True\"/></T>\n</BlockTypes>\n";
    std::vector<CString> said;
    AddExternalModelUi ui;
    ui.message = [&](const CString& text) { said.push_back(text); };
    ui.blockTypesFile = (m_model / "types.xml").string().c_str();
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("TEV Exported Flowsheet");
        dialog.m_strLocation = (m_model / "flow.blk").string().c_str();
        dialog.m_strName = "fs";
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    ASSERT_TRUE(RunAddExternalModel(model, ui)) << (said.empty() ? std::string() : said.back().str());
    CZEQAInstance* instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->FindBlock("FS", "M"), nullptr);
    EXPECT_EQ(instance->FindBlock("FS", "M")->m_nKind, ZEQA_FLOWSHEET);
    CUserDefinedEquationVariable* flow = instance->FindVariable("FS.S1.FLOW");
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->m_bBlockControlVar);
    EXPECT_TRUE(flow->m_bDisplayFlag);
    EXPECT_EQ(flow->m_nSwitchState, CUserDefinedEquationVariable::SwitchOn);
    EXPECT_EQ(flow->m_dMin, instance->FindVariable("FS.S1.FMIN")->m_dInitial);
    EXPECT_EQ(flow->m_dMax, instance->FindVariable("FS.S1.FMAX")->m_dInitial);
    CUserDefinedEquationVariable* other = instance->FindVariable("FS.S2.FLOW2");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->m_bBlockControlVar) << "a splitter has no entry";
    EXPECT_EQ(other->m_dMax, 100.0);
}

// The engine commands of every block kind the program builds: the test
// engine reads its block files through the QVT and crude-distillation
// adapters, and refuses the custom modeller's blocks, whose modeller this
// platform does not have (the planner is told so by name).
TEST_F(ExternalModelsTest, EachBlockKindReachesTheEngineOrIsRefusedByName)
{
    CZEQAInstance& instance = StartWithBlock();
    const fs::path file = m_model / "yield.blk";
    const std::string path = file.string();
    const struct
    {
        int kind;
        const char* name;
        std::string command;
        bool added;
    } cases[] = {
        {ZEQA_QVT, "Q3", "add block Q3 as zeqalpadapter(\"model=" + path + "\")", true},
        {ZEQA_OPEN_FORM, "O4", "add block O4 as zeqalpadapter(\"model=" + path + "\")", true},
        {ZEQA_CLOSED_FORM, "C5", "add block C5 as zeqacduadapter(\"model=" + path + "\")", true},
        {ZEQA_HYBRID, "H9", "add block H9 as zeqalpadapter(\"model=" + path + "\")", true},
        {ZEQA_WOB, "W1", "add block W1 as zeqacmexport(\"model=" + path + "\")", false},
        {ZEQA_WOB_NEW, "W8", "add block W8 as zeqacmexport(\"model=" + path + "\")", false},
    };
    for (const auto& c : cases)
    {
        CString name = c.name;
        int code = -1;
        const std::vector<std::string> said =
            Messages([&] { code = instance.AddBlock(name, "M", "yield.blk", BlockFile("yield.blk"), c.kind); });
        const std::string text = [&]
        {
            std::string all;
            for (const std::string& line : said)
                all += line + "\n";
            return all;
        }();
        EXPECT_NE(text.find("> " + c.command + "\n"), std::string::npos) << c.kind << ":\n" << text;
        CZEQABlock* block = instance.FindBlock(c.name, "M");
        if (c.added)
        {
            EXPECT_EQ(code, ZEQA_OK) << c.kind << ":\n" << text;
            ASSERT_NE(block, nullptr) << c.kind;
            EXPECT_EQ(block->m_nKind, c.kind);
            EXPECT_EQ(block->m_nVariableCount, 6) << c.kind;
        }
        else
        {
            EXPECT_EQ(code, ZEQA_ENGINE_REFUSED) << c.kind;
            EXPECT_EQ(block, nullptr) << c.kind;
            EXPECT_NE(text.find("this engine cannot build blocks with zeqacmexport"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(instance.m_blocks.size(), 5u);
    EXPECT_NE(RunLogText().find("The custom modeller is not available on this platform"), std::string::npos)
        << RunLogText();
}

// Add External Model of a QVT model asks whether its file holds a hybrid
// model; one that does is added as kind 9. The program's own check says no.
TEST_F(ExternalModelsTest, AddExternalModelTakesAHybridQvtModelAsKind9)
{
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.SetModelDirectory(Folder());
    fs::copy_file(m_model / "yield.blk", m_model / "yield.qvt");
    const HybridModelCheck programs = HybridModelFileCheck();
    std::vector<CString> said;
    std::vector<std::string> asked;
    CString name = "Q1";
    AddExternalModelUi ui;
    ui.message = [&](const CString& text) { said.push_back(text); };
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("QVT Model");
        dialog.m_strLocation = BlockFile("yield.qvt");
        dialog.m_strName = name;
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    ASSERT_TRUE(RunAddExternalModel(model, ui)) << (said.empty() ? std::string() : said.back().str());
    CZEQAInstance* instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->FindBlock("Q1", "M"), nullptr);
    EXPECT_EQ(instance->FindBlock("Q1", "M")->m_nKind, ZEQA_QVT);

    HybridModelFileCheck() = [&](const CString& path, const CString& folder)
    {
        asked.push_back(path.str() + "|" + folder.str());
        return true;
    };
    name = "Q2";
    const bool added = RunAddExternalModel(model, ui) != FALSE;
    // Only QVT models are asked about.
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("Marlo Exported Model");
        dialog.m_strLocation = BlockFile("yield.blk");
        dialog.m_strName = "R1";
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    const bool addedRtm = RunAddExternalModel(model, ui) != FALSE;
    HybridModelFileCheck() = programs;
    ASSERT_TRUE(added) << (said.empty() ? std::string() : said.back().str());
    ASSERT_TRUE(addedRtm);
    ASSERT_NE(instance->FindBlock("Q2", "M"), nullptr);
    EXPECT_EQ(instance->FindBlock("Q2", "M")->m_nKind, ZEQA_HYBRID);
    EXPECT_EQ(instance->FindBlock("R1", "M")->m_nKind, ZEQA_RTM);
    EXPECT_EQ(asked, (std::vector<std::string>{(m_model / "yield.qvt").string() + "|" + m_model.string()}));
}

// With QUOR_PROFILE "ADD_EXTERNAL_MODEL" the command leaves its profile log
// "QuorProfile.log" in the model folder; otherwise no log is left, not even
// an earlier one.
TEST_F(ExternalModelsTest, AddExternalModelKeepsItsProfileLogOnlyWhenAskedFor)
{
    CQuorModelFile model;
    model.m_strModelName = "M";
    model.SetModelDirectory(Folder());
    CString name = "Y1";
    AddExternalModelUi ui;
    ui.message = [](const CString&) {};
    ui.dialog = [&](CAddExternalModelDlgModel& dialog)
    {
        dialog.OnSelchangeModelType("Marlo Exported Model");
        dialog.m_strLocation = BlockFile("yield.blk");
        dialog.m_strName = name;
        CString error;
        return dialog.OnOK(error) != FALSE;
    };
    const fs::path log = m_model / "QuorProfile.log";
    ::setenv("QUOR_PROFILE", "ADD_EXTERNAL_MODEL", 1);
    const bool profiled = RunAddExternalModel(model, ui) != FALSE;
    ::setenv("QUOR_PROFILE", "add_external_model", 1);
    name = "Y2";
    std::string first;
    {
        std::ifstream in(log);
        std::getline(in, first, '\0');
    }
    const bool other = RunAddExternalModel(model, ui) != FALSE;
    ::unsetenv("QUOR_PROFILE");
    ASSERT_TRUE(profiled);
    ASSERT_TRUE(other);
    for (const char* line : {"-- Start log...", "    BEGIN Add Block: ", "    END   Add Block: ", ". Add Block: ",
                             "BEGIN Evaluate Res/Jac", "-- End log..."})
    {
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    }
    EXPECT_FALSE(fs::exists(log)) << "the keyword is compared exactly";
}

TEST(AddExternalModelHeadlessTest, WithoutTheEngineThePlannerReadsItIsNotAvailable)
{
    testsupport::AppStateGuard guard;
    Services::Get().SetExternalModels(nullptr);
    CQuorModelFile model;
    model.m_strModelName = "M";
    std::vector<CString> said;
    bool asked = false;
    AddExternalModelUi ui;
    ui.message = [&](const CString& text) { said.push_back(text); };
    ui.dialog = [&](CAddExternalModelDlgModel&) { return asked = true; };
    EXPECT_FALSE(RunAddExternalModel(model, ui));
    EXPECT_FALSE(asked);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], CString("The equation-oriented engine is not available on this platform"));
}

// The variables-at-bounds dialog in both modes lists exactly the variables
// that an independent python3 reading of the block's export finds outside
// their bounds or at one.
TEST_F(ExternalModelsTest, VariablesOutsideOrAtBoundsAreThoseTheExportShows)
{
    CZEQAInstance& instance = StartWithBlock();
    instance.FindVariable("Y1.FEED.RATE")->m_dValue = 100;   // at its upper bound
    instance.FindVariable("Y1.FEED.TEMP")->m_dValue = 650;   // above 600
    instance.FindVariable("Y1.YLD")->m_dValue = -0.5;        // below 0
    instance.FindVariable("Y1.PROD.LIGHT")->m_dValue = 0;    // 0 is never at a bound
    instance.FindVariable("Y1.PROD.HEAVY")->m_dValue = 1e-7; // within 1e-6 of 0
    CQuorModelFile model;
    model.m_strModelName = "M";
    CString error;
    const fs::path path = m_model / "bounds.xlsx";
    ASSERT_TRUE(CQuorTreeViewBase::ExportExternalModelData("Y1", path.string().c_str(), model, error)) << error.str();

    std::map<std::string, std::vector<std::string>> found; // "outside" / "at" -> names
    const std::string command = "python3 '" + std::string(QUOR_BOUNDS_FROM_EXPORT) + "' '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::istringstream in(line);
        std::string name, kind;
        in >> name >> kind;
        found[kind].push_back(name);
    }
    ASSERT_EQ(pclose(pipe), 0) << command;
    for (auto& [kind, names] : found)
        std::sort(names.begin(), names.end());
    EXPECT_EQ(found["outside"], (std::vector<std::string>{"Y1.FEED.TEMP", "Y1.YLD"}));
    EXPECT_EQ(found["at"], (std::vector<std::string>{"Y1.FEED.RATE", "Y1.PROD.HEAVY"}));

    for (const bool infeasible : {true, false})
    {
        CDisplayInfeasibleVariablesDlgModel dialog(infeasible);
        dialog.OnInitDialog(Service());
        std::vector<std::string> listed;
        for (const auto& row : dialog.m_rows)
            listed.push_back(row.name.str());
        EXPECT_EQ(listed, found[infeasible ? "outside" : "at"]) << (infeasible ? "infeasible" : "at bounds");
    }
}

TEST_F(ExternalModelsTest, ADamagedDataFileLeavesTheEngineNamesOfTheBlockItIsReadOver)
{
    CZEQAInstance& instance = StartWithBlock();
    // The block's own archive, with the first variable's stored name changed
    // and the bytes cut short after it.
    CMemFile stored;
    {
        CArchive ar(&stored, CArchive::store);
        Service().ArchiveModelBlocks("M", Folder(), TRUE, ar, "20.1.0");
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(stored.GetLength()));
    stored.SeekToBegin();
    stored.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find("Y1.FEED.RATE");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 11] = 'X';
    bytes.resize(at + 20);
    CMemFile damaged(bytes.data(), static_cast<UINT>(bytes.size()));
    bool refused = false;
    try
    {
        CArchive ar(&damaged, CArchive::load);
        Service().ArchiveModelBlocks("M", Folder(), TRUE, ar, "20.1.0");
    }
    catch (CException* e)
    {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    ASSERT_NE(instance.FindBlock("Y1", "M"), nullptr);
    EXPECT_NE(instance.FindVariable("Y1.FEED.RATE"), nullptr);
    EXPECT_EQ(instance.FindVariable("Y1.FEED.RATX"), nullptr);
}
