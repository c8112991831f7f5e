// A spot-crude evaluation on examples/Crude, as the assay product asks for
// one: the returned assay of the heavy crude goes into evaluation copies of
// the crude workbook, the base case (the crude's purchase fixed at 0) and
// the evaluation case (fixed at the product's quantity and cost) run
// unattended through the standard run, and each objective equals the
// refinery's MathProg twin solved by glpsol with the same changes
// (tests/data/refinery/spot-base.dat, spot-eval.dat); the evaluation workbook
// holds both cases as python3-xlrd reads it. Afterwards the tables
// have their sources back and the run settings their values.
#include "ui/commands/ModelCommands.h"
#include "ui/commands/MultipleModelExecution.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "integration/assay/AssayManager.h"
#include "integration/assay/IntegratorWrapper.h"
#include "model/AppRunServices.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/integration/assay/NullIntegrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace assay;

// The assay product asking for an evaluation of HCR: its returned assay
// (light gasoil 0.20, residue 0.25), 40 bbl/day at 68 $/bbl, base case 1.
class CEvaluatingIntegrator : public testsupport::CNullIntegrator
{
public:
    std::vector<int> casesHanded;
    std::vector<std::string> titlesHanded;
    std::string crude = "HCR"; // the crude evaluated

    void SetCases(const AssayCaseList& cases) override
    {
        for (const auto& c : cases)
        {
            casesHanded.push_back(c->number);
            titlesHanded.push_back(c->title);
        }
    }
    std::unique_ptr<AssayCaseList> GetCases() override
    {
        auto list = std::make_unique<AssayCaseList>();
        auto base = std::make_unique<AssayCaseRecord>();
        base->number = 1;
        base->title = "Base";
        list->push_back(std::move(base));
        return list;
    }
    std::unique_ptr<AssayLibraryList> GetAssayLibraries() override
    {
        auto list = std::make_unique<AssayLibraryList>();
        auto library = std::make_unique<AssayLibraryRecord>();
        library->name = "ASSAYS";
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = "HCR";
        for (const auto& [cutName, yield] : {std::pair<const char*, double>{"LGO", 0.20}, {"RES", 0.25}})
        {
            auto cut = std::make_unique<AssayCutRecord>();
            cut->name = cutName;
            auto p = std::make_unique<AssayPropertyRecord>();
            p->name = "VBAL";
            p->value = yield;
            cut->properties.push_back(std::move(p));
            crude->cuts.push_back(std::move(cut));
        }
        library->crudes.push_back(std::move(crude));
        list->push_back(std::move(library));
        return list;
    }
    std::unique_ptr<AssayCrudeLists> GetPurchases() override
    {
        auto lists = std::make_unique<AssayCrudeLists>();
        auto list = std::make_unique<AssayCrudeList>();
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = this->crude;
        crude->description = "Heavy sour crude, spot cargo";
        crude->fix = 40;
        crude->cost = 68;
        list->crudes.push_back(std::move(crude));
        lists->push_back(std::move(list));
        return lists;
    }
    std::unique_ptr<AssayExportBaseRecord> GetReturnedTable() override
    {
        auto table = std::make_unique<AssayExportBaseRecord>();
        table->name = "ASSAYS";
        return table;
    }
};

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The twin's objective with the refinery's base data and one change file.
double TwinObjective(const std::string& changes, const fs::path& dir)
{
    const std::string data = testsupport::TestDataFile("refinery").string();
    const std::string display = (dir / ("twin-" + changes + ".txt")).string();
    std::string error;
    const std::string log = lptest::RunPeer(
        "glpsol",
        {"--math", data + "/Refinery.mod", "-d", data + "/base.dat", "-d", data + "/" + changes, "-y", display},
        dir.string(), error);
    EXPECT_NE(log.find("OPTIMAL LP SOLUTION FOUND"), std::string::npos) << error << log;
    std::ifstream in(display);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::size_t at = text.find("objective ");
    return at == std::string::npos ? 1e30 : std::atof(text.c_str() + at + 10);
}

struct Sources
{
    std::vector<std::string> files;
    std::vector<bool> enabled;
    bool operator==(const Sources&) const = default;
};
Sources SourcesOf(const CQuorModelFile& model, const char* table)
{
    Sources s;
    if (const CQuorModelFileTable* t = model.FindTableLinear(table))
        for (int i = 0; i < t->GetSourceCount(); ++i)
        {
            s.files.push_back(t->GetSourceText(i).str());
            s.enabled.push_back(t->IsSourceEnabled(i) != FALSE);
        }
    return s;
}

class SpotCrudeEvaluationPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        // The evaluation runs the model as the window's standard run does.
        AssayExchangeHooks hooks;
        hooks.runModel = [this]
        {
            const CRunRequest request = ConfirmedExecutionRequest();
            m_requested = request.cases;
            m_unattended = theApp.m_bShowExecutionDialog == 0 && !AreMessageBoxesEnabled();
            return RunCurrentStandardModel(nullptr, &request, &m_report) != FALSE && !theApp.m_bRunFailed;
        };
        SetAssayExchangeHooks(std::move(hooks));
    }
    void TearDown() override
    {
        SetAssayExchangeHooks(AssayExchangeHooks());
        for (EngineEdition e :
             {EngineEdition::Standard, EngineEdition::Periodic, EngineEdition::Global, EngineEdition::GlobalPeriodic})
            GetEngineLibraries().ReleaseEdition(e);
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }
    fs::path Folder() const { return m_home.path() / m_name; }
    // A copy of the example models, the first opened as the window opens it.
    void Open(std::initializer_list<const char*> models)
    {
        m_name = *models.begin();
        for (const char* name : models)
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    }
    // The sheets of a workbook as python3-xlrd reads them.
    static std::string ReadSheets(const fs::path& book)
    {
        return Output("/usr/bin/python3 -c \"import xlrd,sys; b=xlrd.open_workbook(sys.argv[1]); "
                      "[print(s.name, [s.row_values(r) for r in range(s.nrows)]) for s in b.sheets()]\" '" +
                      book.string() + "' 2>&1");
    }
    // The rows, in this order, in what ReadSheets gave.
    static void ExpectRowsInOrder(const std::string& sheets, std::initializer_list<const char*> rows)
    {
        std::size_t at = 0;
        for (const char* row : rows)
        {
            at = sheets.find(row, at);
            ASSERT_NE(at, std::string::npos) << row << " in " << sheets;
        }
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"spot-crude"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CRunReport m_report;
    std::vector<int> m_requested;
    bool m_unattended = false; // the run saw no execution dialog and no message boxes
    const char* m_name = "Crude";
};

} // namespace

