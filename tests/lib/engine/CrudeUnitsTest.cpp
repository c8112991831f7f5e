// Crude units and their assays through host, engine and the solve entry:
// examples/Crude (examples/Refinery with its crude unit described by the
// crude tables, its loss counted in the residue) generates the matrix of
// Refinery with those residue yields and every case ends at the same optimum; the table cache holds the crude unit's submodel and assay as
// their readers take them; faults of the crude tables are named by table,
// row and column, and no matrix is written.
#include "EngineRunFixture.h"

#include "appcore/QUOR32App.h"
#include "formats/ModifyFile.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "nonlinear/generation/NLPExport.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

using enginetest::EngineRunFixture;

namespace
{

bool Close(double a, double b, double relative)
{
    return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

struct CaseResult
{
    double objective = 0;
    std::map<std::string, double> activities;
};

class CrudeUnits : public EngineRunFixture
{
protected:
    // The matrix file without its NAME line (which holds the generation stamp).
    std::string MatrixBody() const
    {
        std::istringstream in(Read("MPSPROB.MPS"));
        std::string line, body;
        std::getline(in, line);
        while (std::getline(in, line))
            body += line + "\n";
        return body;
    }

    // Every case of the example's CASE table over the solved base problem.
    std::vector<CaseResult> RunCases(int cases)
    {
        std::vector<CaseResult> out;
        for (int number = 1; number <= cases; ++number)
        {
            SCOPED_TRACE("case " + std::to_string(number));
            EXPECT_TRUE(SolveBaseAgain());
            EXPECT_GE(MakeModelCaseCurrent(number), 0);
            EXPECT_EQ(NextCase().result, 0) << MessageText();
            const enginetest::SolveResult s = Solve(false);
            EXPECT_EQ(s.result, 1);
            out.push_back({s.objective, SolutionActivities()});
            ClearCurrentCase();
        }
        return out;
    }

    // The recursion's passes until it converges (at most 30); false when it
    // does not, else the last solve's objective.
    bool Converge(double& objective)
    {
        enginetest::SolveResult s = Solve();
        for (int pass = 0; pass < 30; ++pass)
        {
            if (s.result != 1 || Recurse("    ").result != 0)
                return false;
            if (!Exists("recurse.dat"))
            {
                objective = s.objective;
                return true;
            }
            s = Solve(false);
        }
        return false;
    }

    void Cached(const char* name, CTableFilTable& t) const
    {
        std::string error;
        EXPECT_TRUE(enginetest::ReadCachedTable(Folder().string(), name, t, error)) << name << ": " << error;
    }
};

} // namespace

TEST_F(CrudeUnits, TheCrudeExampleIsRefinerysLpAndEndsEveryCaseAtItsOptimum)
{
    // Refinery's crude unit loses 1 % of LCR and 0.5 % of HCR; the crude
    // example's assays count that in the residue. Refinery with the same
    // residue yields in its submodel is the LP the crude tables make.
    ASSERT_TRUE(OpenExampleModel("Refinery"));
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(File("Submodels.xlsx").c_str())) << book.GetErrorMessage().str();
        const int sheet = book.FindSheet("SCDU");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.SetNumber(sheet, 9, 2, -0.11));  // VBALRES, LCR
        ASSERT_TRUE(book.SetNumber(sheet, 9, 3, -0.265)); // VBALRES, HCR
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    ASSERT_TRUE(LoadCopiedModel());
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string refineryMatrix = MatrixBody();
    EXPECT_NE(refineryMatrix.find("SCDUHCR   VBALRES   -0.264999986"), std::string::npos) << refineryMatrix;
    const std::vector<CaseResult> refinery = RunCases(6);

    ASSERT_TRUE(OpenExampleModel("Crude"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    // Each crude's yields account for its whole charge: nothing to warn of.
    EXPECT_FALSE(HasMessage("ASSAYS", "", "", "sum to")) << MessageText();
    EXPECT_EQ(MatrixBody(), refineryMatrix);
    const std::vector<CaseResult> crude = RunCases(6);
    ASSERT_EQ(crude.size(), refinery.size());
    for (std::size_t k = 0; k < crude.size(); ++k)
    {
        SCOPED_TRACE("case " + std::to_string(k + 1));
        EXPECT_TRUE(Close(crude[k].objective, refinery[k].objective, 1e-9))
            << crude[k].objective << " vs " << refinery[k].objective;
        ASSERT_EQ(crude[k].activities.size(), refinery[k].activities.size());
        for (const auto& [column, value] : refinery[k].activities)
            EXPECT_TRUE(Close(crude[k].activities.at(column), value, 1e-9)) << column;
    }

    // The cache: the unit's submodel as the results collector decodes it
    // (each crude column with 1 in its own balance row), and its assay.
    CTableFilTable submodel, assay;
    Cached("SCDU", submodel);
    Cached("ZASSCDU", assay);
    ASSERT_EQ(submodel.GetColumnCount(), 2);
    for (int j = 0; j < 2; ++j)
    {
        EXPECT_EQ(submodel.m_arrRowNames[j], "VBAL" + submodel.m_arrColumnNames[j]);
        EXPECT_EQ(submodel.CellAt(j, j), 1.0f);
    }
    float v = 0;
    EXPECT_TRUE(!submodel.GetCellValue("VBALKER", "HCR", v) && v == -0.10f);
    EXPECT_TRUE(!submodel.GetCellValue("CCAPCDU", "LCR", v) && v == 1.0f);
    EXPECT_TRUE(!assay.GetCellValue("VBALKER", "HCR", v) && v == 0.10f);
    EXPECT_TRUE(!assay.GetCellValue("VBALRES", "LCR", v) && v == 0.11f);
}

// SETUP's ADSMALL: an assay number smaller in absolute value than it is read
// as 0 (the butanes of HCR and the crudes' utilities under 0.02), named by
// the count and the first; the objective follows the lighter utilities. At
// its default nothing is read as 0.
TEST_F(CrudeUnits, AssayNumbersBelowAdsmallAreReadAsZero)
{
    ASSERT_TRUE(OpenExampleModel("Crude"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_FALSE(HasMessage("", "", "", "ADSMALL")) << MessageText();
    EXPECT_NE(MatrixBody().find("SCDUHCR   VBALBUT"), std::string::npos);
    const double standard = Solve().objective;

    theApp.m_model->m_settings.m_ADSMALL.SetValue(0.02);
    ClearEngineMessages();
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_TRUE(HasMessage("ASSAYS", "UBALFUL", "LCR",
                           "6 assay numbers are smaller in absolute value than ADSMALL (0.02) and read as 0"))
        << MessageText();
    EXPECT_FALSE(HasMessage("", "ADSMALL", "", "is not used by this engine")) << MessageText();
    const std::string matrix = MatrixBody();
    for (const char* entry : {"SCDUHCR   VBALBUT", "SCDULCR   UBALFUL", "SCDUHCR   UBALPOW", "SCDULCR   UBALSTM"})
        EXPECT_NE(matrix.find(std::string(entry) + "              0\n"), std::string::npos) << entry;
    EXPECT_NE(matrix.find("SCDUHCR   UBALFUL   0.0199999996"), std::string::npos); // 0.02 itself is kept
    double objective = 0;
    ASSERT_TRUE(SolveBaseAgain(&objective));
    EXPECT_GT(objective, standard + 1);
    theApp.m_model->m_settings.m_ADSMALL.SetValue(0.0);
}

TEST_F(CrudeUnits, FaultsOfTheCrudeTablesAreNamedAndNoMatrixIsWritten)
{
    struct Fault
    {
        const char* what;
        std::vector<CaseCell> cells;
        const char* table;
        const char* row;
        const char* column;
        const char* words;
    };
    const Fault faults[] = {
        {"an older CRDCUTS with an ATM column",
         {{"CRDCUTS", "BUT", "ATM", 1}},
         "CRDCUTS",
         "",
         "ATM",
         "An unsupported older style CRDCUTS table"},
        {"a cut number outside 1 to 36", {{"CRDCUTS", "LNA", "CDU", 37}}, "CRDCUTS", "LNA", "CDU", "1 to 36"},
        {"a negative cut number (0 is no pool)", {{"CRDCUTS", "LNA", "CDU", -1}}, "CRDCUTS", "LNA", "CDU", "1 to 36"},
        {"a crude without yields", {{"ASSAYS", "UBALFUL", "XCR", 0.01}}, "ASSAYS", "", "XCR", "no yields"},
        {"a yield of a stream that is no cut",
         {{"ASSAYS", "VBALGAS", "LCR", 0.01}},
         "ASSAYS",
         "VBALGAS",
         "LCR",
         "no cut"},
        {"a vacuum tower numbered 0", {{"CRDDISTL", "VACTWR", "CDU", 0}}, "CRDDISTL", "VACTWR", "CDU", "1 to 9"},
        {"a negative yield", {{"ASSAYS", "VBALKER", "HCR", -0.1}}, "ASSAYS", "VBALKER", "HCR", "cannot be negative"},
        // 1 with the residue's 0.265 raised to 0.765.
        {"yields summing to 1.5",
         {{"ASSAYS", "VBALRES", "HCR", 0.765}},
         "ASSAYS",
         "",
         "HCR",
         "sum to 1.5, more than 1"},
        // Over the 5 % a distillation's volume may gain.
        {"yields summing to 1.06", {{"ASSAYS", "VBALRES", "HCR", 0.325}}, "ASSAYS", "", "HCR", "more than 1"},
    };
    ASSERT_TRUE(OpenExampleModel("Crude"));
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.what);
        SetCurrentCase(2, f.cells);
        ClearEngineMessages();
        EXPECT_NE(Generate().result, 0);
        EXPECT_TRUE(HasMessage(f.table, f.row, f.column, f.words)) << MessageText();
        // Only the crude table's error is said, not what follows from it.
        EXPECT_EQ(MessageText().find("nothing supplies"), std::string::npos) << MessageText();
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        ClearCurrentCase();
    }
}

// Yields a little over 1 (rounding) are a warning; a cut nothing takes and
// an assay of a crude the model lacks are named, and the model generates.
TEST_F(CrudeUnits, StreamsOfTheCrudeTablesTheModelLacksAreNamed)
{
    ASSERT_TRUE(OpenExampleModel("Crude"));
    SetCurrentCase(2, {{"ASSAYS", "VBALRES", "HCR", 0.27}, // 1.005
                       {"CRDCUTS", "XYZ", "TYPE", 1},
                       {"ASSAYS", "VBALBUT", "XCR", 1}});
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_TRUE(HasMessage("ASSAYS", "", "HCR", "sum to 1.005, not 1")) << MessageText();
    EXPECT_TRUE(HasMessage("CRDCUTS", "XYZ", "", "no stream of the model")) << MessageText();
    EXPECT_TRUE(HasMessage("ASSAYS", "", "XCR", "no stream of the model")) << MessageText();
    // The example's own cuts and crudes are all streams of it.
    EXPECT_FALSE(HasMessage("CRDCUTS", "RES", "", "no stream of the model")) << MessageText();
    EXPECT_FALSE(HasMessage("ASSAYS", "", "LCR", "no stream of the model")) << MessageText();
    ClearCurrentCase();
}

// A CRDCUTS cell its reader refuses is named once, and the table is not
// then called missing.
TEST_F(CrudeUnits, ARefusedCutsTableIsNotCalledMissing)
{
    ASSERT_TRUE(OpenExampleModel("Crude"));
    CXlsxEditor book;
    ASSERT_TRUE(book.Open(File("Crude.xlsx").c_str())) << book.GetErrorMessage().str();
    const int sheet = book.FindSheet("CRDCUTS");
    ASSERT_GE(sheet, 0);
    ASSERT_TRUE(book.SetText(sheet, 2, 2, "abc")); // LNA's TYPE
    ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    ASSERT_TRUE(LoadCopiedModel());
    EXPECT_NE(Generate().result, 0);
    EXPECT_TRUE(HasMessage("CRDCUTS", "LNA", "TYPE", "")) << MessageText();
    EXPECT_FALSE(HasMessage("CRDCUTS", "", "", "the table is missing")) << MessageText();
    EXPECT_EQ(MessageText().find("nothing supplies"), std::string::npos) << MessageText();
}

namespace
{

// tests/data/crude/crude-two as its README states it: the diesel cut's
// sulphur and gravity per unit of each crude column's charge (the feed's own
// diesel and the kerosene CD1 swings into it), and its diesel yield.
struct DieselOfColumn
{
    const char* column;
    double yield, sulphur, gravity;
};
std::vector<DieselOfColumn> CrudeTwoDiesel()
{
    struct Crude
    {
        double ker, dsl, kerSul, kerSpg, dslSul, dslSpg;
    };
    const Crude alt{0.20, 0.25, 0.05, 0.79, 0.20, 0.84}, bhv{0.12, 0.23, 0.30, 0.81, 1.50, 0.88},
        cmd{0.17, 0.25, 0.12, 0.80, 0.60, 0.86};
    auto of = [](const char* column, const std::vector<std::pair<Crude, double>>& parts, double swing)
    {
        DieselOfColumn d{column, 0, 0, 0};
        for (const auto& [c, share] : parts)
        {
            d.yield += share * (c.dsl + swing * c.ker);
            d.sulphur += share * (c.dsl * c.dslSul + swing * c.ker * c.kerSul);
            d.gravity += share * (c.dsl * c.dslSpg + swing * c.ker * c.kerSpg);
        }
        return d;
    };
    return {of("SCD1ALT", {{alt, 1}}, 0.3), of("SCD1BHV", {{bhv, 1}}, 0.3), of("SCD2BHV", {{bhv, 1}}, 0),
            of("SCD2MIX", {{alt, 0.5}, {cmd, 0.5}}, 0)};
}

std::string OracleLine(const std::string& arguments)
{
    const std::string command =
        "python3 " + testsupport::TestDataFile("engine/pooling_oracle.py").string() + " crude-two " + arguments;
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            out += line;
        if (::pclose(pipe) != 0)
            out.clear();
    }
    return out;
}

} // namespace

