// The standard model: a small refinery written in the model's tables runs
// through host, engine and the solve entry and reaches the optimum glpsol
// finds for its MathProg twin (tests/data/engine/standard.mod, written
// separately from the same statement), for the base and for one change of
// each kind given as a case; the blend qualities decoded from the
// specification rows equal the qualities of the recipe; the listings show
// it; a model with faults gets each fault named and no matrix.
#include "CountedTableRequests.h"
#include "EngineRunFixture.h"

#include "formats/FixedFields.h"
#include "host/HostCallbackTable.h"
#include "formats/MpsFileIo.h"
#include "formats/ProcLimFile.h"
#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/collector/SolutionCollector.h"
#include "results/manager/DbManager.h"
#include "tests/support/TestData.h"
#include "smc/export/QuorSMCExport.h"
#include "cases/AssembledCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

using enginetest::EngineRunFixture;
using enginetest::Near;

namespace
{

struct ExpectedCase
{
    std::string name, table, row, column;
    double value = 0;
    double objective = 0;
};

// The optima glpsol found for the twin (made by make_engine_models.py), base first.
std::vector<ExpectedCase> ExpectedCases(const char* file = "standard-expected.csv")
{
    std::vector<ExpectedCase> out;
    std::ifstream in(std::string(QUOR_TEST_DATA_DIR) + "/engine/" + file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        std::istringstream row(line);
        ExpectedCase c;
        std::string value, objective;
        std::getline(row, c.name, ',');
        std::getline(row, c.table, ',');
        std::getline(row, c.row, ',');
        std::getline(row, c.column, ',');
        std::getline(row, value, ',');
        std::getline(row, objective, ',');
        c.value = value.empty() ? 0 : std::stod(value);
        c.objective = std::stod(objective);
        out.push_back(c);
    }
    return out;
}

class Solution
{
public:
    explicit Solution(const std::string& path)
    {
        CString error;
        m_ok = ReadSolutionFile(CString(path.c_str()), m_data, error);
        for (std::size_t i = 0; i < m_data.records.size(); ++i)
            (static_cast<int>(i) < m_data.RowCount() ? m_rows : m_columns)[m_data.records[i].name.str()] =
                m_data.records[i].values[0];
    }
    bool Ok() const { return m_ok; }
    double Column(const std::string& name) const { return Get(m_columns, name); }
    double Row(const std::string& name) const { return Get(m_rows, name); }

private:
    static double Get(const std::map<std::string, double>& m, const std::string& name)
    {
        const auto it = m.find(name);
        return it == m.end() ? std::nan("") : it->second;
    }
    bool m_ok = false;
    SolutionFileData m_data;
    std::map<std::string, double> m_rows, m_columns;
};

class StandardModel : public EngineRunFixture
{
protected:
    // The results export of the solved case over the engine's folder, as a
    // run makes it, with the solution collector installed.
    ::testing::AssertionResult ExportResults()
    {
        std::string error;
        if (!EngineRunFixture::ExportResults(error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    std::string Query(const std::string& sql) const { return QueryResults(sql); }
};

std::string FormatNumber(double v)
{
    std::ostringstream out;
    out << static_cast<float>(v);
    return out.str();
}

} // namespace

TEST_F(StandardModel, BaseAndEveryKindOfCaseMatchTheMathProgTwin)
{
    const std::vector<ExpectedCase> expected = ExpectedCases();
    ASSERT_EQ(expected.size(), 6u);
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;

    // Purchases, sales and unit throughputs of the twin's solution.
    const Solution sol(File("SOLUTION.FIL"));
    ASSERT_TRUE(sol.Ok());
    const std::pair<const char*, double> activities[] = {
        {"PURCANS", 75},    {"SCDUANS", 75},   {"SRFMHN", 15},  {"SELLGSL", 17.85}, {"SELLDSL", 18.75},
        {"SELLFOL", 18.75}, {"PURCPOW", 37.5}, {"BLNGSL", 5.1}, {"BRFTGSL", 12.75},
    };
    for (const auto& [name, value] : activities)
        EXPECT_TRUE(Near(sol.Column(name), value)) << name << " " << sol.Column(name);

    // Each blend quality as the collector decodes it from its specification
    // row (slack / quantity / scale + limit, slack = 0 - activity) equals the
    // quality of the recipe: octane by volume, sulphur by weight.
    const double ln = sol.Column("BLNGSL"), rft = sol.Column("BRFTGSL");
    const double ronRecipe = (70 * ln + 98 * rft) / (ln + rft);
    const double ronDecoded = -sol.Row("NRONGSL") / sol.Column("BVBLGSL") / 0.1 + 90;
    EXPECT_NEAR(ronDecoded, ronRecipe, 1e-5);
    const double wLn = 0.66 * 0.1587 * ln, wRft = 0.78 * 0.1587 * rft;
    const double sulRecipe = (0.02 * wLn + 0.001 * wRft) / (wLn + wRft);
    const double sulDecoded = -sol.Row("XSULGSL") / sol.Column("BWBLGSL") + 0.015;
    EXPECT_NEAR(sulDecoded, sulRecipe, 1e-7);

    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        const ExpectedCase& c = expected[i];
        SCOPED_TRACE(c.name);
        // Every case starts from the base problem, as the run restores it.
        ASSERT_TRUE(SolveBaseAgain());
        SetCurrentCase(static_cast<int>(i), {{c.table.c_str(), c.row.c_str(), c.column.c_str(), c.value}});
        ASSERT_EQ(NextCase().result, 0) << MessageText();
        const enginetest::SolveResult s = Solve(false);
        ASSERT_EQ(s.result, 1);
        EXPECT_TRUE(Near(s.objective, c.objective)) << s.objective << " expected " << c.objective;
        ClearCurrentCase();
    }
}

// A case that changes only cells the matrix takes as they stand (costs,
// prices, purchase bounds, capacities) is applied to the base's kept model;
// it must leave what a generation of the case leaves: the same answer and
// messages, MODIFY.DAT and table cache. Each case runs first as a
// generation (QUOR_ENGINE_CASE_PATCH=0), then as it runs by default.
TEST_F(StandardModel, ACaseOfDirectCellsLeavesWhatItsGenerationLeaves)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const struct
    {
        const char* name;
        std::vector<CaseCell> cells;
    } cases[] = {
        {"price", {{"SELL", "GSL", "PRICE", 95}}},
        {"cost and bound", {{"BUY", "ANS", "COST", 42.5}, {"BUY", "ANS", "MAX", 70}}},
        {"least purchase", {{"BUY", "ANS", "MIN", 10}}},
        {"fixed purchase over its maximum", {{"BUY", "ANS", "FIX", 50}, {"BUY", "ANS", "MAX", 70}}},
        {"capacity", {{"CAPS", "CRFM", "MAX", 12}}},
        {"capacity and price", {{"CAPS", "CRFM", "MAX", 12}, {"SELL", "GSL", "PRICE", 95}}},
        {"capacity minimum above its maximum", {{"CAPS", "CRFM", "MIN", 1e6}}},
        {"price with a specification", {{"SELL", "GSL", "PRICE", 95}, {"BLNSPEC", "NRON", "GSL", 92}}},
    };
    struct Outcome
    {
        int result = -1;
        std::string messages, modify, map, fil;
    };
    const auto runCase = [&](int number, const std::vector<CaseCell>& cells, bool generate)
    {
        if (generate)
            ::setenv("QUOR_ENGINE_CASE_PATCH", "0", 1);
        else
            ::unsetenv("QUOR_ENGINE_CASE_PATCH");
        SetCurrentCase(number, cells);
        ClearEngineMessages();
        Outcome o;
        o.result = NextCase().result;
        ::unsetenv("QUOR_ENGINE_CASE_PATCH");
        o.messages = MessageText();
        o.modify = Exists("MODIFY.DAT") ? Read("MODIFY.DAT") : "";
        o.map = Read("tables.map");
        o.fil = Read("tables.fil");
        ClearCurrentCase();
        return o;
    };
    int number = 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome generated = runCase(number, c.cells, true);
        const Outcome patched = runCase(number, c.cells, false);
        ++number;
        EXPECT_EQ(patched.result, generated.result);
        EXPECT_EQ(patched.messages, generated.messages);
        EXPECT_EQ(patched.modify, generated.modify);
        EXPECT_TRUE(patched.map == generated.map && patched.fil == generated.fil) << "the table cache differs";
    }
}

