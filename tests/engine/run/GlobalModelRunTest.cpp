// The global example (two plants, a depot, two markets) run through host,
// engine library and solver as `quor run` drives it, each case against its
// MathProg twin (tests/data/global) solved by glpsol.
#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "engine/EngineLibraries.h"
#include "engine/run/ServiceInstallation.h"
#include "engine/run/StandardModelRun.h"
#include "formats/SolutionFile.h"
#include "model/ModelSummary.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The matrix columns of the global example and the twin's value each
// stands for: purchases, throughputs, transfers, and sales by market and
// plant (or depot).
const std::map<std::string, std::string> kTwinNames = {
    {"PURCANS", "crude"},         {"PURCANSN", "crudeN"},      {"PURCANSS", "crudeS"},
    {"SCDUANSN", "cduN"},         {"SREFNAPN", "refN"},       {"SCDUANSS", "cduS"},
    {"SCRKRESS", "crkS"},         {"TRESNSP", "resNS"},        {"TDSLNDT", "dslND"},
    {"TDSLSDP", "dslSD"},         {"TGSLNDT", "gslND"},        {"SELGSLAN", "sale GSL A N"},
    {"SELGSLAS", "sale GSL A S"}, {"SELGSLBS", "sale GSL B S"}, {"SELGSLBD", "sale GSL B D"},
    {"SELDSLAN", "sale DSL A N"}, {"SELDSLAS", "sale DSL A S"}, {"SELDSLBS", "sale DSL B S"},
    {"SELDSLBD", "sale DSL B D"},
};

// One case's values from the run: the objective and each column's activity.
struct CaseValues
{
    double objective = 0;
    std::map<std::string, double> activities;
};

// Copies a case's results when that case ends. SOLUTION.FIL has no case number in its name, so the
// values are read before the run goes on to the next case.
class CaseRecorder : public IRunObserver
{
public:
    explicit CaseRecorder(fs::path folder) : m_folder(std::move(folder)) {}
    void OnCaseEnd(const CRunCaseOutcome& outcome) override
    {
        CaseValues& v = cases[outcome.caseNumber];
        v.objective = outcome.objective;
        SolutionFileData data;
        CString error;
        if (!ReadSolutionFile(CString((m_folder / "SOLUTION.FIL").string().c_str()), data, error))
            return;
        // The records list the matrix rows first and the columns after them, so starting at
        // RowCount skips the rows.
        for (int i = data.RowCount(); i < static_cast<int>(data.records.size()); ++i)
        {
            CString name = data.records[static_cast<std::size_t>(i)].name;
            name.TrimRight();
            v.activities[name.GetString()] = data.records[static_cast<std::size_t>(i)].values[0];
        }
    }
    std::map<int, CaseValues> cases;

private:
    fs::path m_folder;
};

// The twin's printed values ("objective X", "crude X N X S X", ...) by name.
std::map<std::string, double> TwinValues(const std::string& output)
{
    std::map<std::string, double> values;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // A sale line has three words before its number, so it is taken apart here: sale GSL A N
        // 12 stores 12 under the name sale GSL A N.
        if (first == "sale")
        {
            std::string p, m, k;
            double v = 0;
            if (words >> p >> m >> k >> v)
                values["sale " + p + " " + m + " " + k] = v;
            continue;
        }
        std::string name = first, word;
        double v = 0;
        // Lines whose second word is not a number hold no value and are skipped.
        if (!(words >> v))
            continue;
        values[name] = v;
        // The rest are pairs of word and number. N and S extend the first word, while another word
        // is a name itself: crude 50 N 20 S 30 gives crude 50, crudeN 20 and crudeS 30.
        while (words >> word >> v)
            values[word == "N" || word == "S" ? name + word : word] = v;
    }
    return values;
}