TEST_F(CrudeUnits, TwoUnitsWithASharedVacuumTowerASwingAndAPoolReachTheTwinsOptimum)
{
    // Shows the input: CRDPOOLS, SWING, CRDMIX
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    {
        // The diesel pool's first estimate: its crude columns weighted by
        // CRDDISTL's estimated charges (cached in BLNXXX).
        const std::map<std::string, double> estimated = {
            {"SCD1ALT", 40}, {"SCD1BHV", 30}, {"SCD2BHV", 30}, {"SCD2MIX", 40}};
        double volume = 0, sulphur = 0, gravity = 0;
        for (const DieselOfColumn& d : CrudeTwoDiesel())
        {
            const double w = estimated.at(d.column);
            volume += w * d.yield;
            sulphur += w * d.sulphur;
            gravity += w * d.gravity;
        }
        CTableFilTable blnxxx;
        Cached("BLNXXX", blnxxx);
        float v = 0;
        EXPECT_FALSE(blnxxx.GetCellValue("DSL", "SUL", v));
        EXPECT_NEAR(v, sulphur / volume, 1e-6);
        EXPECT_FALSE(blnxxx.GetCellValue("DSL", "SPG", v));
        EXPECT_NEAR(v, gravity / volume, 1e-6);
    }
    enginetest::SolveResult s = Solve();
    int passes = 0;
    for (; passes < 30; ++passes)
    {
        ASSERT_EQ(s.result, 1) << "pass " << passes;
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        if (!Exists("recurse.dat"))
            break;
        s = Solve(false);
    }
    ASSERT_LT(passes, 30) << "the recursion converges";
    // The diesel pool's qualities as its crudes bring them at the optimum.
    const std::map<std::string, double> x = SolutionActivities();
    double volume = 0, sulphur = 0, gravity = 0;
    for (const DieselOfColumn& d : CrudeTwoDiesel())
    {
        const double charge = x.count(d.column) != 0 ? x.at(d.column) : 0.0;
        volume += d.yield * charge;
        sulphur += d.sulphur * charge;
        gravity += d.gravity * charge;
    }
    ASSERT_GT(volume, 1e-6);
    std::ostringstream at;
    at.precision(12);
    at << "SUL=" << sulphur / volume << ",SPG=" << gravity / volume;
    const std::string answer = OracleLine("--at " + at.str() + " --grid 0.005 2");
    ASSERT_FALSE(answer.empty()) << "the oracle failed (python3 and glpsol are needed)";
    std::istringstream in(answer);
    std::string word, value, best, where;
    in >> word >> value >> word >> best >> word >> where;
    ASSERT_NE(value, "infeasible") << at.str();
    const double twin = std::stod(value);
    EXPECT_TRUE(Close(s.objective, twin, 1e-6)) << s.objective << " vs the twin's " << twin << " at " << at.str();
    EXPECT_LE(std::stod(best), twin + 1e-6 * std::max(1.0, std::fabs(twin)))
        << "the oracle finds " << best << " at " << where;

    // The summary lists each unit's charges and the report unit over both.
    ASSERT_EQ(Report("SUMMARY.LST", "SUMMARY").result, 0) << MessageText();
    const std::string listing = Read("SUMMARY.LST");
    const std::size_t crudeUnits = listing.find("CRUDE UNITS"), reportUnits = listing.find("REPORT UNITS");
    ASSERT_NE(crudeUnits, std::string::npos) << listing;
    ASSERT_NE(reportUnits, std::string::npos) << listing;
    auto number = [](double v)
    {
        std::ostringstream s;
        s << std::fixed << std::setprecision(3) << v;
        return s.str();
    };
    auto activity = [&](const char* column) { return x.count(column) != 0 ? x.at(column) : 0.0; };
    const double cd1 = activity("SCD1ALT") + activity("SCD1BHV");
    const double both = cd1 + activity("SCD2BHV") + activity("SCD2MIX");
    EXPECT_NE(listing.find("CD1   total " + std::string(12 - number(cd1).size(), ' ') + number(cd1), crudeUnits),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("REPORT01  Both crude units", reportUnits), std::string::npos) << listing;
    EXPECT_NE(listing.find(number(both), reportUnits), std::string::npos) << listing;
}

