// The periodic refinery (tests/data/engine/models/periodic): three periods
// of different length and present value, per-period costs, limits, prices,
// capacities and a component quality, diesel and crude carried from period
// to period in PINV. Through host, periodic engine edition and solver it
// reaches the optimum its separately written MathProg twin (periodic.mod)
// reached with glpsol, for the base and for each recorded case; glpsol on
// the generated matrix file agrees. The model with faults is refused with
// each fault named by table, row and column, and no matrix is left.
#include "EngineRunFixture.h"
#include "CountedTableRequests.h"
#include "WeightExpected.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "formats/FlowsheetFile.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "formats/TvPropFile.h"
#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "schedule/document/ScheduleModify.h"
#include "tests/support/PeerRun.h"
#include "tests/support/ScheduleDeviations.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using enginetest::EngineRunFixture;
using enginetest::Near;
using weighttest::ReadWeightCases;
using weighttest::WeightCase;

namespace
{

// The numbers of the first line of `text` at or after `from` that starts
// with `start` (empty when there is none).
std::vector<double> NumbersOfLine(const std::string& text, const std::string& start, std::size_t from = 0)
{
    std::size_t at = text.find("\n" + start, from == 0 ? 0 : from - 1);
    if (at == std::string::npos)
        return {};
    at += 1 + start.size();
    std::istringstream line(text.substr(at, text.find('\n', at) - at));
    std::vector<double> numbers;
    for (std::string word; line >> word;)
    {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0')
            numbers.push_back(v);
    }
    return numbers;
}

class PeriodicModel : public EngineRunFixture
{
protected:
    bool OpenPeriodic(const char* name) { return OpenModel(name) && UsePeriodicEdition(); }
    // The periodic refinery generated and solved: the twin's base case, or
    // none when a step failed (the failure is recorded).
    std::optional<WeightCase> SolvePeriodicBase()
    {
        const std::vector<WeightCase> expected =
            ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-expected.txt");
        if (expected.empty() || !OpenPeriodic("periodic") || Generate().result != 0 || Solve().result != 1)
        {
            ADD_FAILURE() << "the periodic refinery was not solved: " << MessageText();
            return std::nullopt;
        }
        return expected[0];
    }
    // Solves and recurses until the passes end, each pass's messages and
    // files noted in `written`; with bWorkbookWritten the tables' workbook
    // is marked rewritten before each pass.
    void RecurseToTheEnd(bool bWorkbookWritten, std::vector<std::string>& written)
    {
        for (int pass = 1; pass < 30 && Exists("recurse.dat"); ++pass)
        {
            EXPECT_EQ(Solve(false).result, 1);
            if (bWorkbookWritten)
            {
                const std::filesystem::path workbook = Folder() / "Tables.xlsx";
                std::filesystem::last_write_time(workbook,
                                                 std::filesystem::last_write_time(workbook) + std::chrono::seconds(2));
            }
            ClearEngineMessages();
            EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
            written.push_back(MessageText());
            for (const char* file : {"recurse.dat", "case.fil", "Recursion.fil"})
                written.push_back(Exists(file) ? Read(file) : std::string("(none)"));
        }
    }
};

} // namespace

TEST_F(PeriodicModel, BaseAndCasesReachTheTwinsOptimum)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-expected.txt");
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_TRUE(OpenPeriodic("periodic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    ExpectActivities(expected[0].activities);
    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        ASSERT_TRUE(SolveBaseAgain());
        ExpectTwinCase(static_cast<int>(i), expected[i], false);
    }
}

// The periodic listings of the twin's plan: DOWN lists the period asked for
// on its own names, prices and daily rates; ACROSS a column per period, the
// periods' money adding up at their present-value factors to the objective;
// FLOWMAP each stream's makers and users per period.
TEST_F(PeriodicModel, TheListingsShowEachPeriodOfThePlan)
{
    const std::optional<WeightCase> base = SolvePeriodicBase();
    ASSERT_TRUE(base);
    const std::map<std::string, double>& x = base->activities;

    ASSERT_EQ(Report("DOWN.LST", "DOWN", "2").result, 0) << MessageText();
    const std::string down = Read("DOWN.LST");
    const std::size_t period = down.find("Period 2 (February), 28.00 days");
    ASSERT_NE(period, std::string::npos) << down;
    EXPECT_EQ(down.find("Period 1 "), std::string::npos);
    const std::vector<double> ans = NumbersOfLine(down, "  ANS ", period);
    ASSERT_EQ(ans.size(), 3u) << down;
    EXPECT_NEAR(ans[0], x.at("PURCANS2"), 1e-3);
    EXPECT_NEAR(ans[1], 42, 1e-9);
    const std::vector<double> gasoline = NumbersOfLine(down, "  GSL ", down.find("SALES", period));
    ASSERT_EQ(gasoline.size(), 3u);
    EXPECT_NEAR(gasoline[1], 95, 1e-9);

    ASSERT_EQ(Report("ACROSS.LST", "ACROSS", "RFORMAT").result, 0) << MessageText();
    const std::string across = Read("ACROSS.LST");
    const std::vector<double> bought = NumbersOfLine(across, "  ANS ", across.find("PURCHASES"));
    ASSERT_EQ(bought.size(), 3u) << across;
    for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(bought[static_cast<std::size_t>(p)], x.at("PURCANS" + std::to_string(p + 1)), 1e-3);
    const std::vector<double> money = NumbersOfLine(across, "  Money ");
    ASSERT_EQ(money.size(), 3u) << across;
    EXPECT_NEAR(money[0] * 1.0 + money[1] * 0.99 + money[2] * 0.98, base->objective,
                1e-6 * base->objective + 0.002); // the twin's tolerance and the listed decimals

    ASSERT_EQ(Report("DOWN.LST", "FLOWMAP").result, 0) << MessageText();
    const std::string flows = Read("DOWN.LST");
    const std::size_t map = flows.find("FLOW MAP");
    ASSERT_NE(map, std::string::npos);
    const std::vector<double> made = NumbersOfLine(flows, "  ANS     PURCANS1 ", map);
    ASSERT_EQ(made.size(), 1u) << flows.substr(map);
    EXPECT_NEAR(made[0], x.at("PURCANS1"), 1e-3);
}