TEST_F(SpotCrudeEvaluationPeer, BaseAndEvaluationCasesEqualTheTwinAndTheModelIsBackAsItWas)
{
    Open({"Crude"});
    EnableMessageBoxes(TRUE);
    CQuorModelFile& model = *theApp.m_model;
    model.m_settings.m_CaseStack.SetValue("005");
    model.m_settings.m_CaseStackOn.SetValue(0);
    model.m_settings.m_SolveOn.SetValue(0);
    const Sources assays = SourcesOf(model, "ASSAYS"), units = SourcesOf(model, "CRDDISTL"),
                  cases = SourcesOf(model, "CASE");

    CEvaluatingIntegrator product;
    CAssayManager manager(&model);
    manager.evaluationPending = true; // as the exchange's evaluation event sets it
    const bool evaluated = manager.ProcessReturnedData(product, true);
    std::string log;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        log += std::string(line.text.GetString()) + "\n";
    ASSERT_TRUE(evaluated) << log << m_report.failure.str();

    // Cases 1 to 6 exist: the evaluation case is 7, handed to the product
    // after the base case, and the run took exactly those two.
    EXPECT_EQ(product.casesHanded, (std::vector<int>{1, 7}));
    EXPECT_EQ(product.titlesHanded, (std::vector<std::string>{"Base", "Spot Crude Evaluation Case"}));
    EXPECT_EQ(m_requested, (std::vector<int>{1, 7}));
    EXPECT_TRUE(m_unattended);
    EXPECT_EQ(theApp.m_bShowExecutionDialog, 1);
    EXPECT_TRUE(AreMessageBoxesEnabled());
    ASSERT_EQ(m_report.cases.size(), 2u);
    const fs::path dir = m_home.path();
    const double base = TwinObjective("spot-base.dat", dir), evaluation = TwinObjective("spot-eval.dat", dir);
    EXPECT_EQ(m_report.cases[0].caseNumber, 1);
    EXPECT_EQ(m_report.cases[1].caseNumber, 7);
    EXPECT_NEAR(m_report.cases[0].objective, base, 1e-6 * std::fabs(base));
    EXPECT_NEAR(m_report.cases[1].objective, evaluation, 1e-6 * std::fabs(evaluation));
    EXPECT_NEAR(m_report.cases[1].objective - m_report.cases[0].objective, evaluation - base,
                1e-6 * std::fabs(evaluation));

    // The tables read their own workbooks again and the evaluation cases are
    // gone from the case table; the run settings have their values back.
    EXPECT_EQ(SourcesOf(model, "ASSAYS"), assays);
    EXPECT_EQ(SourcesOf(model, "CRDDISTL"), units);
    EXPECT_EQ(SourcesOf(model, "CASE"), cases);
    EXPECT_EQ(model.m_settings.m_CaseStack.GetValue(), "005");
    EXPECT_EQ(model.m_settings.m_CaseStackOn.GetValue(), 0);
    EXPECT_EQ(model.m_settings.m_SolveOn.GetValue(), 0);
    EXPECT_TRUE(fs::exists(Folder() / "Spot_Crude_Eval.xls"));
    // The evaluation workbook: the base case fixes the crude's purchase at 0,
    // the evaluation case modifies it with the product's cost and quantity.
    ExpectRowsInOrder(ReadSheets(Folder() / "Spot_Crude_Eval.xls"),
                      {"['CASE 1'", "['TABLE', 'BUY'", "['', 'TEXT', 'FIX'", "['HCR', 'Heavy sour crude, sp', 0.0",
                       "['CASE 7'", "['MODIFIES 1'", "['TABLE', 'BUY'", "['', 'TEXT', 'COST', 'FIX']",
                       "['HCR', 'Heavy sour crude, sp', 68.0, 40.0]"});
    // The returned assay went into the evaluation copy, not the model's own workbook.
    const std::string read = Output("/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1])"
                                    "['ASSAYS']; print([r[3] for r in ws.iter_rows(values_only=True)])\" '" +
                                    (Folder() / "Crude.xlsx").string() + "' 2>/dev/null");
    EXPECT_NE(read.find("0.19, 0.26"), std::string::npos) << read;
}

// In a global model the evaluated crude's supply row to the plant is the
// crude's name followed by the plant's tag from the MODELS list.
TEST_F(SpotCrudeEvaluationPeer, AGlobalModelsSupplyRowNamesThePlantsTag)
{
    Open({"Global", "NorthPlant", "SouthPlant"});
    CQuorModelFile* north = FindModelFile(theApp, "NorthPlant");
    ASSERT_NE(north, nullptr);
    CEvaluatingIntegrator product;
    product.crude = "ANS";
    CAssayManager manager(north);
    ASSERT_TRUE(manager.CreateSpotCrudeEvaluationCases(1, 7, product));
    ExpectRowsInOrder(ReadSheets(Folder() / "Spot_Crude_Eval.xls"),
                      {"['CASE 1'", "['TABLE', 'GSUPPLY'", "['ANS',", "['TABLE', 'SUPPLY'", "['ANSN',", "['CASE 7'",
                       "['TABLE', 'GSUPPLY'", "['ANS',", "['TABLE', 'SUPPLY'", "['ANSN',"});
}