TEST_F(CrudeUnits, FaultsOfAllocationsPoolsAndSwingsAreNamed)
{
    struct Fault
    {
        const char* what;
        std::vector<CaseCell> cells;
        const char* table;
        const char* row;
        const char* column;
        const char* words;
    };
    const Fault faults[] = {
        {"an allocation of an unknown crude",
         {{"CRDALLOC", "ALT", "CD1", 0}, {"CRDALLOC", "XYZ", "CD1", 1}},
         "CRDALLOC",
         "XYZ",
         "CD1",
         "no assay column"},
        {"an allocation to an unknown unit",
         {{"CRDALLOC", "ALT", "CD9", 1}},
         "CRDALLOC",
         "",
         "CD9",
         "no crude unit of CRDDISTL"},
        {"a unit left without crudes",
         {{"CRDALLOC", "BHV", "CD2", 0}, {"CRDALLOC", "MIX", "CD2", 0}},
         "CRDDISTL",
         "",
         "CD2",
         "no crude with an assay column"},
        {"a pool number without a cut", {{"CRDPOOLS", "XXX", "CD1", 2}}, "CRDPOOLS", "XXX", "", "no cut of CRDCUTS"},
        {"a swing fraction above 1", {{"SWING", "KERDSL", "CD1", 1.5}}, "SWING", "KERDSL", "CD1", "from 0 to 1"},
        {"a negative swing fraction", {{"SWING", "KERDSL", "CD1", -0.1}}, "SWING", "KERDSL", "CD1", "from 0 to 1"},
        {"a mix of no crude", {{"CRDMIX", "MIX", "ZZZ", 10}}, "CRDMIX", "MIX", "ZZZ", "no crude with an assay"},
        {"a report flag of no meaning",
         {{"CRDDISTL", "REPORT01", "CD1", 4}},
         "CRDDISTL",
         "REPORT01",
         "CD1",
         "is 0 (the crude unit is not in it), 1 (its atmospheric part), 2 (its vacuum part) or 3"},
    };
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.what);
        SetCurrentCase(2, f.cells);
        ClearEngineMessages();
        std::filesystem::remove(Folder() / "MPSPROB.MPS");
        EXPECT_NE(Generate().result, 0);
        EXPECT_TRUE(HasMessage(f.table, f.row, f.column, f.words)) << MessageText();
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        ClearCurrentCase();
    }
    // The validation names them the same way.
    SetCurrentCase(2, {{"SWING", "KERDSL", "CD1", 1.5}});
    ClearEngineMessages();
    EXPECT_NE(Validate("VALID.LST").result, 0);
    EXPECT_TRUE(HasMessage("SWING", "KERDSL", "CD1", "from 0 to 1")) << MessageText();
    ClearCurrentCase();
}