// The report format chooses each section's layouts in the Across listing of
// examples/Periodic and of the engine's periodic refinery (periods of 31, 28
// and 31 days each): with one flag on, the section shows that layout alone
// and no other section shows any. RATE is each period's per-day rate (the
// solution's activity), PERIOD the rate times the period's length, AVERAGE
// the sum of those over the 90 days, TOTAL their sum; closing stocks take
// RATE alone.
TEST_F(PeriodicModel, TheReportFormatChoosesEachSectionsLayoutsOfTheAcrossListing)
{
    // Shows the input: RFORMAT, PAS, UTL, CAP, INV, SPC, FRM, SUB
    const double lengths[] = {31, 28, 31};
    struct Section
    {
        const char* code;
        const char* title;
        const char* item;   // the line's label
        const char* column; // its activity's column without the period code ("": not a column)
    };
    // examples/Periodic, and the periodic refinery of the engine's tests for
    // its formula blend (fuel oil).
    struct Model
    {
        bool example;
        std::vector<Section> sections;
    };
    const std::vector<Model> models = {
        {true,
         {{"PAS", "PURCHASES", "ANS", "PURCANS"},
          {"PAS", "SALES", "GSL", "SELLGSL"},
          {"UTL", "UTILITY PURCHASES", "POW", "PURCPOW"},
          {"CAP", "CAPACITY USE", "CDU", ""},
          {"SPC", "SPECIFICATION BLENDS", "FOL", "BVBLFOL"},
          {"SUB", "SUBMODEL VECTORS", "SCDUANS", "SCDUANS"},
          {"INV", "CLOSING STOCK", "DSL", ""}}},
        {false, {{"FRM", "FORMULA BLENDS", "FOL", "FBLNFOL"}}},
    };
    const char* const codes[] = {"PAS", "UTL", "ECO", "CAP", "REC", "INV", "SPC", "FRM", "SUB", "MBR", "PEN"};
    struct Layout
    {
        int flag;           // its character in the section's setting
        const char* suffix; // of the block's title
    };
    const Layout layouts[] = {{0, ""},
                              {1, ", QUANTITY IN EACH PERIOD"},
                              {6, ", AVERAGE RATE OVER THE PERIODS"},
                              {7, ", TOTAL OVER THE PERIODS"}};
    for (const Model& model : models)
    {
        SCOPED_TRACE(model.example ? "examples/Periodic" : "the periodic refinery");
        ASSERT_TRUE((model.example ? OpenExampleModel("Periodic") : OpenModel("periodic")) && UsePeriodicEdition());
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ASSERT_EQ(Solve().result, 1);
        const std::map<std::string, double> x = SolutionActivities();
        const std::vector<Section>& sections = model.sections;
        CModelSettingValues& settings = theApp.m_model->m_settings;
        const auto across = [&](const char* code, int flag)
        {
            for (const char* c : codes)
            {
                std::string flags(8, '0');
                if (std::string(c) == code && flag >= 0)
                    flags[static_cast<std::size_t>(flag)] = '1';
                settings.m_list.FindByName(c)->SetValueText(CString(flags.c_str()));
            }
            std::filesystem::remove(File("ACROSS.LST"));
            EXPECT_EQ(Report("ACROSS.LST", "ACROSS", "RFORMAT").result, 0) << MessageText();
            return Read("ACROSS.LST");
        };
        for (const Section& s : sections)
        {
            std::vector<double> rates;
            for (const Layout& l : layouts)
            {
                SCOPED_TRACE(std::string(s.title) + l.suffix);
                const std::string text = across(s.code, l.flag);
                const std::string block = "\n" + std::string(s.title) + l.suffix + "\n";
                const bool shown = l.flag == 0 || std::string(s.code) != "INV";
                const std::size_t at = text.find(block);
                ASSERT_EQ(at != std::string::npos, shown) << text;
                // No other block: of another section, or of this one in another layout.
                for (const Section& other : sections)
                    for (const Layout& o : layouts)
                        if (std::string(other.code) != s.code || o.flag != l.flag)
                        {
                            EXPECT_EQ(text.find("\n" + std::string(other.title) + o.suffix + "\n"), std::string::npos)
                                << other.title << o.suffix;
                        }
                EXPECT_NE(text.find("\nPERIOD MONEY\n"), std::string::npos);
                if (!shown)
                    continue;
                const std::vector<double> numbers = NumbersOfLine(text, "  " + std::string(s.item) + " ", at + 1);
                if (l.flag == 0)
                {
                    ASSERT_EQ(numbers.size(), 3u) << text;
                    rates = numbers;
                    for (std::size_t p = 0; *s.column != '\0' && p < 3; ++p)
                    {
                        EXPECT_NEAR(rates[p], x.at(s.column + std::to_string(p + 1)), 1e-3);
                    }
                    continue;
                }
                double total = 0;
                for (std::size_t p = 0; p < 3; ++p)
                    total += rates[p] * lengths[p];
                if (l.flag == 1)
                {
                    ASSERT_EQ(numbers.size(), 3u) << text;
                    for (std::size_t p = 0; p < 3; ++p)
                        EXPECT_NEAR(numbers[p], rates[p] * lengths[p], 0.02) << p;
                }
                else
                {
                    ASSERT_EQ(numbers.size(), 1u) << text;
                    EXPECT_NEAR(numbers[0], l.flag == 6 ? total / 90 : total, l.flag == 6 ? 1e-3 : 0.05);
                }
            }
        }
        // Every flag off: the listing keeps the periods' money alone.
        const std::string bare = across("", -1);
        for (const Section& section : sections)
            EXPECT_EQ(bare.find("\n" + std::string(section.title)), std::string::npos) << section.title;
        EXPECT_NE(bare.find("\nPERIOD MONEY\n"), std::string::npos);
    }
}