// Gives each test its own copies of the three models, side by side in one temporary folder, with
// message boxes off and a headless presenter in place.
class GlobalModelRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no run starts on a
        // half-copied set of models.
        for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    }
    void TearDown() override
    {
        for (EngineEdition e : {EngineEdition::Standard, EngineEdition::Global})
            GetEngineLibraries().ReleaseEdition(e);
        ReleaseWksFileCache(TRUE);
        // m_presenter is a member of the fixture, so the earlier presenter must be back before the
        // fixture is destroyed; otherwise a pointer to a dead object would stay installed.
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }
    fs::path Folder(const char* model = "Global") const { return m_home.path() / model; }
    // ASSERT_TRUE returns from the enclosing function without a value, which is why Open is void,
    // while Twin, which returns text, uses EXPECT_TRUE.
    void Open()
    {
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    }
    std::string Twin(const std::string& data)
    {
        const fs::path dat = m_home.path() / "case.dat";
        // The temporary stream closes at the end of this statement, so the data is written before
        // glpsol starts. Each call overwrites the same file.
        std::ofstream(dat) << data << "\nend;\n";
        std::string error;
        const std::string out =
            lptest::RunPeer("glpsol", {"-m", testsupport::TestDataFile("global/global.mod").string(), "-d", dat.string()},
                            m_home.path().string(), error);
        EXPECT_TRUE(error.empty()) << error;
        return out;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"global"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

TEST_F(GlobalModelRunTest, EveryCaseEqualsTheTwin)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    Open();
    CaseRecorder recorder(Folder());
    CRunRequest request;
    request.observer = &recorder;
    CRunReport report;
    ASSERT_TRUE(RunGlobalModel(request, report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_EQ(report.FailedCases(), 0);
    // Each plant got its own matrix in its own folder.
    for (const char* plant : {"NorthPlant", "SouthPlant"})
        EXPECT_TRUE(fs::exists(Folder(plant) / "MPSPROB.MPS")) << plant;

    // Changes to the twin's data by case number: case 1 has none and runs on the twin's own data,
    // the others each set one parameter.
    const std::map<int, std::string> data = {
        {1, ""}, {2, "param rescost := 6;"}, {3, "param dslbmax := 30;"}, {4, "param cdusmax := 25;"}};
    for (const auto& [number, changes] : data)
    {
        SCOPED_TRACE("case " + std::to_string(number));
        const std::map<std::string, double> twin = TwinValues(Twin("data;\n" + changes));
        // Without this check a twin that printed no objective would make at() throw below.
        ASSERT_TRUE(twin.count("objective"));
        const CaseValues& run = recorder.cases[number];
        EXPECT_NEAR(run.objective, twin.at("objective"), 1e-6 * std::fabs(twin.at("objective")));
        for (const auto& [column, name] : kTwinNames)
        {
            SCOPED_TRACE(column);
            ASSERT_TRUE(twin.count(name)) << name;
            const auto found = run.activities.find(column);
            // A column absent from the solution counts as 0, so it agrees only where the twin's
            // value is also about 0.
            const double activity = found == run.activities.end() ? 0 : found->second;
            // The tolerance is relative but does not fall below 1e-5, which leaves room for values
            // at 0; a twin value of 200 allows 0.002.
            EXPECT_NEAR(activity, twin.at(name), 1e-5 * std::max(1.0, std::fabs(twin.at(name))));
        }
    }
}

} // namespace

namespace
{

// Every fault of the global tables is named by table, row and column, and
// the global generation writes no matrix.
TEST_F(GlobalModelRunTest, FaultsOfTheGlobalTablesAreNamedAndNoMatrixIsLeft)
{
    const fs::path from = testsupport::TestDataFile("global/models/global-errors");
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        // The copies from SetUp have to go first, since fs::copy without an overwrite option
        // throws on a file that exists.
        fs::remove_all(Folder(name));
        fs::copy(from / name, Folder(name), fs::copy_options::recursive);
    }
    // Opening still succeeds with these tables; the faults come out when the model is run.
    Open();
    CRunRequest request;
    CRunReport report;
    EXPECT_FALSE(RunGlobalModel(request, report));
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    std::ifstream in(Folder() / "ExecutionLog.lst");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    struct Want
    {
        const char* table;
        const char* row;
        const char* words;
    };
    // An empty row text means that the fault belongs to the table as a whole, and then no row is
    // looked for.
    for (const Want& w : {
             Want{"MODELS", "X", "does not exist"},
             Want{"MARKETS", "CITY", "one character"},
             Want{"MARKETS", "", "names no plant"},
             Want{"SUPPLY", "ANSQ", "plant of MODELS"},
             Want{"DEMAND", "GSLZ", "not a row of MARKETS"},
             Want{"DEMALLOC", "GSLZN", "not a row of MARKETS"},
             Want{"DEMALLOC", "GSLAQ", "no plant"},
             Want{"TRANSFER", "RESNSX", "not a row of MODES"},
             Want{"TRANSFER", "RESNQP", "no plant"},
             Want{"TRANSFER", "CKESNP", "receiving plant does not balance"},
             Want{"LOCTAGS", "XYZN", "no stream of the global tables"},
         })
    {
        SCOPED_TRACE(std::string(w.table) + " " + w.row);
        // Table, row and words must be in the same log line, so parts of different messages do not
        // add up to a match.
        const bool found = std::any_of(lines.begin(), lines.end(),
                                       [&](const std::string& l)
                                       {
                                           return l.find(std::string("table ") + w.table) != std::string::npos &&
                                                  (*w.row == 0 || l.find(std::string("row ") + w.row) != std::string::npos) &&
                                                  l.find(w.words) != std::string::npos;
                                       });
        EXPECT_TRUE(found);
    }
}

} // namespace