TEST_F(CrudeUnits, ACaseChangesAYieldThroughTheMatrixUpdate)
{
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_EQ(Solve().result, 1);
    // More naphtha from the light crude in both units that run it (CD1 as
    // itself, CD2 through the mix).
    SetCurrentCase(2, {{"ASSAYS", "VBALNAP", "ALT", 0.27}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    std::vector<ModifyRecord> records;
    CString error;
    ASSERT_TRUE(ReadModifyFile(CString(File("MODIFY.DAT").c_str()), records, error)) << error.str();
    std::map<std::string, double> changed;
    for (ModifyRecord& r : records)
        if (r.rowName.Trim() == "VBALNAP")
            changed[r.columnName.Trim().str()] = r.value;
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_NEAR(changed["SCD1ALT"], -0.27, 1e-9);
    EXPECT_NEAR(changed["SCD2MIX"], -0.5 * (0.27 + 0.18), 1e-7);
    EXPECT_EQ(Solve(false).result, 1);
}

TEST_F(CrudeUnits, TheNonlinearExportReadsEachUnitsAssayFromTheCache)
{
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CNLPExport nexf(theApp.m_model.get());
    const std::string folder = Folder().string();
    nexf.SetTableReader(
        [&folder](const CString& name, CTableFilTable& table, BOOL)
        {
            std::string error;
            return enginetest::ReadCachedTable(folder, name.GetString(), table, error) ? TRUE : FALSE;
        });
    ASSERT_TRUE(nexf.ReadCrdDistlTables());
    // Per unit and crude: each cut's gravity and yield as the twin has them
    // (CD1's diesel with the kerosene swung into it, CD2's mix its halves').
    const std::vector<DieselOfColumn> diesel = CrudeTwoDiesel();
    struct Want
    {
        const char *unit, *crude, *item;
        double value;
    };
    const Want wants[] = {
        {"CD1", "ALT", "KER", 0.79},
        {"CD1", "ALT", "BALKER", 0.7 * 0.20},
        {"CD1", "ALT", "DSL", diesel[0].gravity / diesel[0].yield},
        {"CD1", "ALT", "BALDSL", diesel[0].yield},
        {"CD1", "BHV", "DSL", diesel[1].gravity / diesel[1].yield},
        {"CD2", "BHV", "BALDSL", 0.23},
        {"CD2", "MIX", "KER", (0.5 * 0.20 * 0.79 + 0.5 * 0.17 * 0.80) / (0.5 * 0.20 + 0.5 * 0.17)},
        {"CD2", "MIX", "DSL", diesel[3].gravity / diesel[3].yield},
        {"CD2", "MIX", "BALDSL", diesel[3].yield},
    };
    for (const Want& w : wants)
    {
        SCOPED_TRACE(std::string(w.unit) + " " + w.crude + " " + w.item);
        ASSERT_TRUE(nexf.m_CrdDistl.count(w.unit) && nexf.m_CrdDistl.at(w.unit).count(w.crude));
        const auto& items = nexf.m_CrdDistl.at(w.unit).at(w.crude);
        ASSERT_TRUE(items.count(w.item));
        EXPECT_NEAR(items.at(w.item), w.value, 1e-6);
    }
    EXPECT_EQ(nexf.m_CrdDistl.at("CD1").count("MIX"), 0u) << "CD1 does not run the mix";
}

TEST_F(CrudeUnits, APeriodicModelRunsItsCrudeTankInEachPeriod)
{
    // TK1 is 60 % ALT and 40 % BHV: per unit 0.19 naphtha, 0.168 kerosene,
    // 0.242 diesel, 0.22 gasoil, 0.18 residue, worth 74.956, costing 65.2
    // and 0.54 to run; CD1 runs 100 of it a period (ALT's 60 takes no more).
    ASSERT_TRUE(OpenModel("crude-tank", testsupport::TestDataDir() / "crude" / "crude-tank"));
    ASSERT_TRUE(UsePeriodicEdition());
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const enginetest::SolveResult s = Solve();
    ASSERT_EQ(s.result, 1);
    // The tables' single-precision shares and yields: relative 1e-6.
    EXPECT_TRUE(Close(s.objective, 2 * 100 * (74.956 - 65.2 - 0.54), 1e-6)) << s.objective;
    const std::map<std::string, double> x = SolutionActivities();
    for (const char* period : {"1", "2"})
    {
        SCOPED_TRACE(period);
        const std::string tank = std::string("SCD1TK1") + period, mix = std::string("FBLNTK1") + period;
        ASSERT_TRUE(x.count(tank) && x.count(mix)) << MatrixBody();
        EXPECT_TRUE(Close(x.at(tank), 100, 1e-6)) << x.at(tank);
        EXPECT_TRUE(Close(x.at(mix), 100, 1e-6)) << x.at(mix);
    }
}

// A periodic model's table cache and results hold its crude units as a
// standard model's do: each unit's submodel and assay, and the start
// estimates the engine derived for a pooled cut, by period.
TEST_F(CrudeUnits, APeriodicModelKeepsItsCrudeUnitsInTheCacheAndTheResults)
{
    // crude-periodic is crude-two in each of two equal periods: twice
    // crude-two's optimum, each period's diesel pool starting where
    // crude-two's starts.
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CTableFilTable standardEstimates;
    Cached("PGUESS", standardEstimates);
    double standard = 0;
    ASSERT_TRUE(Converge(standard)) << MessageText();
    ASSERT_TRUE(OpenModel("crude-periodic", testsupport::TestDataDir() / "crude" / "crude-periodic"));
    ASSERT_TRUE(UsePeriodicEdition());
    ASSERT_EQ(Generate().result, 0) << MessageText();
    for (const char* name : {"SCD1", "SCD2", "ZASSCD1", "ZASSCD2"})
    {
        CTableFilTable t;
        Cached(name, t);
        EXPECT_GT(t.GetColumnCount(), 0) << name;
    }
    CTableFilTable estimates;
    Cached("PGUESS", estimates);
    for (const char* quality : {"SUL", "SPG"})
    {
        float want = 0;
        ASSERT_FALSE(standardEstimates.GetCellValue("DSL", quality, want)) << quality;
        for (const char* row : {"DSL1", "DSL2"})
        {
            float got = 0;
            EXPECT_TRUE(!estimates.GetCellValue(row, quality, got) && got == want) << row << " " << quality;
        }
    }
    double periodic = 0;
    ASSERT_TRUE(Converge(periodic)) << MessageText();
    EXPECT_TRUE(Close(periodic, 2 * standard, 1e-6)) << periodic << " vs " << 2 * standard;

    // Without pools: the unit's submodel and assay, and its results.
    ASSERT_TRUE(OpenModel("crude-tank", testsupport::TestDataDir() / "crude" / "crude-tank"));
    ASSERT_TRUE(UsePeriodicEdition());
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CTableFilTable submodel, assay;
    Cached("SCD1", submodel);
    Cached("ZASSCD1", assay);
    float v = 0;
    EXPECT_TRUE(!submodel.GetCellValue("VBALTK1", "TK1", v) && v == 1.0f);
    EXPECT_TRUE(!assay.GetCellValue("VBALKER", "TK1", v) && std::fabs(v - 0.168f) < 1e-6f) << v;
    ASSERT_EQ(Solve().result, 1);
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    std::string error;
    ASSERT_TRUE(ExportResults(error)) << error;
    EXPECT_EQ(QueryResults("SELECT Tag, CrudeUnitFlag FROM PrUnit"), "SCD1|1\n");
    // The tank's charge and its five cuts.
    EXPECT_EQ(QueryResults("SELECT COUNT(*) FROM PrUnitOperationMaterial m JOIN PrUnit u ON u.UnitID = m.UnitID "
                           "WHERE u.Tag = 'SCD1'"),
              "6\n");
}

namespace
{

// The matrix file's coefficients by column and row.
std::map<std::pair<std::string, std::string>, double> Coefficients(const std::string& matrix)
{
    std::map<std::pair<std::string, std::string>, double> out;
    std::istringstream in(matrix);
    std::string line;
    bool columns = false;
    while (std::getline(in, line))
    {
        if (line.rfind("COLUMNS", 0) == 0)
            columns = true;
        else if (!line.empty() && line[0] != ' ')
            columns = false;
        else if (columns && line.find("MARKER") == std::string::npos)
        {
            std::istringstream fields(line);
            std::string column, row;
            double v = 0;
            if (fields >> column >> row >> v)
                out[{column, row}] = v;
        }
    }
    return out;
}

} // namespace

// tests/data/crude/shortcut as its README states it: the columns the crude
// model's streams tie into, and the first yields (sharp cuts at the ECP
// estimates) that hold the streams to the feeds in the LP.
TEST_F(CrudeUnits, AShortcutFormUnitGetsTheModelsStreamsWithSharpFirstYields)
{
    // Shows the input: ATMDISTL, VACDISTL
    ASSERT_TRUE(OpenModel("shortcut", testsupport::TestDataDir() / "crude" / "shortcut"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const auto a = Coefficients(MatrixBody());
    auto at = [&](const std::string& column, const std::string& row)
    {
        const auto it = a.find({column, row});
        return it == a.end() ? std::nan("") : it->second;
    };
    // Feeds: the crude's balance and the column's capacity.
    for (const char* feed : {"SAT1AAA", "SAT1BBB"})
    {
        SCOPED_TRACE(feed);
        EXPECT_EQ(at(feed, std::string("VBAL") + (feed + 4)), 1.0);
        EXPECT_EQ(at(feed, "CCAPAT1"), 1.0);
    }
    EXPECT_EQ(at("SVT1RES", "VBALRES"), 1.0);
    EXPECT_EQ(at("SVT1RES", "CCAPVT1"), 1.0);
    // Cut streams: into their pool, the residue (in no pool) into its own
    // balance, where the vacuum column draws it.
    EXPECT_EQ(at("SAT1KER", "VBALKER"), -1.0);
    EXPECT_EQ(at("SAT1RES", "VBALRES"), -1.0);
    EXPECT_EQ(at("SVT1VRS", "VBALVRS"), -1.0);
    // First yields: micro-cuts by mid temperature against ECPEST (150, 230,
    // 340; the vacuum column 430), the vacuum column's per unit of the
    // residue at the estimated charges (50 and 50).
    struct Yield
    {
        const char* row;
        const char* feed;
        double yield;
    };
    const Yield yields[] = {
        {"EAT1NAP", "SAT1AAA", 0.20},         {"EAT1NAP", "SAT1BBB", 0.09}, {"EAT1KER", "SAT1AAA", 0.27},
        {"EAT1KER", "SAT1BBB", 0.18},         {"EAT1DSL", "SAT1AAA", 0.29}, {"EAT1DSL", "SAT1BBB", 0.27},
        {"EAT1RES", "SAT1AAA", 0.24},         {"EAT1RES", "SAT1BBB", 0.46}, {"EVT1VGO", "SVT1RES", 0.215 / 0.35},
        {"EVT1VRS", "SVT1RES", 0.135 / 0.35},
    };
    for (const Yield& y : yields)
    {
        SCOPED_TRACE(std::string(y.row) + " " + y.feed);
        EXPECT_NEAR(at(y.feed, y.row), -y.yield, 1e-6);
        EXPECT_EQ(at("S" + std::string(y.row + 1), y.row), 1.0);
    }
    // The LP runs: every stream is its feeds' first yields.
    const enginetest::SolveResult s = Solve();
    ASSERT_EQ(s.result, 1) << MessageText();
    const std::map<std::string, double> x = SolutionActivities();
    EXPECT_GT(x.at("SAT1AAA") + x.at("SAT1BBB"), 0);
    // (Activities in the solution file's single precision.)
    EXPECT_NEAR(x.at("SAT1DSL"), 0.29 * x.at("SAT1AAA") + 0.27 * x.at("SAT1BBB"), 1e-4);
    EXPECT_NEAR(x.at("SVT1VGO"), 0.215 / 0.35 * x.at("SVT1RES"), 1e-4);
    EXPECT_LE(x.at("SVT1RES"), x.at("SAT1RES") + 1e-4);
}

TEST_F(CrudeUnits, FaultsOfTheShortcutTablesAreNamedAndNoMatrixIsWritten)
{
    struct Fault
    {
        const char* what;
        std::vector<CaseCell> cells;
        const char* table;
        const char* row;
        const char* column;
        const char* words;
    };
    const Fault faults[] = {
        {"a crude without a micro-cut assay",
         {{"ATMDISTL", "ESTCCC", "AT1", 10}},
         "ATMDISTL",
         "ESTCCC",
         "AT1",
         "no micro-cut assay"},
        {"a vacuum feed that is no atmospheric cut",
         {{"VACDISTL", "ESTRES", "VT1", -1}, {"VACDISTL", "ESTXYZ", "VT1", 5}},
         "VACDISTL",
         "ESTXYZ",
         "VT1",
         "no cut of an atmospheric column"},
        {"an unknown ATMDISTL row", {{"ATMDISTL", "CAPAAA", "AT1", 5}}, "ATMDISTL", "CAPAAA", "AT1", "ATMTWR"},
    };
    ASSERT_TRUE(OpenModel("shortcut", testsupport::TestDataDir() / "crude" / "shortcut"));
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.what);
        SetCurrentCase(2, f.cells);
        ClearEngineMessages();
        EXPECT_NE(Generate().result, 0);
        EXPECT_TRUE(HasMessage(f.table, f.row, f.column, f.words)) << MessageText();
        EXPECT_FALSE(Exists("MPSPROB.MPS"));
        ClearCurrentCase();
    }
}

namespace
{

// The table's sources switched on or off, as a planner does in the model tree.
void EnableTable(const char* name, bool enabled)
{
    CQuorModelFileTable* t = theApp.m_model->FindTableLinear(name);
    ASSERT_NE(t, nullptr) << name;
    for (int i = 0; i < t->GetSourceCount(); ++i)
        t->m_sources[i]->m_bEnabled = enabled;
}

} // namespace

// tests/data/crude/crude-cuts is crude-two with a quality override, a
// calculated quality and a new cut: each changes the crude columns' cells
// that it should, by the amounts its README states, and nothing else, in CD1
// (assays of ASSAYS) and in CD2 (ASSAYS as its own assay table, named by
// ASSAYLIB); with all three off the matrix is crude-two's.
TEST_F(CrudeUnits, QualityOverridesCalculatedQualitiesAndNewCutsChangeTheirCellsOnly)
{
    // Shows the input: CRDQUAL, CRDPCALC, NEWCUT
    ASSERT_TRUE(OpenModel("crude-two", testsupport::TestDataDir() / "crude" / "crude-two"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string crudeTwo = MatrixBody();
    ASSERT_TRUE(OpenModel("crude-cuts", testsupport::TestDataDir() / "crude" / "crude-cuts"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const auto all = Coefficients(MatrixBody());
    struct Cell
    {
        const char *column, *row;
        double with, without;
    };
    struct Table
    {
        const char* name;
        std::vector<Cell> cells;
    };
    // MIX is half ALT, half CMD; CD1 swings 30 % of its kerosene into diesel.
    const double mixKerSpg = (0.5 * 0.20 * 0.79 + 0.5 * 0.17 * 0.80) / (0.5 * 0.20 + 0.5 * 0.17);
    const Table tables[] = {
        // The diesel cut's sulphur is 0.5 from every crude, the mix too.
        {"CRDQUAL",
         {{"SCD1ALT", "RSULDSL", -(0.25 * 0.5 + 0.3 * 0.20 * 0.05), -(0.25 * 0.20 + 0.3 * 0.20 * 0.05)},
          {"SCD1BHV", "RSULDSL", -(0.23 * 0.5 + 0.3 * 0.12 * 0.30), -(0.23 * 1.50 + 0.3 * 0.12 * 0.30)},
          {"SCD2BHV", "RSULDSL", -0.23 * 0.5, -0.23 * 1.50},
          {"SCD2MIX", "RSULDSL", -0.25 * 0.5, -(0.5 * 0.25 * 0.20 + 0.5 * 0.25 * 0.60)}}},
        // The diesel cut's gravity is 1.06 times the kerosene's.
        {"CRDPCALC",
         {{"SCD1ALT", "RSPGDSL", -(0.25 * 1.06 * 0.79 + 0.3 * 0.20 * 0.79), -(0.25 * 0.84 + 0.3 * 0.20 * 0.79)},
          {"SCD1BHV", "RSPGDSL", -(0.23 * 1.06 * 0.81 + 0.3 * 0.12 * 0.81), -(0.23 * 0.88 + 0.3 * 0.12 * 0.81)},
          {"SCD2BHV", "RSPGDSL", -0.23 * 1.06 * 0.81, -0.23 * 0.88},
          {"SCD2MIX", "RSPGDSL", -0.25 * 1.06 * mixKerSpg, -(0.5 * 0.25 * 0.84 + 0.5 * 0.25 * 0.86)}}},
        // In CD2 a fifth of the naphtha goes into the kerosene; CD1 keeps its own.
        {"NEWCUT",
         {{"SCD2BHV", "VBALNAP", -0.8 * 0.10, -0.10},
          {"SCD2BHV", "VBALKER", -(0.12 + 0.2 * 0.10), -0.12},
          {"SCD2MIX", "VBALNAP", -0.8 * 0.215, -0.215},
          {"SCD2MIX", "VBALKER", -(0.185 + 0.2 * 0.215), -0.185}}},
    };
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.name);
        for (const Cell& c : t.cells)
        {
            ASSERT_TRUE(all.count({c.column, c.row})) << c.column << " " << c.row;
            EXPECT_TRUE(near(all.at({c.column, c.row}), c.with))
                << c.column << " " << c.row << ": " << all.at({c.column, c.row}) << " vs " << c.with;
        }
        EnableTable(t.name, false);
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const auto without = Coefficients(MatrixBody());
        EnableTable(t.name, true);
        for (const Cell& c : t.cells)
        {
            ASSERT_TRUE(without.count({c.column, c.row})) << c.column << " " << c.row;
            EXPECT_TRUE(near(without.at({c.column, c.row}), c.without))
                << c.column << " " << c.row << ": " << without.at({c.column, c.row}) << " vs " << c.without;
        }
        // Only the crude columns' cells the table names (and the diesel
        // pool's first estimate, in its pool column and blend) change.
        ASSERT_EQ(without.size(), all.size());
        for (const auto& [key, v] : all)
        {
            const bool named = std::any_of(t.cells.begin(), t.cells.end(),
                                           [&](const Cell& c) { return key.first == c.column && key.second == c.row; });
            if (!named && key.first.rfind("SCD", 0) == 0)
            {
                EXPECT_EQ(without.at(key), v) << key.first << " " << key.second;
            }
        }
    }
    for (const Table& t : tables)
        EnableTable(t.name, false);
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_EQ(MatrixBody(), crudeTwo);
}

// CRDTANKS: a periodic model's crude tank is its crudes in the shares the
// table gives, in every period; without the table the tank is no crude.
TEST_F(CrudeUnits, ACrudeTanksSharesMakeItsAssayInEachPeriod)
{
    // Shows the input: CRDALLOC, CRDTANKS
    ASSERT_TRUE(OpenModel("crude-tank", testsupport::TestDataDir() / "crude" / "crude-tank"));
    ASSERT_TRUE(UsePeriodicEdition());
    // ALT yields 0.25 naphtha and 0.20 kerosene, BHV 0.10 and 0.12; the
    // operating cost is 0.5 and 0.6.
    struct Shares
    {
        double alt, bhv;
    };
    for (const Shares& s : {Shares{0.6, 0.4}, Shares{0.5, 0.5}, Shares{1, 0}})
    {
        SCOPED_TRACE(s.alt);
        SetCurrentCase(2, {{"CRDTANKS", "TK1", "ALT", s.alt}, {"CRDTANKS", "TK1", "BHV", s.bhv}});
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const auto a = Coefficients(MatrixBody());
        for (const char* period : {"1", "2"})
        {
            const std::string column = std::string("SCD1TK1") + period;
            ASSERT_TRUE(a.count({column, std::string("VBALNAP") + period})) << MatrixBody();
            EXPECT_NEAR(a.at({column, std::string("VBALNAP") + period}), -(0.25 * s.alt + 0.10 * s.bhv), 1e-6);
            EXPECT_NEAR(a.at({column, std::string("VBALKER") + period}), -(0.20 * s.alt + 0.12 * s.bhv), 1e-6);
            EXPECT_NEAR(a.at({column, std::string("OBJFN00") + period}), -(0.5 * s.alt + 0.6 * s.bhv), 1e-6);
        }
        ClearCurrentCase();
    }
    EnableTable("CRDTANKS", false);
    ClearEngineMessages();
    EXPECT_NE(Generate().result, 0);
    EXPECT_TRUE(HasMessage("CRDALLOC", "TK1", "CD1", "no assay column")) << MessageText();
    EnableTable("CRDTANKS", true);
}