// A case's record in the per-case table cache holds the tables that differ
// from those of the matrix's own files, and all of them once those files
// are not the ones the matrix's generation wrote (written again by another
// program since).
TEST_F(StandardModel, ACaseRecordLeavesOutOnlyTablesTheMatrixFilesHold)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const auto recordTables = [&](int number)
    {
        std::set<std::string> names;
        const std::string index = Read("tables000rec.map");
        std::string_view record;
        bool damaged = false;
        CString error;
        formats::TableMapEntries entries;
        std::size_t offset = 0;
        if (formats::FindCaseRecord(index, number, record, damaged, error, "rec") &&
            formats::ParseCaseTableMap(std::string(record), offset, true, entries, error, "rec"))
            for (const auto& e : entries)
                names.insert(e->m_strName.str());
        return names;
    };
    SetCurrentCase(2, {{"SELL", "GSL", "PRICE", 95}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    ClearCurrentCase();
    const std::set<std::string> changed = recordTables(2);
    EXPECT_EQ(changed.count("SELL"), 1u);
    EXPECT_EQ(changed.count("BUY"), 0u);
    EXPECT_EQ(changed.count("BLNXXX"), 1u); // the derived tables always

    // The matrix's index written again, the same bytes in a new file.
    const std::string bytes = Read("tables000.map");
    std::filesystem::remove(File("tables000.map"));
    std::ofstream(File("tables000.map"), std::ios::binary) << bytes;
    SetCurrentCase(3, {{"SELL", "GSL", "PRICE", 96}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    ClearCurrentCase();
    const std::set<std::string> all = recordTables(3);
    EXPECT_EQ(all.count("SELL"), 1u);
    EXPECT_EQ(all.count("BUY"), 1u);
}

using namespace countedrequests;

// A listing entry checks the kept model; while the host's revision of its
// answers stands since the last check, the check asks for none of its
// tables and the listing is the same. Another current case moves the
// revision: the next check asks for the tables again.
TEST_F(StandardModel, AKeptModelIsCheckedWithoutItsTablesWhileTheHostsAnswersStand)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    g_hostTableRequest = callbacks.ReadModelTable;
    callbacks.ReadModelTable = &CountedTableRequest;
    struct Restore
    {
        QuorHostCallbackTable& callbacks;
        ~Restore() { callbacks.ReadModelTable = g_hostTableRequest; }
    } restore{callbacks};
    const auto requestsOfListing = [&]
    {
        g_tableRequests = 0;
        EXPECT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
        return g_tableRequests;
    };
    requestsOfListing();
    const std::string listing = Read("RUN.LST");
    EXPECT_EQ(requestsOfListing(), 0) << "nothing changed since the last check";
    EXPECT_EQ(Read("RUN.LST"), listing + listing) << "the listing appended the same again";
    SetCurrentCase(2, {{"SELL", "GSL", "PRICE", 95}});
    EXPECT_GT(requestsOfListing(), 0) << "another current case";
    EXPECT_EQ(requestsOfListing(), 0);
    ClearCurrentCase();
}

TEST_F(StandardModel, ListingsShowTheResultLocaleFree)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    EXPECT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
    const std::string summary = Read("RUN.LST");
    for (const char* text :
         {"Objective function value", "989.62", "PURCHASES", "ANS", "75.000", "40.0000", "SALES", "GSL", "17.850",
          "CAPACITIES", "CDU", "80.00", "RFM", "BLEND QUALITIES", "RON", "90.0000", "SUL"})
        EXPECT_NE(summary.find(text), std::string::npos) << text << "\n" << summary;
    EXPECT_EQ(summary.find("SUBMODEL"), std::string::npos);
    EXPECT_NE(summary.find("RECURSION  passes 1, items out of tolerance 0"), std::string::npos) << summary;
    // Sulphur blends by weight: 0.0058 from the recipe, where volume would give 0.0064.
    EXPECT_NE(summary.find("GSL   SUL     MAX       0.0150      0.0058"), std::string::npos) << summary;

    EXPECT_EQ(Report("FULL.LST", "FULL").result, 0);
    const std::string full = Read("FULL.LST");
    for (const char* text : {"SUBMODEL SCDU", "SUBMODEL SRFM", "BLEND GSL", "BLEND FOL (formula)", "RFT"})
        EXPECT_NE(full.find(text), std::string::npos) << text << "\n" << full;

    EXPECT_EQ(Report("nul", "BOTH").result, 0);
    EXPECT_FALSE(Exists("nul"));
}

// BLDSLACK gives each blend specification row an explicit slack column: the
// row becomes an equation, the slack's activity is the margin to the limit
// and the optimum stays the same. Off first: the second generation's matrix
// is the one solved.
TEST_F(StandardModel, BldslackGivesEachSpecificationRowItsSlackColumn)
{
    // Shows the input: BLDSLACK
    ASSERT_TRUE(OpenModel("standard"));
    // The run hands the setting BLDSLACK over in the block.
    std::int32_t& bldSlack = GetHostArea().parameters.bldSlack;
    struct Off
    {
        std::int32_t& flag;
        ~Off() { flag = 0; }
    } off{bldSlack};
    double objective[2] = {};
    for (const int on : {0, 1})
    {
        SCOPED_TRACE(on);
        bldSlack = on;
        ASSERT_EQ(Generate().result, 0) << MessageText();
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        const CMpsRow* row = matrix.m_Rows.Find(CMpsRow("XSULGSL"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_cType, on != 0 ? 'E' : 'G');
        const CMpsCol* slack = matrix.m_Cols.Find(CMpsCol("sXSULGSL"));
        ASSERT_EQ(slack != nullptr, on != 0);
        if (slack != nullptr)
        {
            ASSERT_NE(slack->FindValue("XSULGSL"), nullptr);
            EXPECT_EQ(slack->FindValue("XSULGSL")->m_dValue, -1.0);
        }
        const enginetest::SolveResult solved = Solve();
        ASSERT_EQ(solved.result, 1);
        objective[on] = solved.objective;
        if (on != 0)
        {
            // The sulphur is below its maximum: the slack takes the margin
            // and the equation's activity is 0.
            const Solution sol(File("SOLUTION.FIL"));
            ASSERT_TRUE(sol.Ok());
            EXPECT_GT(sol.Column("sXSULGSL"), 0.0);
            EXPECT_NEAR(sol.Row("XSULGSL"), 0.0, 1e-9);
        }
    }
    EXPECT_NEAR(objective[1], objective[0], 1e-6 * std::fabs(objective[0]));
}

// The full listing leaves out each section whose switch is off, and only
// that one; the summary listing keeps them all.
TEST_F(StandardModel, TheFullListingLeavesOutTheSectionsTurnedOff)
{
    // Shows the input: BlendsSectionOn, BoundsSectionOn, SDMapSectionOn, UTMapSectionOn, SubmodsSectionOn
    // Shows the input: RecurseSectionOn
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    struct Section
    {
        const char* setting;
        int flag;
        std::vector<const char*> texts;
    };
    const std::vector<Section> sections = {
        {"BlendsSectionOn", kSectionBlendsSectionOn, {"BLEND QUALITIES", "BLEND GSL", "BLEND FOL (formula)"}},
        {"BoundsSectionOn", kSectionBoundsSectionOn, {"BOUNDED VARIABLES"}},
        {"SubmodsSectionOn", kSectionSubmodsSectionOn, {"SUBMODEL SCDU", "SUBMODEL SRFM"}},
        {"RecurseSectionOn", kSectionRecurseSectionOn, {"RECURSION  passes"}},
        {"SDMapSectionOn", kSectionSDMapSectionOn, {"STREAM DISPOSITION"}},
        {"UTMapSectionOn", kSectionUTMapSectionOn, {"UTILITY DISPOSITION"}},
    };
    std::int32_t* flags = GetHostArea().parameters.sectionFlags;
    int listing = 0;
    for (const Section& off : sections)
    {
        flags[off.flag] = 0;
        const std::string name = "FULL" + std::to_string(++listing) + ".LST";
        ASSERT_EQ(Report(name.c_str(), "FULL").result, 0) << MessageText();
        const std::string full = Read(name);
        for (const Section& s : sections)
            for (const char* text : s.texts)
                EXPECT_EQ(full.find(text) == std::string::npos, &s == &off)
                    << off.setting << " off, " << text << " in the listing:\n"
                    << full;
        ASSERT_EQ(Report("SUMMARY.LST", "SUMMARY").result, 0);
        EXPECT_NE(Read("SUMMARY.LST").find(off.flag == kSectionRecurseSectionOn ? "RECURSION" : "PURCHASES"),
                  std::string::npos);
        std::filesystem::remove(File("SUMMARY.LST"));
        flags[off.flag] = 1;
    }
    // What a stream's balance takes in (the purchase) and gives out (the crude unit).
    for (const char* line : {"\n  ANS      PURCANS       75.000\n", "\n  ANS      SCDUANS      -75.000\n",
                             "\n  POW      PURCPOW       37.500\n"})
        EXPECT_NE(Read("FULL1.LST").find(line), std::string::npos) << line;
    // A column with its activity between its bounds.
    EXPECT_NE(Read("FULL1.LST").find("  PURCANS         75.000        0.00      100.00\n"), std::string::npos);
}

TEST_F(StandardModel, FaultsAreNamedByTableRowAndColumnAndNoMatrixIsWritten)
{
    ASSERT_TRUE(OpenModel("standard-errors"));
    EXPECT_EQ(Validate("VALID.LST").result, 2) << MessageText();
    const auto messages = EngineMessages();
    struct Fault
    {
        const char* table;
        const char* row;
        const char* column;
        bool error;
    };
    const Fault faults[] = {
        {"BLNMIX", "XYZ", "GSL", true},       // a component nothing supplies
        {"SCDU", "VBALANS", "LONGX", true},   // a submodel column without a vector code
        {"BOUNDS", "SCDUANS", "", true},      // a duplicate row
        {"BLNPROP", "RFT", "RON", true},      // a specification quality without a component's value
        {"SUBMODS", "SMIS", "", true},        // a submodel whose table is missing
        {"SELL", "DSL", "PRICE", true},       // text where a number belongs
        {"BLNMIX", "", "EMP", true},          // a blend without components
        {"ROWS", "QBAD", "", true},           // an unknown row type
        {"BUY", "NAP", "", false},            // a purchase nothing consumes: a warning
        {"BUY", "NAPHT", "COST", true},       // a matrix name longer than 8 characters
        {"PROCLIM", "QSEV", "", true},        // a row that names no process limit
        {"PROCLIM", "ZSEV", "PENALTY", true}, // a negative penalty
        {"BLNCAP", "BGS", "XYZW", true},      // a blender column naming no blend
    };
    for (const Fault& f : faults)
    {
        bool found = false;
        for (const auto& m : messages)
            found = found ||
                    (m.table == f.table && m.row == f.row && m.column == f.column && (m.code[0] == 'E') == f.error);
        EXPECT_TRUE(found) << f.table << " " << f.row << " " << f.column << "\n" << MessageText();
    }
    EXPECT_NE(Read("VALID.LST").find("VALIDATION SUMMARY"), std::string::npos);

    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 2);
    for (const char* file : {"MPSPROB.MPS", "tables.map", "tables.fil", "Vtworg.dat"})
        EXPECT_FALSE(Exists(file)) << file;
}

TEST_F(StandardModel, TheSolvedCaseLeavesItsFlowsheetAndTheCacheTrailerDescribesTheModel)
{
    ASSERT_TRUE(OpenModel("standard"));
    // The model's unit names head the file and go with its streams.
    theApp.m_model->m_settings.m_VOL.SetValue("KL");
    theApp.m_model->m_settings.m_WGT.SetValue("KT");
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);
    const std::string flo = Read("Result.flo");
    ASSERT_FALSE(flo.empty());
    EXPECT_EQ(flo.rfind("VERSION 6.210\n", 0), 0u);
    EXPECT_NE(flo.find("\nUNITS  KL   KT   \n"), std::string::npos) << flo;
    EXPECT_EQ(flo.find("BBLS"), std::string::npos) << flo;
    // Crude from purchases to the crude unit: 75 at both ends, in the columns the reader takes.
    const std::string link = "BUY   SCDU    ANS        75.0000        75.0000\n";
    EXPECT_NE(flo.find("LINKS\n"), std::string::npos);
    EXPECT_NE(flo.find(link), std::string::npos) << flo;
    EXPECT_NE(flo.find("SCDU   0 Crude distillation"), std::string::npos) << flo;
    EXPECT_NE(flo.find("LN  vtw         0.1047"), std::string::npos) << flo;
    EXPECT_EQ(flo.substr(flo.size() - 7), "ENDATA\n");

    // The node rows, taken as the reader takes a record of the PROWS section:
    // node tag in columns 1-4, the text from column 6. The crude unit's
    // capacity with its use and limit; the gasoline's qualities decoded from
    // their rows, sulphur by weight (0.0058 from the recipe; by volume it
    // would be 0.0064). No tanks in a standard model.
    std::map<std::string, std::vector<std::string>> sections;
    std::string section;
    std::istringstream lines(flo);
    for (std::string line; std::getline(lines, line);)
    {
        const std::string key = line.substr(0, std::min<std::size_t>(12, line.size()));
        if (key == "TANKS" || key == "PROWS" || key == "LINKS" || key == "PROPERTIES" || key == "SUBMODS" ||
            key == "STREAMS" || key == "UTILITIES" || key == "UTLINKS" || key == "ENDATA")
            section = key;
        else if (!section.empty())
            sections[section].push_back(line);
    }
    EXPECT_TRUE(sections.count("TANKS") == 0 || sections["TANKS"].empty());
    std::map<std::string, std::vector<std::string>> rowsOf;
    for (const std::string& line : sections["PROWS"])
    {
        ASSERT_GE(line.size(), 6u);
        EXPECT_LE(line.size(), 85u);
        rowsOf[line.substr(0, 4)].push_back(line.substr(5));
    }
    auto hasRow = [&](const std::string& node, const std::vector<std::string>& words)
    {
        for (const std::string& text : rowsOf[node])
        {
            bool all = true;
            for (const std::string& w : words)
                all = all && text.find(w) != std::string::npos;
            if (all)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRow("SCDU", {"Capacity CDU", "75.000", "80.000"})) << flo;
    EXPECT_TRUE(hasRow("BGSL", {"Quality RON", "90.0000"})) << flo;
    EXPECT_TRUE(hasRow("BGSL", {"Quality SUL", "0.0058", "Max", "0.0150"})) << flo;

    // The trailer of tables.map: streams with volume flag 1 and the very
    // factor of the weight rows (SPG x VTW), the units of SUBMODS, volume basis.
    std::string map;
    CString error;
    ASSERT_TRUE(formats::ReadWholeFile(CString(File("tables.map").c_str()), map, error));
    CTableMapSummary summary;
    ASSERT_NE(formats::ReadClassicTrailer(map, 500, summary, error), formats::TrailerResult::Damaged) << error.str();
    TableCacheFacts facts;
    ReadTableCacheFacts(summary, facts);
    bool sawLn = false;
    for (const TableCacheStream& s : facts.streams)
    {
        EXPECT_EQ(s.volumeFlag, 1) << s.tag.str();
        if (s.tag == "LN")
        {
            sawLn = true;
            EXPECT_NEAR(s.vtw, 0.66 * 0.1587, 1e-6);
        }
    }
    EXPECT_TRUE(sawLn);
    // The standard groups of each stream: 1 bought, 2 sold, 4 a blend's
    // product, 16 in a submodel's balance.
    const std::map<std::string, int> groups = {{"ANS", 1 | 16}, {"LN", 16},  {"HN", 16},     {"DSL", 2 | 16},
                                               {"RES", 16},     {"RFT", 16}, {"GSL", 2 | 4}, {"FOL", 2 | 4}};
    std::map<std::string, int> got;
    for (const TableCacheStream& s : facts.streams)
        got[s.tag.str()] = s.groupFlags;
    EXPECT_EQ(got, groups);
    ASSERT_EQ(facts.processUnits.size(), 2u);
    EXPECT_EQ(facts.processUnits[0].name, "SCDU");
    EXPECT_EQ(facts.volumeWeightBasis, 1);
    ASSERT_EQ(facts.utilities.size(), 1u);
    EXPECT_EQ(facts.utilities[0], "POW");
}

// The case's last pass tells the host whether a MIN or MAX bound of its
// tables holds the optimum (parameter block word 420, PrCase's
// LimitedByMinMax) and keeps those bounds for a nonlinear solve: the
// gasoline sale's MAX of 10 binds; raised to 1000 it leaves the optimum to
// the user row LCRD, which is no MIN or MAX.
TEST_F(StandardModel, ACaseHeldByASaleMaximumIsLimitedByMinMax)
{
    ASSERT_TRUE(OpenModel("standard-sale-limit"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    ExpectActivities({{"SELLGSL", 10}, {"PURCANS", 20}});
    EXPECT_EQ(GetHostArea().parameters.limitedByMinMax, 1);
    EXPECT_EQ(Read("minmax.dat"), "C U SELLGSL\n");
    ASSERT_TRUE(ExportResults());
    EXPECT_EQ(Query("SELECT LimitedByMinMax FROM PrCase"), "1\n");

    ASSERT_TRUE(SolveBaseAgain());
    SetCurrentCase(1, {{"SELL", "GSL", "MAX", 1000}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    ASSERT_EQ(Solve(false).result, 1);
    ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
    ClearCurrentCase();
    ExpectActivities({{"SELLGSL", 25}, {"PURCANS", 50}});
    EXPECT_EQ(GetHostArea().parameters.limitedByMinMax, 0);
}

TEST_F(StandardModel, TheResultsExportReadsEachCaseFromTheCache)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_FALSE(Exists("tables000rec.map"));

    // The results export as a run uses it: case 1 is served by the base
    // matrix, so in the per-case form its tables come from its record.
    CQuorModelFile reader;
    reader.m_strModelName = CString(m_model.c_str());
    reader.m_settings.m_ModelTables.SetValue(500);
    CAssembledCaseArray cases;
    cases.Add(new CAssembledCase(1, reader.m_strModelName));
    CResultsContext results;
    results.m_strBaseDirectory = CString(m_home.string().c_str());
    results.m_pMainModel = &reader;
    results.m_pAssembledCases = &cases;
    auto price = [&](int caseNumber, bool caseForm)
    {
        reader.m_settings.m_UseVenkMGOn.SetValue(caseForm ? 1 : 0);
        results.m_nCase = caseNumber;
        CTableFilTable sell;
        float value = 0;
        if (!results.RunFolder().ReadTableMap(&reader, TRUE, FALSE) ||
            !results.RunFolder().ReadFilTable("SELL", &reader, sell, FALSE) || sell.GetCellValue("GSL", "PRICE", value))
            ADD_FAILURE() << "case " << caseNumber << ": " << results.GetLastError().str();
        return value;
    };
    const float base = price(0, true);
    EXPECT_GT(base, 0.0f);
    EXPECT_EQ(price(0, false), base);

    SetCurrentCase(1, {{"SELL", "GSL", "PRICE", 95}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    ClearCurrentCase();
    EXPECT_EQ(price(1, true), 95.0f);
    EXPECT_EQ(price(0, true), base);
    EXPECT_EQ(price(1, false), 95.0f); // the classic form describes the last case
    CTableFilTable blnxxx;
    EXPECT_TRUE(results.RunFolder().ReadFilTable("BLNXXX", &reader, blnxxx, FALSE));

    // The submodel calculator's export reads the per-case files of the model
    // folder: the base matrix's tables, with the component qualities.
    std::vector<CString> progress;
    CQuorSMCExport smc(CString(Folder().string().c_str()), [&](const CString& s) { progress.push_back(s); });
    CTableFilTable smcSell, smcQualities;
    float smcPrice = 0;
    EXPECT_TRUE(smc.ReadTable("SELL", smcSell)) << smc.GetLastError().str();
    EXPECT_FALSE(smcSell.GetCellValue("GSL", "PRICE", smcPrice));
    EXPECT_EQ(smcPrice, base);
    EXPECT_TRUE(smc.ReadTable("BLNXXX", smcQualities)) << smc.GetLastError().str();

    // A new matrix: the records of the old one are gone.
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_FALSE(Exists("tables000rec.map"));
    EXPECT_FALSE(Exists("tables000rec.fil"));
}

// Process limits: the reformer's severity index (1.2 per unit of feed, 6 to
// 16.8), the sulphur into the crude unit (0.9 per unit of crude, at most
// 58.5) and the residue make (0.2 per unit of crude, reported only). The
// matrix holds each limit's column and rows, reaches the twin's optimum for
// the base and for a changed limit, and each limit's value reads back as
// the results collector decodes it: maximum - upper row / limit column, or
// minus the upper row of a reported-only limit.
TEST_F(StandardModel, ProcessLimitsHoldAndReadBackAsTheCollectorDecodesThem)
{
    const std::vector<ExpectedCase> expected = ExpectedCases("limits-expected.csv");
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_TRUE(OpenModel("standard-limits"));
    ASSERT_EQ(Generate().result, 0) << MessageText();

    // The limit columns fixed at 1 carry the limits in their rows.
    const std::string mps = Read("MPSPROB.MPS");
    for (const char* text : {" G  GLIMSEV", " L  LLIMSEV", " G  GSULCDU", " N  GLIMRES", "    ZLIMSEV   GLIMSEV",
                             "    ZSULCDU   GSULCDU", "    SRFMHN    GLIMSEV", " FX BND1      ZLIMSEV"})
        EXPECT_NE(mps.find(text), std::string::npos) << text;
    EXPECT_EQ(mps.find("LSULCDU"), std::string::npos);

    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    {
        const Solution sol(File("SOLUTION.FIL"));
        ASSERT_TRUE(sol.Ok());
        const double crude = sol.Column("SCDUANS"), reformer = sol.Column("SRFMHN");
        EXPECT_NEAR(crude, 65, 1e-6);
        EXPECT_NEAR(58.5 - sol.Row("GSULCDU") / sol.Column("ZSULCDU"), 0.9 * crude, 1e-6);
        EXPECT_NEAR(16.8 - sol.Row("GLIMSEV") / sol.Column("ZLIMSEV"), 1.2 * reformer, 1e-6);
        EXPECT_NEAR(6 - sol.Row("LLIMSEV") / sol.Column("ZLIMSEV"), 1.2 * reformer, 1e-6);
        EXPECT_NEAR(-sol.Row("GLIMRES") / sol.Column("ZLIMRES"), 0.2 * crude, 1e-6);
    }

    // The listing shows each limit's value against its limits.
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
    const std::string summary = Read("RUN.LST");
    for (const char* text : {"PROCESS LIMITS", "ZSULCDU      58.5000", "ZSEV         15.6000        6.00       16.80",
                             "ZRES         13.0000"})
        EXPECT_NE(summary.find(text), std::string::npos) << text << "\n" << summary;

    // The cache's zproclim: a row per limit as the collector names it, with
    // the limits applied; the reported-only one without limits.
    CQuorModelFile reader;
    reader.m_strModelName = CString(m_model.c_str());
    reader.m_settings.m_ModelTables.SetValue(500);
    CResultsContext results;
    results.m_strBaseDirectory = CString(m_home.string().c_str());
    results.m_pMainModel = &reader;
    auto limits = [&](const char* row, const char* column)
    {
        CTableFilTable t;
        float value = -1;
        results.RunFolder().ClearTableMap(&reader);
        if (!results.RunFolder().ReadTableMap(&reader, TRUE, FALSE) ||
            !results.RunFolder().ReadFilTable("zproclim", &reader, t, FALSE))
            ADD_FAILURE() << results.GetLastError().str();
        else if (t.GetCellValue(row, column, value))
            value = 1e30f;
        return value;
    };
    EXPECT_EQ(limits("ZSEV", "MIN"), 6.0f);
    EXPECT_EQ(limits("ZSEV", "MAX"), 16.8f);
    EXPECT_EQ(limits("ZSULCDU", "MAX"), 58.5f);
    EXPECT_EQ(limits("ZSULCDU", "MIN"), 1e30f);
    EXPECT_EQ(limits("ZRES", "MAX"), 1e30f);
    // proclim.dat as the collector reads it: the bounds by the limit's code.
    auto bounds = [&]
    {
        std::vector<CProcLimEntry> entries;
        CString error;
        EXPECT_TRUE(ReadProcLimFile(CString(File("proclim.dat").c_str()), entries, error)) << error.str();
        std::string text;
        for (const CProcLimEntry& e : entries)
            text += (e.IsMaximum() ? "max " : "min ") + e.CapacityName() + " " + FormatNumber(e.value) + "\n";
        return text;
    };
    EXPECT_EQ(bounds(), "min SEV 6\nmax SEV 16.8\nmax CDU 58.5\n");

    // A changed maximum is one coefficient; a minimum the base lacks needs a row.
    std::filesystem::remove(File("MODIFY.DAT"));
    ASSERT_EQ(Solve(true).result, 1);
    const ExpectedCase& c = expected[1];
    SetCurrentCase(1, {{c.table.c_str(), c.row.c_str(), c.column.c_str(), c.value}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    EXPECT_EQ(limits("ZSULCDU", "MAX"), 54.0f);
    EXPECT_EQ(bounds(), "min SEV 6\nmax SEV 16.8\nmax CDU 54\n");
    const enginetest::SolveResult changed = Solve(false);
    ASSERT_EQ(changed.result, 1);
    EXPECT_TRUE(Near(changed.objective, c.objective)) << changed.objective << " expected " << c.objective;
    ClearCurrentCase();

    ClearEngineMessages();
    SetCurrentCase(2, {{"PROCLIM", "ZSULCDU", "MIN", 10}});
    EXPECT_EQ(NextCase().result, 1);
    bool named = false;
    for (const auto& m : EngineMessages())
        named = named || (m.table == "PROCLIM" && m.row == "ZSULCDU");
    EXPECT_TRUE(named) << MessageText();
    ClearCurrentCase();
}

// The results export over the engine's folder: the collector finds each
// process limit in zproclim, its unit in the submodel's Z row, and decodes
// its value from the limit column and rows of the solution (the export read
// back with python3's sqlite3).
TEST_F(StandardModel, TheResultsExportReportsTheProcessLimitsWithTheirUnits)
{
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    ASSERT_TRUE(OpenModel("standard-limits"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    ASSERT_EQ(Recurse("    ").result, 0);

    ASSERT_TRUE(ExportResults());
    // Crude 65, reformer feed 13: sulphur 58.5 at its maximum, severity 15.6
    // between 6 and 16.8, residue 13 reported without limits.
    EXPECT_EQ(Query("SELECT p.Tag, round(l.Activity, 4), round(l.MinValue, 4), round(l.MaxValue, 4) FROM "
                    "PrProcessCapacityLimit l "
                    "JOIN PrProcessCapacity p ON p.ProcessCapacityID = l.ProcessCapacityID ORDER BY p.Tag"),
              "CDU|58.5|None|58.5\nRES|13.0|None|None\nSEV|15.6|6.0|16.8\n");
    // Each limit belongs to the unit whose Z row adds to it.
    EXPECT_EQ(Query("SELECT u.Tag, p.Tag FROM PrUnitProcessLimit o JOIN PrUnit u ON u.UnitID = o.UnitID "
                    "JOIN PrProcessCapacity p ON p.ProcessCapacityID = o.ProcessCapacityID ORDER BY u.Tag, p.Tag"),
              "SCDU|CDU\nSCDU|RES\nSRFM|SEV\n");
}

// Blender and pump capacities: a gasoline blender (at most 15, cost 0.5 a
// unit) and the reformate pump into the blends (at most 11). The optimum of
// the base, of a changed maximum and of a changed cost equals the twin's;
// the results export reports both limits and the blender's cost.
TEST_F(StandardModel, BlenderAndPumpCapacitiesMatchTheTwinAndReadBackInTheResults)
{
    const std::vector<ExpectedCase> expected = ExpectedCases("blender-expected.csv");
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(OpenModel("standard-blender"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string mps = Read("MPSPROB.MPS");
    for (const char* text :
         {" L  BCAPBGS", " L  BCAPRFT", "    BVBLGSL   BCAPBGS", "    BRFTGSL   BCAPRFT", "    BVBLGSL   OBJFN"})
        EXPECT_NE(mps.find(text), std::string::npos) << text;

    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_TRUE(ExportResults());
    // Gasoline fills the blender; the pump carries what reformate goes into it.
    const Solution sol(File("SOLUTION.FIL"));
    EXPECT_TRUE(Near(sol.Column("BVBLGSL"), 15));
    auto number = [&](const std::string& sql)
    {
        const std::string text = Query(sql);
        return text.empty() ? std::nan("") : std::stod(text);
    };
    EXPECT_NEAR(number("SELECT Activity FROM PrBlenderCapacityLimit"), 15, 1e-4);
    EXPECT_NEAR(number("SELECT MaxValue FROM PrBlenderCapacityLimit"), 15, 1e-4);
    EXPECT_NEAR(number("SELECT Activity FROM PrPumpCapacityLimit"), sol.Column("BRFTGSL"), 1e-4);
    EXPECT_NEAR(number("SELECT MaxValue FROM PrPumpCapacityLimit"), 11, 1e-4);
    EXPECT_NEAR(number("SELECT Activity FROM PrPenalty WHERE PenaltyTypeID = 12"), 0.5 * 15, 1e-4);

    for (std::size_t i = 1; i < expected.size(); ++i)
    {
        const ExpectedCase& c = expected[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SolveBaseAgain());
        SetCurrentCase(static_cast<int>(i), {{c.table.c_str(), c.row.c_str(), c.column.c_str(), c.value}});
        ASSERT_EQ(NextCase().result, 0) << MessageText();
        const enginetest::SolveResult s = Solve(false);
        ASSERT_EQ(s.result, 1);
        EXPECT_TRUE(Near(s.objective, c.objective)) << s.objective << " expected " << c.objective;
        ClearCurrentCase();
    }
}

// Process limits broken at a penalty: the severity index at most 12 at 3 a
// unit beyond, the sulphur into the crude unit at least 80 at 2 a unit
// short. u + code (+1) sits in the upper row, d + code (-1) in the lower row,
// each costed through the penalty row. The optimum equals the twin's for the
// base and for a raised penalty; the listing and the results export report
// the units' own values (18 and 67.5) and a penalty per limit of
// weight x (U + D).
TEST_F(StandardModel, PenalisedProcessLimitsMatchTheTwinAndReportTheirPenalties)
{
    // Shows the input: PenaltySectionOn
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    const std::vector<ExpectedCase> expected = ExpectedCases("limits-penalty-expected.csv");
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_TRUE(OpenModel("standard-limits-penalty"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    {
        CMpsFile matrix;
        CString error;
        ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), matrix, error)) << error.GetString();
        const struct
        {
            const char *column, *row;
            double inRow, cost;
        } columns[] = {{"uLIMSEV", "GLIMSEV", 1, 3}, {"dLIMSEV", "LLIMSEV", -1, 3}, {"dSULCDU", "LSULCDU", -1, 2}};
        for (const auto& e : columns)
        {
            const CMpsCol* col = matrix.m_Cols.Find(CMpsCol(e.column));
            ASSERT_NE(col, nullptr) << e.column;
            ASSERT_NE(col->FindValue(e.row), nullptr) << e.column;
            EXPECT_DOUBLE_EQ(col->FindValue(e.row)->m_dValue, e.inRow) << e.column;
            ASSERT_NE(col->FindValue("Epenrow"), nullptr) << e.column;
            EXPECT_DOUBLE_EQ(col->FindValue("Epenrow")->m_dValue, -e.cost) << e.column;
        }
        // The sulphur limit has no maximum to break.
        EXPECT_EQ(matrix.m_Cols.Find(CMpsCol("uSULCDU")), nullptr);
    }

    const enginetest::SolveResult base = Solve();
    ASSERT_EQ(base.result, 1);
    EXPECT_TRUE(Near(base.objective, expected[0].objective)) << base.objective;
    {
        const Solution sol(File("SOLUTION.FIL"));
        ASSERT_TRUE(sol.Ok());
        EXPECT_NEAR(sol.Column("uLIMSEV"), 6, 1e-4);
        EXPECT_NEAR(sol.Column("dLIMSEV"), 0, 1e-4);
        EXPECT_NEAR(sol.Column("dSULCDU"), 12.5, 1e-4);
        EXPECT_NEAR(sol.Column("Epencol"), 3 * 6 + 2 * 12.5, 1e-4);
    }
    ASSERT_EQ(Recurse("    ").result, 0);
    ASSERT_EQ(Report("RUN.LST", "SUMMARY").result, 0) << MessageText();
    const std::string summary = Read("RUN.LST");
    for (const char* text : {"ZSEV         18.0000        6.00       12.00", "ZSULCDU      67.5000       80.00"})
        EXPECT_NE(summary.find(text), std::string::npos) << text << "\n" << summary;

    // The full listing's penalties: each broken limit's column, its cost a
    // unit and what it pays, then the total; none with PenaltySectionOn off.
    std::int32_t& penaltySection = GetHostArea().parameters.sectionFlags[kSectionPenaltySectionOn];
    for (const int on : {1, 0})
    {
        SCOPED_TRACE(on);
        penaltySection = on;
        const std::string name = "FULL" + std::to_string(on) + ".LST";
        ASSERT_EQ(Report(name.c_str(), "FULL").result, 0) << MessageText();
        const std::string full = Read(name);
        const std::size_t section = full.find("\nPENALTIES\n");
        ASSERT_EQ(section != std::string::npos, on != 0) << full;
        if (section == std::string::npos)
            continue;
        const auto line = [&](const std::string& start)
        {
            const std::size_t at = full.find("\n  " + start, section);
            return at == std::string::npos ? std::string() : full.substr(at + 1, full.find('\n', at + 1) - at - 1);
        };
        EXPECT_EQ(line("uLIMSEV"), "  uLIMSEV          6.000      3.0000       18.00");
        EXPECT_EQ(line("dSULCDU"), "  dSULCDU         12.500      2.0000       25.00");
        EXPECT_EQ(line("dLIMSEV"), ""); // no activity, no penalty
        EXPECT_EQ(line("TOTAL"), "  TOTAL                                    43.00");
    }

    ASSERT_TRUE(ExportResults());
    EXPECT_EQ(Query("SELECT p.Tag, round(l.Activity, 4), round(l.MinValue, 4), round(l.MaxValue, 4) FROM "
                    "PrProcessCapacityLimit l "
                    "JOIN PrProcessCapacity p ON p.ProcessCapacityID = l.ProcessCapacityID ORDER BY p.Tag"),
              "CDU|67.5|80.0|None\nRES|15.0|None|None\nSEV|18.0|6.0|12.0\n");
    EXPECT_EQ(Query("SELECT Tag1, Tag2, round(Activity, 4) FROM PrPenalty WHERE PenaltyTypeID = 13 ORDER BY Tag1"),
              "SEV|None|18.0\nSUL|CDU|25.0\n");

    // A raised penalty is one coefficient in the penalty row.
    std::filesystem::remove(File("MODIFY.DAT"));
    ASSERT_EQ(Solve(true).result, 1);
    const ExpectedCase& c = expected[1];
    SetCurrentCase(1, {{c.table.c_str(), c.row.c_str(), c.column.c_str(), c.value}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    const enginetest::SolveResult changed = Solve(false);
    ASSERT_EQ(changed.result, 1);
    EXPECT_TRUE(Near(changed.objective, c.objective)) << changed.objective << " expected " << c.objective;
    ClearCurrentCase();
}

// A submodel's N and X rows and its DR and DU rows are kinds of row this
// engine does not build: each is refused by table and row as such, and a
// row of no kind at all as unknown.
TEST_F(StandardModel, SubmodelRowsOfKindsTheEngineDoesNotGenerateAreNamed)
{
    ASSERT_TRUE(OpenModel("standard"));
    const struct
    {
        const char* row;
        const char* words;
    } rows[] = {
        {"NRONRFT", "this engine does not generate the row's kind: a submodel's N and X rows are refused"},
        {"XSULRFT", "this engine does not generate the row's kind: a submodel's N and X rows are refused"},
        {"DRRONRF", "this engine does not generate the row's kind: a submodel's DR and DU rows are refused"},
        {"DUSULRF", "this engine does not generate the row's kind: a submodel's DR and DU rows are refused"},
        {"KSOMERW", "unknown kind of submodel row"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.row);
        ClearEngineMessages();
        SetCurrentCase(2, {{"SRFM", r.row, "HNA", 1}});
        EXPECT_EQ(Generate().result, 2);
        ClearCurrentCase();
        EXPECT_TRUE(HasMessage("SRFM", r.row, "", r.words)) << MessageText();
    }
}