// The matrix file alone carries the plan: glpsol reaches the twin's optimum
// on it, and each period's money row holds what the period earns.
TEST_F(PeriodicModel, TheMatrixFileSolvedByGlpsolGivesTheTwinsOptimum)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-expected.txt");
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(OpenPeriodic("periodic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    std::string error;
    const std::string out =
        lptest::RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, Folder().string(), error);
    ASSERT_FALSE(out.empty()) << error;
    double objective = NAN;
    std::string status;
    ASSERT_TRUE(lptest::GlpsolObjective(File("glpsol.sol"), objective, status)) << out;
    EXPECT_TRUE(Near(objective, expected[0].objective)) << objective;

    // The periods' money, each in its E row with its carrier column, adds up
    // to the objective at the present-value factors 1, 0.99 and 0.98.
    ASSERT_EQ(Solve().result, 1);
    SolutionFileData data;
    CString err;
    ASSERT_TRUE(ReadSolutionFile(CString(File("SOLUTION.FIL").c_str()), data, err)) << err.str();
    double weighted = 0;
    const double pvf[] = {1.0, 0.99, 0.98};
    for (int p = 0; p < 3; ++p)
    {
        const std::string name = "OBJFN00" + std::to_string(p + 1);
        bool found = false;
        for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
            if (data.records[i].name.str() == name)
            {
                weighted += pvf[p] * data.records[i].values[0];
                found = true;
            }
        EXPECT_TRUE(found) << name;
    }
    EXPECT_TRUE(Near(weighted, expected[0].objective)) << weighted;

    // Each column's money in its period, as the solution file carries it:
    // the daily price times the period's length; a unit of deficit pays the
    // penalty 5 and lowers the mean stock by a half, which saves half the
    // holding cost 0.2.
    const std::pair<const char*, double> costs[] = {
        {"PURCANS1", -40 * 31}, {"SELLGSL2", 95 * 28}, {"SCDUANS3", -0.5 * 31}, {"IDEFDSL3", -5 + 0.2 / 2}};
    for (const auto& [column, cost] : costs)
    {
        SCOPED_TRACE(column);
        bool found = false;
        for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
            if (data.records[i].name.str() == column)
            {
                EXPECT_TRUE(Near(data.records[i].values[5], cost)) << data.records[i].values[5];
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(PeriodicModel, FaultsAreNamedByTableRowAndColumnAndNoMatrixIsLeft)
{
    ASSERT_TRUE(OpenPeriodic("periodic-errors"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    struct Want
    {
        const char* table;
        const char* row;
        const char* column;
        const char* words;
    };
    for (const Want& w : {
             Want{"PERIODS", "4", "LEN", "above 0"},
             Want{"BUY", "", "MIN9", "no period"},
             Want{"BLNPROP", "RFT7", "", "no period"},
             Want{"PBLNPER", "", "9", "no period"},
             Want{"PBLNSPEC", "", "G77", "no span"},
         })
    {
        SCOPED_TRACE(std::string(w.table) + " " + w.row + " " + w.column);
        EXPECT_TRUE(HasMessage(w.table, w.row, w.column, w.words)) << MessageText();
    }
}

// One slip of the planner's gives one error, naming the table, row and
// column the planner wrote: a specification of a period the model lacks, a
// blend component nothing makes and a damaged submodel list each stop the
// generation without the errors that would follow from them.
TEST_F(PeriodicModel, OneSlipIsOneErrorNamingThePlannersTable)
{
    ASSERT_TRUE(OpenPeriodic("periodic"));
    struct Slip
    {
        std::vector<CaseCell> cells;
        const char* table;
        const char* row;
        const char* column;
        const char* words;
    };
    const std::vector<Slip> slips = {
        {{{"BLNSPEC", "XSUL9", "GSL", 0.02}}, "BLNSPEC", "XSUL9", "", "names no period"},
        {{{"BLNMIX", "XYZ", "GSL", 1}}, "BLNMIX", "XYZ", "GSL", "nothing supplies the blend component"},
        {{{"SUBMODS", "SCDU", "PI", 1e308}}, "SUBMODS", "SCDU", "PI", "not a finite number"},
    };
    auto& log = dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog());
    for (const Slip& slip : slips)
    {
        SCOPED_TRACE(std::string(slip.table) + " " + slip.row);
        ClearEngineMessages();
        log.ClearLines();
        SetCurrentCase(2, slip.cells);
        EXPECT_NE(Generate().result, 0);
        ClearCurrentCase();
        std::size_t said = 0; // errors and warnings
        for (const RunLogLine& line : log.GetLines())
        {
            const std::string text = line.text.str();
            EXPECT_EQ(text.find("BLNXXX"), std::string::npos) << text;
            said += text.rfind("*** ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(said, 1u) << MessageText();
        EXPECT_TRUE(HasMessage(slip.table, slip.row, slip.column, slip.words)) << MessageText();
    }
}

// The table reader refuses a period code given twice; the generation
// then has no periods and writes nothing.
TEST_F(PeriodicModel, ARepeatedPeriodCodeIsNamed)
{
    ASSERT_TRUE(OpenPeriodic("periodic-repeated-period"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    EXPECT_TRUE(HasMessage("PERIODS", "2", "", "duplicate")) << MessageText();
}

// Faults that only show once the periods are known: an inventory of no
// stream and a target outside its limits.
TEST_F(PeriodicModel, InventoryFaultsAreNamedByTableRowAndColumn)
{
    ASSERT_TRUE(OpenPeriodic("periodic-inventory-errors"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    EXPECT_TRUE(HasMessage("PINV", "XYZ", "", "no stream")) << MessageText();
    EXPECT_TRUE(HasMessage("PINV", "GSL", "TARG", "outside")) << MessageText();
    EXPECT_TRUE(HasMessage("PINV", "STK", "LNA", "no inventory")) << MessageText();
}

// A maximum stock that cannot hold (negative, or below the minimum) is
// named by its own column, not by the target that falls outside it.
TEST_F(PeriodicModel, AStockLimitThatCannotHoldIsNamedByItsOwnColumn)
{
    ASSERT_TRUE(OpenPeriodic("periodic"));
    struct Limit
    {
        double max;
        const char* column;
        const char* words;
    };
    // DSL: MIN 50, TARG 120 (100 in period 3).
    for (const Limit& l :
         {Limit{-10, "MAX", "negative"}, Limit{30, "MAX", "below the minimum"}, Limit{110, "TARG", "outside MIN..MAX"}})
    {
        SCOPED_TRACE(l.max);
        SetCurrentCase(2, {{"PINV", "DSL", "MAX", l.max}});
        ClearEngineMessages();
        EXPECT_NE(Generate().result, 0);
        EXPECT_TRUE(HasMessage("PINV", "DSL", l.column, l.words)) << MessageText();
        EXPECT_FALSE(HasMessage("PINV", "DSL", l.column == std::string("MAX") ? "TARG" : "MAX", "")) << MessageText();
        ClearCurrentCase();
    }
}

// A product group's inventory (periodic-group): diesel and crude in stock
// together at most 450 at a period's end, target 300 (200 in period 3) with
// a penalty below it. The limit binds in period 1, the penalty in period 3;
// the optimum and both tanks' and the group's columns equal the twin's.
TEST_F(PeriodicModel, AGroupInventoryBoundsItsMembersStockTogether)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-group-expected.txt");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_TRUE(OpenPeriodic("periodic-group"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult s = Solve();
    ASSERT_EQ(s.result, 1);
    EXPECT_TRUE(Near(s.objective, expected[0].objective)) << s.objective;
    ExpectActivities(expected[0].activities);
}

// A gasoline specified over periods 1 and 2 together (periodic-span): the
// span's octane row adds up both periods' blends at their lengths and binds,
// each period's own minimum still holds; the optimum and activities equal
// the twin's.
TEST_F(PeriodicModel, ASpanSpecificationHoldsOverItsPeriodsTogether)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-span-expected.txt");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_TRUE(OpenPeriodic("periodic-span"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    lp::MpsModel matrix;
    std::string error;
    ASSERT_TRUE(lp::MpsReader(lp::MpsReadOptions()).Read(File("MPSPROB.MPS"), matrix, error)) << error;
    EXPECT_NE(std::find(matrix.rowNames.begin(), matrix.rowNames.end(), "NRONG12"), matrix.rowNames.end());
    const enginetest::SolveResult s = Solve();
    ASSERT_EQ(s.result, 1);
    EXPECT_TRUE(Near(s.objective, expected[0].objective)) << s.objective;
    ExpectActivities(expected[0].activities);
}

// Light naphtha's share of the gasoline held over periods 1 and 2 (PSPAN,
// with the gasoline blended fixed in both): the recursion moves the one
// share to the twin's optimum, at the default penalty exactly, at a cheap one
// with period 2 above the share and the penalty paid.
TEST_F(PeriodicModel, ARecipeSpanHoldsOneShareOverItsPeriods)
{
    // Shows the input: PSPAN
    for (const char* name : {"periodic-recipe", "periodic-recipe-cheap"})
    {
        SCOPED_TRACE(name);
        const std::vector<WeightCase> expected =
            ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/" + name + "-expected.txt");
        ASSERT_EQ(expected.size(), 1u);
        ASSERT_TRUE(OpenPeriodic(name));
        ASSERT_EQ(Generate().result, 0) << MessageText();
        enginetest::SolveResult s = Solve();
        int passes = 0;
        for (; passes < 20; ++passes)
        {
            ASSERT_EQ(s.result, 1);
            ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
            if (!Exists("recurse.dat"))
                break;
            s = Solve(false);
        }
        EXPECT_LT(passes, 20);
        EXPECT_TRUE(Near(s.objective, expected[0].objective)) << s.objective;
        std::map<std::string, double> activities = expected[0].activities;
        const double shares[] = {activities.at("SHARELNAGSL1"), activities.at("SHARELNAGSL2")};
        activities.erase("SHARELNAGSL1");
        activities.erase("SHARELNAGSL2");
        ExpectActivities(activities);
        // Recursion.fil: the share as the general recursion item of each
        // period, none in period 3.
        CRecursionFile items;
        CString error;
        ASSERT_TRUE(ReadRecursionFile(CString(File("Recursion.fil").c_str()), RecursionPrecision::Single, items, error))
            << error.str();
        EXPECT_EQ(std::string(items.columns.begin(), items.columns.end()), "123");
        const int item = items.Find("YLNAGSL", "BVBLGSL");
        ASSERT_GE(item, 0);
        EXPECT_TRUE(item >= items.bounds[1] && item < items.bounds[2]) << item;
        EXPECT_NEAR(items.Value(0, static_cast<std::size_t>(item)), shares[0], 1e-6);
        EXPECT_NEAR(items.Value(1, static_cast<std::size_t>(item)), shares[1], 1e-6);
        EXPECT_FALSE(CRecursionFile::HasValue(items.Value(2, static_cast<std::size_t>(item))));
        const std::map<std::string, double> x = SolutionActivities();
        const bool cheap = std::string(name) == "periodic-recipe-cheap";
        EXPECT_EQ(x.count("XPENALTY"), 1u);
        EXPECT_NEAR(x.at("HLNAGSL2"), cheap ? 4.307692308 - 4 : 0, 1e-6);
        EXPECT_NEAR(x.at("XPENALTY"), cheap ? 28 * (4.307692308 - 4) : 0, 1e-5);
    }
}

// Faults of the recipe spans, each named by table, row and column, and no
// matrix left.
TEST_F(PeriodicModel, RecipeSpanFaultsAreNamed)
{
    ASSERT_TRUE(OpenPeriodic("periodic-recipe-errors"));
    EXPECT_NE(Generate().result, 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    EXPECT_TRUE(HasMessage("PSPAN", "", "9", "no period")) << MessageText();
    EXPECT_TRUE(HasMessage("PSPAN", "LNAFOL", "1", "specification blend")) << MessageText();
    EXPECT_TRUE(HasMessage("PSPAN", "LNAGSLAB", "", "span letter")) << MessageText();
    EXPECT_TRUE(HasMessage("PSPAN", "LNAGSLb", "2", "another span")) << MessageText();
}

// Coefficients given for one period (periodic-rowsorg: ROWS rows of period
// 2) reach the results collector: an operation row's in the cached table
// ROWSORG, a report row's in TVPROP.DAT, each under the names with the
// period code; the periods that keep the typed value have no entry.
TEST_F(PeriodicModel, PerPeriodCoefficientsAreLeftForTheCollector)
{
    ASSERT_TRUE(OpenPeriodic("periodic-rowsorg"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CTableFilTable rowsOrg;
    std::string error;
    ASSERT_TRUE(enginetest::ReadCachedTable(Folder().string(), "ROWSORG", rowsOrg, error)) << error;
    ASSERT_EQ(rowsOrg.GetRowCount(), 1);
    ASSERT_EQ(rowsOrg.GetColumnCount(), 1);
    EXPECT_EQ(rowsOrg.m_arrRowNames[0], "VBALLNA2");
    EXPECT_EQ(rowsOrg.m_arrColumnNames[0], "SCDUANS2");
    EXPECT_NEAR(rowsOrg.CellAt(0, 0), -0.32, 1e-6);
    std::vector<CTvPropRecord> records;
    CString e;
    ASSERT_TRUE(ReadTvPropFile(CString(File("TVPROP.DAT").c_str()), records, e)) << e.str();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].firstName, "SRFMHNA2");
    EXPECT_EQ(records[0].secondName, "PRONRFT2");
    EXPECT_FLOAT_EQ(records[0].value, 95.0f);
}

// Each period recurses its own pool. Two periods alike in everything but
// their length and present value reach, each, what the standard model
// reaches (the recursion tests check that against the pooling oracle), and
// the objective is the standard one times the periods' weighted days.
TEST_F(PeriodicModel, EachPeriodRecursesItsOwnPoolToTheStandardModelsPoint)
{
    const auto recurse = [this]
    {
        EXPECT_EQ(Generate().result, 0) << MessageText();
        enginetest::SolveResult s = Solve();
        int passes = 0;
        for (; passes < 30; ++passes)
        {
            EXPECT_EQ(s.result, 1);
            EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
            if (!Exists("recurse.dat"))
                break;
            s = Solve(false);
        }
        EXPECT_LT(passes, 30);
        return s.objective;
    };
    ASSERT_TRUE(OpenModel("pool-classic"));
    const double standard = recurse();
    const std::map<std::string, double> once = SolutionActivities();

    ASSERT_TRUE(OpenPeriodic("periodic-pool"));
    const double periodic = recurse();
    EXPECT_TRUE(Near(periodic, (10 * 1.0 + 20 * 0.5) * standard)) << periodic << " against " << standard;
    std::map<std::string, double> want;
    for (const auto& [name, value] : once)
        for (const char* code : {"1", "2"})
            want[name + code] = value;
    ExpectActivities(want);
}

// PERIODS RECURSE 0 in period 2: that period's pool keeps the estimates it
// starts from, so its flows stay those of the standard model's first solve,
// while period 1 reaches the converged point. NTOL per period counts only
// the recursing period's items.
TEST_F(PeriodicModel, APeriodThatDoesNotRecurseKeepsItsEstimates)
{
    const auto ntol = [](int period)
    {
        const auto entry = GetEngineLibraries().Entries(EngineEdition::Periodic).periodServerValue;
        EXPECT_NE(entry, nullptr);
        char name[16];
        std::fill(std::begin(name), std::end(name), ' ');
        std::copy_n("NTOL", 4, name);
        float value = -1;
        if (entry != nullptr)
        {
            EXPECT_EQ(entry(name, 16, period, &value), 0);
        }
        return value;
    };
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    const std::map<std::string, double> first = SolutionActivities();
    for (int pass = 0; pass < 30 && Recurse("    ").result == 0 && Exists("recurse.dat"); ++pass)
        ASSERT_EQ(Solve(false).result, 1);
    const std::map<std::string, double> converged = SolutionActivities();

    ASSERT_TRUE(OpenPeriodic("periodic-pool-held"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    EXPECT_GT(ntol(1), 0);
    EXPECT_EQ(ntol(2), 0);
    int passes = 0;
    for (; passes < 30 && Exists("recurse.dat"); ++passes)
    {
        ASSERT_EQ(Solve(false).result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    }
    EXPECT_LT(passes, 30);
    std::map<std::string, double> want;
    for (const auto& [name, value] : converged)
        want[name + "1"] = value;
    for (const auto& [name, value] : first)
        want[name + "2"] = value;
    ExpectActivities(want);
}

// PERIODS MIP: the crude bought in whole units (a PRIORITY cell) is integer
// in period 2 alone, relaxed in the periods whose MIP is 0; the integer
// phase reaches the twin's optimum with whole units in period 2.
TEST_F(PeriodicModel, IntegerColumnsArePerPeriodAsPeriodsMipSays)
{
    const std::vector<WeightCase> expected =
        ReadWeightCases(std::string(QUOR_TEST_DATA_DIR) + "/engine/periodic-mip-expected.txt");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_TRUE(OpenPeriodic("periodic-mip"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    lp::MpsModel matrix;
    lp::MpsReadOptions options;
    options.markerIntegersBinary = true;
    std::string error;
    ASSERT_TRUE(lp::MpsReader(options).Read(File("MPSPROB.MPS"), matrix, error)) << error;
    for (const auto& [column, kind] : {std::pair{"PURCANS1", lp::kContinuous}, std::pair{"PURCANS2", lp::kInteger},
                                       std::pair{"PURCANS3", lp::kContinuous}})
    {
        SCOPED_TRACE(column);
        const auto it = std::find(matrix.colNames.begin(), matrix.colNames.end(), column);
        ASSERT_NE(it, matrix.colNames.end());
        EXPECT_EQ(matrix.colType[static_cast<std::size_t>(it - matrix.colNames.begin())], kind);
    }
    const enginetest::SolveResult s = SolveMip();
    ASSERT_EQ(s.result, 1);
    EXPECT_TRUE(Near(s.objective, expected[0].objective)) << s.objective;
    ExpectActivities({{"PURCANS2", expected[0].activities.at("PURCANS2")}});
}

// SKEDBLDMODIFY on the argument set a schedule document hands over: a
// diesel tank that overflowed its maximum in period 1 by 10 and fell below
// its minimum in period 3 by 5 narrows the closing stock's room above and
// below its target in those periods, the solver applies the records, and
// the next pass narrows from there. A positive mode conflict asks for the
// integer solve; arrays that do not agree are refused and change nothing.
TEST_F(PeriodicModel, ScheduleDeviationsBecomeBoundsTheSolverApplies)
{
    ASSERT_TRUE(OpenPeriodic("periodic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    const auto modify =
        reinterpret_cast<ScheduleModifyFunction>(GetEngineLibraries().Entries(EngineEdition::Periodic).scheduleModify);
    ASSERT_NE(modify, nullptr);

    const std::string rowNames = testsupport::ScheduleDeviationRowNames();
    std::vector<float> values(18, 0.0f);
    values[2] = 5;  // under the minimum in period 3
    values[3] = 10; // over the maximum in period 1
    std::string model(kModelNameWidth, ' ');
    model.replace(0, m_model.size(), m_model);
    std::string listing(256, ' ');
    listing.replace(0, 3, "nul");
    QuorEngineHostArea& area = GetHostArea();
    const auto call = [&](int rows, int conflicts, std::vector<float> conflictValues)
    {
        int caseIndex = 0, materials = 1;
        std::string conflictName = "IDLE   ";
        char messages[256] = {};
        return CallEngineEntry(
                   [&]
                   {
                       return modify(model.data(), kModelNameWidth, listing.data(), 256, &caseIndex, &materials, &rows,
                                     "DSL     ", 8, rowNames.data(), 8, values.data(),
                                     reinterpret_cast<int*>(&area.callbacks), messages, &conflicts, conflictName.data(),
                                     7, conflictValues.data());
                   })
            .result;
    };
    ASSERT_EQ(call(18, 0, {1e30f}), 0) << MessageText();
    ASSERT_EQ(Solve(false).result, 1);
    SolutionFileData data;
    CString error;
    const auto upper = [&](const std::string& column)
    {
        EXPECT_TRUE(ReadSolutionFile(CString(File("SOLUTION.FIL").c_str()), data, error)) << error.str();
        for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
            if (data.records[i].name.str() == column)
                return data.records[i].values[3];
        ADD_FAILURE() << column;
        return 0.0;
    };
    // Room above the target 400 - 120, below it 100 - 50.
    EXPECT_TRUE(Near(upper("IEXCDSL1"), 280 - 10));
    EXPECT_TRUE(Near(upper("IDEFDSL3"), 50 - 5));
    EXPECT_TRUE(Near(upper("IEXCDSL2"), 280));

    ASSERT_EQ(call(18, 1, {0, 2, 0}), 2) << MessageText();
    ASSERT_EQ(Solve(false).result, 1);
    EXPECT_TRUE(Near(upper("IEXCDSL1"), 280 - 20));

    const std::string before = Read("MODIFY.DAT");
    ClearEngineMessages();
    EXPECT_EQ(call(17, 0, {1e30f}), 1);
    EXPECT_EQ(Read("MODIFY.DAT"), before);
    EXPECT_NE(MessageText().find("six a period"), std::string::npos) << MessageText();
}

// The flowsheet file of a solved periodic case is the periodic form: the
// flowsheet's own reader finds the type letter P, every period's nodes and
// streams under tags with the period code, and each inventory as a tank
// holding the twin's opening and closing stock, filled and drawn at the
// period's daily rate.
TEST_F(PeriodicModel, TheFlowsheetFileShowsEveryPeriodAndTheTanks)
{
    const std::optional<WeightCase> base = SolvePeriodicBase();
    ASSERT_TRUE(base);
    const std::map<std::string, double>& x = base->activities;
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    const std::string text = Read("Result.flo");
    ASSERT_TRUE(formats::IsPeriodicFlowsheetText(text)) << text.substr(0, 200);
    formats::FlowsheetFileContents contents;
    ASSERT_EQ(formats::ParseFlowsheetText(text, formats::FlowsheetLayout::Periodic, ' ', contents.header, contents),
              formats::FlowsheetReadStatus::Ok);
    EXPECT_TRUE(contents.header.IsPeriodic());
    const auto hasNode = [&](const std::string& tag)
    {
        return std::any_of(contents.nodes.begin(), contents.nodes.end(),
                           [&](const formats::FlowsheetNodeRecord& n) { return n.tag.rfind(tag + " ", 0) == 0; });
    };
    for (const char* tag : {"BUY1", "SELL2", "SCDU3", "SRFM1"})
        EXPECT_TRUE(hasNode(tag)) << tag;
    ASSERT_EQ(contents.tanks.size(), 2u);
    const formats::FlowsheetTankRecord& diesel = contents.tanks[0];
    EXPECT_EQ(diesel.tag.substr(0, 6), "TNKDSL");
    EXPECT_TRUE(Near(diesel.opening, 100));
    EXPECT_TRUE(Near(diesel.closing, 100 + x.at("IEXCDSL3") - x.at("IDEFDSL3")));
    EXPECT_TRUE(Near(diesel.capacity, 400));
    EXPECT_TRUE(Near(diesel.heel, 50));
    // The crude bought in period 1 for period 2 fills its tank in period 1.
    bool filled = false;
    for (const formats::FlowsheetLinkRecord& l : contents.links)
        if (l.to.rfind("TNKANS", 0) == 0 && l.stream.rfind("ANS1", 0) == 0)
            filled = std::fabs(l.toRate - x.at("IEXCANS1") / 31) < 1e-4; // rates have four decimals
    EXPECT_TRUE(filled) << text;
}

// A specification row is a period's only when it is N or X, a quality and
// a period code: a quality whose own name ends in a period code (RO2) keeps
// its rows, and plans as the same quality under a name that does not (ROX).
// A row of a quality and a period code (NRON2) is still that period's.
TEST_F(PeriodicModel, AQualityWhoseNameEndsInAPeriodCodeKeepsItsSpecificationRows)
{
    ASSERT_TRUE(OpenPeriodic("periodic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    std::map<std::string, double> objectives;
    for (const char* quality : {"RO2", "ROX"})
    {
        SCOPED_TRACE(quality);
        const std::string spec = std::string("N") + quality;
        SetCurrentCase(2, {{"BLNPROP", "LNA", quality, 70},
                           {"BLNPROP", "LNA2", quality, 72},
                           {"BLNPROP", "RFT", quality, 98},
                           {"BLNSPEC", spec.c_str(), "GSL", 93}});
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const enginetest::SolveResult s = Solve();
        ClearCurrentCase();
        ASSERT_EQ(s.result, 1);
        objectives[quality] = s.objective;
    }
    EXPECT_TRUE(Near(objectives["RO2"], objectives["ROX"])) << objectives["RO2"] << " " << objectives["ROX"];
    EXPECT_LT(objectives["ROX"], base.objective - 1e-6 * std::fabs(base.objective));
    // The octane minimum of period 2 alone, in the same run.
    SetCurrentCase(2, {{"BLNSPEC", "NRON2", "GSL", 93}});
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult second = Solve();
    ClearCurrentCase();
    ASSERT_EQ(second.result, 1);
    EXPECT_LT(second.objective, base.objective - 1e-6 * std::fabs(base.objective));
    EXPECT_GT(second.objective, objectives["ROX"] + 1e-6 * std::fabs(base.objective));
}

namespace
{

// The host's count of the engine's requests for the model's property
// formulas, which each period's generation makes and a kept model spares.
int g_formulaCounts = 0;
decltype(QuorHostCallbackTable::HostCountPropertyFormulas) g_countFormulas = nullptr;

int CountedFormulaCount(const char* model, int* active, int* used)
{
    ++g_formulaCounts;
    return g_countFormulas(model, active, used);
}

} // namespace

using namespace countedrequests;

// The case's listings come after its recursion passes, each of which made
// the model from its own estimates; a listing shows the model as generated
// from none, which the case's first generation made. That one is kept beside
// the passes' and handed to the listings while the tables still hold: none
// of them generates the model again.
TEST_F(PeriodicModel, TheListingsAfterTheRecursionPassesGenerateNothing)
{
    ASSERT_TRUE(OpenPeriodic("periodic-pool"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    g_countFormulas = callbacks.HostCountPropertyFormulas;
    callbacks.HostCountPropertyFormulas = &CountedFormulaCount;
    g_formulaCounts = 0;
    int passes = 0;
    for (; passes < 30; ++passes)
    {
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        if (!Exists("recurse.dat"))
            break;
        ASSERT_EQ(Solve(false).result, 1);
    }
    const int byThePasses = g_formulaCounts;
    g_formulaCounts = 0;
    for (const char* kind : {"DOWN", "ACROSS", "FLOWMAP"})
        EXPECT_EQ(Report("DOWN.LST", kind).result, 0) << kind << ": " << MessageText();
    callbacks.HostCountPropertyFormulas = g_countFormulas;
    EXPECT_GT(byThePasses, 0) << "the passes after the first generate the model from their estimates";
    EXPECT_EQ(g_formulaCounts, 0) << "a listing generated the model again";
}

// The passes after the first generate the model from their own estimates,
// but while the host's revision of its answers stands since the generation
// before, each takes that generation's table list and answers instead of
// asking the host again: no request, and the same messages, next
// estimates, case states and recursion log as the requests give (the road
// the model's workbook written again between the passes takes).
TEST_F(PeriodicModel, ThePassesTakeTheAnswersOfTheGenerationBeforeWhileTheyStand)
{
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    g_hostTableRequest = callbacks.ReadModelTable;
    callbacks.ReadModelTable = &CountedTableRequest;
    g_hostTableList = callbacks.GetModelTableList;
    callbacks.GetModelTableList = &CountedTableList;
    g_countFormulas = callbacks.HostCountPropertyFormulas;
    callbacks.HostCountPropertyFormulas = &CountedFormulaCount;
    struct Restore
    {
        QuorHostCallbackTable& callbacks;
        ~Restore()
        {
            callbacks.ReadModelTable = g_hostTableRequest;
            callbacks.GetModelTableList = g_hostTableList;
            callbacks.HostCountPropertyFormulas = g_countFormulas;
        }
    } restore{callbacks};
    struct Passes
    {
        int requests = 0, generations = 0;
        std::vector<std::string> written; // each pass's messages and files
    };
    const auto passes = [&](bool workbookWritten)
    {
        Passes p;
        EXPECT_TRUE(OpenPeriodic("periodic-pool"));
        EXPECT_EQ(Generate().result, 0) << MessageText();
        EXPECT_EQ(Solve().result, 1);
        EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
        g_tableRequests = 0;
        g_formulaCounts = 0;
        RecurseToTheEnd(workbookWritten, p.written);
        p.requests = g_tableRequests;
        p.generations = g_formulaCounts;
        std::filesystem::remove_all(Folder());
        return p;
    };
    // The standing answers' road first: the other leaves a kept model of
    // the same folder behind.
    const Passes standing = passes(false);
    const Passes asked = passes(true);
    EXPECT_GT(standing.generations, 0) << "the passes after the first generate the model";
    EXPECT_EQ(standing.requests, 0) << "a pass's generation asked for its table list or tables again";
    EXPECT_GT(asked.requests, 0) << "the workbook written again: the tables are read again";
    EXPECT_EQ(standing.written, asked.written);
}

// A case's entry whose check finds a table changed generates the model,
// taking the tables the check read as read: they are answers too, so the
// case's passes under the same revision ask the host for nothing, the
// tables read before the changed one included, and write what the
// requests' road writes.
TEST_F(PeriodicModel, ACasesPassesTakeTheTablesItsEntrysCheckRead)
{
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    g_hostTableRequest = callbacks.ReadModelTable;
    callbacks.ReadModelTable = &CountedTableRequest;
    g_hostTableList = callbacks.GetModelTableList;
    callbacks.GetModelTableList = &CountedTableList;
    struct Restore
    {
        QuorHostCallbackTable& callbacks;
        ~Restore()
        {
            callbacks.ReadModelTable = g_hostTableRequest;
            callbacks.GetModelTableList = g_hostTableList;
        }
    } restore{callbacks};
    struct CasePasses
    {
        int entryRequests = 0, passRequests = 0;
        std::vector<std::string> written;
    };
    const auto casePasses = [&](bool workbookWritten)
    {
        CasePasses p;
        EXPECT_TRUE(OpenPeriodic("periodic-pool"));
        EXPECT_EQ(Generate().result, 0) << MessageText();
        EXPECT_EQ(Solve().result, 1);
        for (int pass = 0; pass < 30; ++pass)
        {
            EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
            if (!Exists("recurse.dat"))
                break;
            EXPECT_EQ(Solve(false).result, 1);
        }
        // A table the periods read after others changes: the entry's check
        // reads those before it.
        SetCurrentCase(2, {{"SELL", "GS2", "PRICE", 16}});
        g_tableRequests = 0;
        EXPECT_EQ(NextCase().result, 0) << MessageText();
        p.entryRequests = g_tableRequests;
        EXPECT_EQ(Solve().result, 1);
        EXPECT_EQ(Recurse("    ").result, 0) << MessageText();
        g_tableRequests = 0;
        RecurseToTheEnd(workbookWritten, p.written);
        p.passRequests = g_tableRequests;
        ClearCurrentCase();
        std::filesystem::remove_all(Folder());
        return p;
    };
    const CasePasses standing = casePasses(false);
    const CasePasses asked = casePasses(true);
    EXPECT_GT(standing.entryRequests, 1) << "the case's entry checks the tables before the changed one";
    EXPECT_GT(standing.written.size(), 3u) << "the case's passes after the first generate the model";
    EXPECT_EQ(standing.passRequests, 0) << "a pass asked again for a table the entry's check read";
    EXPECT_GT(asked.passRequests, 0);
    EXPECT_EQ(standing.written, asked.written);
}