// Returned crudes of a plant of a global model (the fixture
// tests/data/integration/assay/global-buy gives NorthPlant a BUY table): a
// crude the plant buys already adds nothing; a new one gets a row in the
// plant's BUY, in the global model's GSUPPLY under its own name and in SUPPLY
// under its name with the plant's tag, the missing MIN and MAX columns added
// after the last used one.
TEST_F(SpotCrudeEvaluationPeer, ReturnedCrudesOfAPlantGoToItsBuyAndTheGlobalModelsSupplyTables)
{
    const fs::path from = testsupport::TestDataDir() / "integration/assay/global-buy";
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        fs::copy(from / name, m_home.path() / name, fs::copy_options::recursive);
    m_name = "Global";
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CQuorModelFile* north = FindModelFile(theApp, "NorthPlant");
    ASSERT_NE(north, nullptr);
    AssayCrudeLists purchases;
    auto list = std::make_unique<AssayCrudeList>();
    for (const auto& [name, text, cost, max] :
         {std::tuple<const char*, const char*, double, double>{"ANS", "Alaska North Slope", 61.0, 160.0},
          {"KCR", "Kuwait crude", 55.0, 30.0}})
    {
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = name;
        crude->description = text;
        crude->cost = cost;
        crude->max = max;
        list->crudes.push_back(std::move(crude));
    }
    purchases.push_back(std::move(list));
    {
        CAssayManager manager(north);
        ASSERT_TRUE(manager.WritePurchaseTables(purchases));
    }
    ReleaseWksFileCache(TRUE);
    const auto rows = [](const fs::path& book, const char* sheet)
    {
        return Output("/usr/bin/python3 -W ignore -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1])"
                      "[sys.argv[2]]; [print(r) for r in ws.iter_rows(values_only=True)]\" '" +
                      book.string() + "' " + sheet + " 2>&1");
    };
    EXPECT_EQ(rows(m_home.path() / "NorthPlant" / "Buy.xlsx", "BUY"),
              "('ROWNAMES', 'TEXT', 'COST', 'MIN', 'MAX')\n"
              "('ANS', 'Alaska North Slope', 60.0, 1.0, 170.0)\n"
              "('KCR', 'Kuwait crude', 55, None, 30)\n");
    EXPECT_EQ(rows(Folder() / "Global.xlsx", "GSUPPLY"), "('ROWNAMES', 'TEXT', 'COST', 'MAX', 'MIN')\n"
                                                         "('ANS', 'Alaska North Slope', 60, 170, None)\n"
                                                         "('KCR', 'Kuwait crude', 55, 30, None)\n");
    EXPECT_EQ(rows(Folder() / "Global.xlsx", "SUPPLY"), "('ROWNAMES', 'TEXT', 'COST', 'MIN', 'MAX')\n"
                                                        "('ANSN', 'Crude to North', 1, None, None)\n"
                                                        "('ANSS', 'Crude to South', 2, None, None)\n"
                                                        "('KCRN', 'Kuwait crude', 55, None, 30)\n");
}

// A data return of the same assay writes it into the model's own workbook:
// openpyxl finds exactly the two returned cells changed against the kept
// copy, which stays a disabled source; the model reloads and its run equals
// the twin with the returned yields.
TEST_F(SpotCrudeEvaluationPeer, ADataReturnChangesOnlyTheReturnedCellsAndTheModelRunsWithThem)
{
    Open({"Crude"});
    CEvaluatingIntegrator product;
    {
        CAssayManager manager(theApp.m_model.get());
        ASSERT_TRUE(manager.ProcessReturnedData(product, false));
    }
    fs::path copy;
    for (const auto& f : fs::directory_iterator(Folder()))
        if (CString(f.path().filename().string().c_str()).CompareNoCase("Crude_OLD001.xlsx") == 0)
            copy = f.path();
    ASSERT_FALSE(copy.empty());
    const std::string changed =
        Output("/usr/bin/python3 -W ignore -c \"import openpyxl,sys; a=openpyxl.load_workbook(sys.argv[1]); "
               "b=openpyxl.load_workbook(sys.argv[2]); [print(s, c.coordinate, c.value, b[s][c.coordinate].value) "
               "for s in a.sheetnames for r in a[s].iter_rows() for c in r if c.value != b[s][c.coordinate].value]; "
               "print(sorted(a.sheetnames) == sorted(b.sheetnames))\" '" +
               copy.string() + "' '" + (Folder() / "Crude.xlsx").string() + "' 2>&1");
    EXPECT_EQ(changed, "ASSAYS D6 0.19 0.2\nASSAYS D8 0.265 0.25\nTrue\n");
    const CQuorModelFileTable* assays = theApp.m_model->FindTableLinear("ASSAYS");
    ASSERT_NE(assays, nullptr);
    ASSERT_EQ(assays->GetSourceCount(), 2);
    EXPECT_TRUE(assays->IsSourceEnabled(0));
    EXPECT_FALSE(assays->IsSourceEnabled(1));

    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    CRunRequest request;
    request.runCases = false;
    CRunReport report;
    ASSERT_TRUE(RunCurrentStandardModel(nullptr, &request, &report));
    ASSERT_EQ(report.cases.size(), 1u);
    const double twin = TwinObjective("spot-return.dat", m_home.path());
    EXPECT_NEAR(report.cases[0].objective, twin, 1e-6 * std::fabs(twin));
}
