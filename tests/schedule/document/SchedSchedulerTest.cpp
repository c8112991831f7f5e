// The scheduler's computations on small documents made in the test:
// movements spread over split intervals and taken out again, levels and
// limit violations, the matrix reader on a committed matrix, and the orders
// the batch sequencing generates and accepts; the walk of a nonlinear
// problem against the matrix file it was made from; the settling-time trace
// of a static tank and the pieces of an idle batch in a rest period.
#include "tests/schedule/document/SchedTableFixture.h"

#include "appcore/NonlinearRuns.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

using schedtest::SchedTableFixture;

class SchedScheduler : public SchedTableFixture
{
};

TEST(SchedMatrixNumber, CarriesSixSignificantDigits)
{
    const std::vector<std::pair<double, const char*>> cases = {{1.234, "0.123400E+01"},
                                                               {-1.234, "-.123400E+01"},
                                                               {0.0, "0.000000E+00"},
                                                               {1e-7, "0.100000E-06"},
                                                               {1e30, "0.100000E+31"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatMatrixNumber(value), text) << value;
}

TEST_F(SchedScheduler, AMovementSplitsIntervalsAndItsRemovalMergesThemBack)
{
    CSchedDoc& doc = Doc({1, 1});
    doc.m_nLastScheduledPeriod = 1;
    CVRKMaterialObject& m = AddMaterial("WBALDSL", 5.0);
    doc.AddMaterialMovement("WBALDSL", "SELLDSL", 0.5, 1.5, 10.0);
    using T = std::tuple<double, double, double>;
    EXPECT_EQ(Member(m, "SELLDSL"), (std::vector<T>{{0, 0.5, 0}, {0.5, 1, 5}, {1, 1.5, 5}, {1.5, 2, 0}}));
    doc.ComputeScheduleLevels();
    ASSERT_EQ(m.m_arrLevels.GetSize(), 5);
    EXPECT_DOUBLE_EQ(m.m_arrLevels[4]->m_dLevel, 15.0);
    doc.RemoveMaterialMovement("WBALDSL", "SELLDSL", 0.5, 1.5, 10.0);
    EXPECT_EQ(Member(m, "SELLDSL"), (std::vector<T>{{0, 1, 0}, {1, 2, 0}}));
    // An unknown material and a movement over no time change nothing.
    doc.AddMaterialMovement("WBALXXX", "SELLXXX", 0, 1, 1);
    doc.AddMaterialMovement("WBALDSL", "SELLDSL", 1, 1, 1);
    EXPECT_EQ(Member(m, "SELLDSL"), (std::vector<T>{{0, 1, 0}, {1, 2, 0}}));
}

TEST_F(SchedScheduler, LimitViolationsKeepTheToleranceBandAndTheQuantityThreshold)
{
    // Shows the input: StaticTankToleranceQuantity
    CSchedDoc& doc = Doc({2});
    CVRKMaterialObject& m = AddMaterial("WBALDSL", 50.0);
    m.m_dMin = 10.0;
    m.m_dMax = 100.0;
    m.m_dTolerance = 0.1; // band of 9
    doc.AddMaterialMovement("WBALDSL", "PRODDSL", 0.0, 1.0, 59.0);
    doc.AddMaterialMovement("WBALDSL", "SELLDSL", 1.0, 2.0, -130.0);
    doc.ComputeScheduleLimitViolations(1);
    // 109 lies on the band's edge: no overflow, but the available quantity rises.
    EXPECT_EQ(m.m_arrMaxOverflow[1], 0.0);
    EXPECT_DOUBLE_EQ(m.m_arrAvailableOverflow[1], 9.0);
    EXPECT_DOUBLE_EQ(m.m_arrMaxUnderflow[1], 31.0); // -21 against 10
    Model().m_settings.m_StaticTankToleranceQuantity.SetValue(40.0);
    doc.ComputeScheduleLimitViolations(1);
    EXPECT_EQ(m.m_arrMaxUnderflow[1], 0.0);
    double primary = -1, secondary = -1;
    doc.EvaluatePeriod(1, primary, secondary);
    EXPECT_EQ(primary, 0.0);
}

TEST_F(SchedScheduler, TheTankToleranceSettingIsTheBandOfTheMatrixsTanks)
{
    // Shows the input: TankToleranceOn
    // Diesel rises from 50 to 115 over the first day, against a maximum of
    // 100: over it by 15 unless the band of (100 - 10) x the tolerance
    // takes the 15 in.
    for (const auto& [tankToleranceOn, overflow] : {std::pair{0.01, 15.0}, {0.25, 0.0}})
    {
        SCOPED_TRACE(tankToleranceOn);
        Model().m_settings.m_TankToleranceOn.SetValue(tankToleranceOn);
        CSchedDoc& doc = DocOfModel({2});
        doc.m_aPeriodNames.RemoveAll();
        doc.m_aPeriodNames.Add("A");
        ASSERT_TRUE(doc.ReadMpsBcdMatrixFile(testsupport::TestDataFile("scheduling/mps/blends.mps").string().c_str()));
        EXPECT_DOUBLE_EQ(doc.m_dTankTolerance, tankToleranceOn);
        CVRKMaterialObject& m = *doc.FindMaterial("WBALDSL");
        EXPECT_DOUBLE_EQ(m.m_dTolerance, tankToleranceOn);
        m.m_dMin = 10.0;
        m.m_dMax = 100.0;
        m.m_dOpen = 50.0;
        if (m.m_arrIntervals.GetSize() == 0)
        {
            auto* iv = new CVRKIntervalObject;
            iv->m_dStart = 0.0;
            iv->m_dEnd = 2.0;
            m.m_arrIntervals.Add(iv);
        }
        doc.AddMaterialMovement("WBALDSL", "PRODDSL", 0.0, 1.0, 65.0);
        doc.AddMaterialMovement("WBALDSL", "SELLDSL", 1.0, 2.0, -105.0);
        doc.ComputeScheduleLimitViolations(1);
        EXPECT_DOUBLE_EQ(m.m_arrMaxOverflow[1], overflow);
    }
}

TEST_F(SchedScheduler, TheMatrixGivesMaterialsContentsCoefficientsAndRecipes)
{
    CSchedDoc& doc = Doc({1});
    doc.m_aPeriodNames.RemoveAll();
    doc.m_aPeriodNames.Add("A");
    for (const auto& [name, value] : {std::pair{"BVBLGSL", 10.0}, {"BWBLGSL", 8.0}, {"BNAPGSL", 6.0}, {"BREFGSL", 4.0}})
    {
        auto* p = new CVRKPrimalObject(doc.m_nPeriodSlots);
        p->m_strName = name;
        p->m_arrActivity[1] = value;
        doc.m_mapPrimals[name] = p;
    }
    ASSERT_TRUE(doc.ReadMpsBcdMatrixFile(testsupport::TestDataFile("scheduling/mps/blends.mps").string().c_str()));
    std::vector<std::string> keys;
    for (auto& [key, m] : doc.m_mapMaterials)
        keys.push_back(key.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"VBALGSL", "WBALCRD", "WBALDSL", "WBALGSL"}));
    EXPECT_DOUBLE_EQ(doc.GetCompositePrimalValue("BNAPGSL", "WBALGSL", 1), -1.0);
    CObject* content = nullptr;
    ASSERT_TRUE(doc.FindMaterial("WBALDSL")->m_mapContents.Lookup("SELLDSL", content));
    EXPECT_EQ(static_cast<CVRKContentObject*>(content)->m_arrCoefficients[1], -1.0);
    EXPECT_FALSE(doc.FindMaterial("WBALDSL")->m_mapContents.Lookup("IEXCDSL", content));
    // The SETS part is not read as entries.
    ASSERT_TRUE(doc.FindMaterial("WBALGSL")->m_mapContents.Lookup("BNAPGSL", content));
    EXPECT_EQ(static_cast<CVRKContentObject*>(content)->m_arrCoefficients[1], -1.0);
    std::vector<std::string> recipes;
    for (POSITION pos = doc.m_listRecipes.GetHeadPosition(); pos;)
    {
        const CRecipeStruct* r = doc.m_listRecipes.GetNext(pos);
        char line[128];
        std::snprintf(line, sizeof line, "%d %s %s %g %g", r->m_nPeriod, r->m_strProduct.GetString(),
                      r->m_strComponent.GetString(), r->m_dVolumeFraction, r->m_dWeightFraction);
        recipes.push_back(line);
    }
    // Naphtha: 6/10 by volume, -6 x 0.72 / 8 by weight; reformate without an
    // EWBL coefficient takes 1e30. The blend stands in the blend list twice
    // (its VBAL and its WBAL entry), so its recipes come twice. The fixed
    // blend's negative entry gives none.
    EXPECT_EQ(recipes, (std::vector<std::string>{"1 GSL NAP 0.6 -0.54", "1 GSL REF 0.4 -5e+29", "1 GSL NAP 0.6 -0.54",
                                                 "1 GSL REF 0.4 -5e+29", "1 KER NAP 0.4 0.4", "1 KER REF 0.6 0.6"}));
    CSchedDoc& other = Doc({1});
    EXPECT_FALSE(other.ReadMpsBcdMatrixFile((m_folder.path() / "missing.mps").string().c_str()));
    EXPECT_NE(TakeMessages().at(0).find("Can not open file"), std::string::npos);
}

TEST(SchedSequences, DistinctOrdersAndTheSubModeRule)
{
    CSchedDoc doc(CSchedSettings{});
    const auto batch = [](int mode, int sub, double length, const char* tag = "A")
    {
        auto b = std::make_unique<CVRKBatchObject>();
        b->m_nMode = mode;
        b->m_nSubmode = sub;
        b->m_dEndTime = length;
        b->m_strSubMode = tag;
        return b;
    };
    auto a1 = batch(1, 1, 2), a2 = batch(1, 1, 2), b1 = batch(2, 1, 2), a3 = batch(1, 1, 3);
    std::vector<std::vector<CVRKBatchObject*>> out;
    doc.GenerateBatchSequences({a1.get(), a2.get(), b1.get()}, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (std::vector<CVRKBatchObject*>{a1.get(), a2.get(), b1.get()}));
    out.clear();
    doc.GenerateBatchSequences({a1.get(), a3.get(), b1.get()}, out);
    EXPECT_EQ(out.size(), 5u);
    out.clear();
    doc.GenerateBatchSequences({a1.get(), a2.get()}, out);
    EXPECT_EQ(out.size(), 1u);

    auto idle = batch(1, 0, 1, "Idle");
    EXPECT_FALSE(CSchedDoc::IsSubModeSequenceValid({a1.get(), b1.get(), a2.get()}));
    EXPECT_TRUE(CSchedDoc::IsSubModeSequenceValid({a1.get(), a2.get(), b1.get()}));
    EXPECT_TRUE(CSchedDoc::IsSubModeSequenceValid({a1.get(), idle.get(), a2.get(), b1.get()}));
}

namespace
{
// The solver's problem of a nonlinear case, made from a matrix file's ROWS
// and COLUMNS as the solve would hold it.
class ProblemOfFile : public CUnavailableNonlinearRuns
{
public:
    explicit ProblemOfFile(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::string line, section;
        std::map<std::string, int> rowIndex, columnIndex;
        while (std::getline(in, line))
        {
            if (!line.empty() && line[0] != ' ')
            {
                section = line.substr(0, line.find(' '));
                continue;
            }
            std::istringstream fields(line);
            if (section == "ROWS")
            {
                std::string type, row;
                fields >> type >> row;
                rowIndex[row] = static_cast<int>(m_problem.rows.size());
                m_problem.rows.push_back(row.c_str());
            }
            else if (section == "COLUMNS")
            {
                std::string column, row;
                double value = 0;
                fields >> column >> row >> value;
                if (!columnIndex.count(column))
                {
                    columnIndex[column] = static_cast<int>(m_problem.columns.size());
                    m_problem.columns.push_back(column.c_str());
                }
                m_problem.elements.push_back({rowIndex.at(row), columnIndex[column], value});
            }
        }
    }
    BOOL GetCaseProblem(NonlinearProblemMatrix& problem) override
    {
        problem = m_problem;
        return TRUE;
    }

private:
    NonlinearProblemMatrix m_problem;
};

// What the schedule took from a matrix: each material with its contents
// (column and coefficient of the period), and the recipes.
std::vector<std::string> MatrixOfDocument(const CSchedDoc& doc)
{
    std::vector<std::string> out;
    for (const auto& [key, m] : doc.m_mapMaterials)
    {
        std::vector<std::string> contents;
        CString name;
        CObject* object = nullptr;
        for (POSITION pos = m->m_mapContents.GetStartPosition(); pos;)
        {
            m->m_mapContents.GetNextAssoc(pos, name, object);
            const auto& c = *static_cast<CVRKContentObject*>(object);
            char text[96];
            std::snprintf(text, sizeof text, " %s=%.6g", name.GetString(),
                          c.m_arrCoefficients.GetSize() > 1 ? c.m_arrCoefficients[1] : 0.0);
            contents.push_back(text);
        }
        std::sort(contents.begin(), contents.end());
        std::string line = key.GetString();
        for (const std::string& c : contents)
            line += c;
        out.push_back(line);
    }
    for (POSITION pos = doc.m_listRecipes.GetHeadPosition(); pos;)
    {
        const CRecipeStruct* r = doc.m_listRecipes.GetNext(pos);
        char line[128];
        std::snprintf(line, sizeof line, "recipe %d %s %s %g %g", r->m_nPeriod, r->m_strProduct.GetString(),
                      r->m_strComponent.GetString(), r->m_dVolumeFraction, r->m_dWeightFraction);
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST_F(SchedScheduler, TheWalkOfTheSolversProblemGivesWhatTheMatrixFileGives)
{
    const std::filesystem::path file = testsupport::TestDataFile("scheduling/mps/declared.mps");
    const auto read = [&](bool walk)
    {
        CSchedDoc& doc = Doc({1}, 1, walk);
        doc.m_aPeriodNames.RemoveAll();
        doc.m_aPeriodNames.Add("A");
        for (const auto& [name, value] :
             {std::pair{"BVBLGSL", 10.0}, {"BWBLGSL", 8.0}, {"BNAPGSL", 6.0}, {"BREFGSL", 4.0}})
        {
            auto* p = new CVRKPrimalObject(doc.m_nPeriodSlots);
            p->m_strName = name;
            p->m_arrActivity[1] = value;
            doc.m_mapPrimals[name] = p;
        }
        if (walk)
        {
            SetNonlinearRuns(std::make_unique<ProblemOfFile>(file));
            EXPECT_TRUE(doc.ReadMpsBcdMatrix());
            SetNonlinearRuns(nullptr);
        }
        else
        {
            EXPECT_TRUE(doc.ReadMpsBcdMatrixFile(file.string().c_str()));
        }
        return MatrixOfDocument(doc);
    };
    const std::vector<std::string> fromFile = read(false);
    const std::vector<std::string> fromWalk = read(true);
    ASSERT_GE(fromFile.size(), 12u);
    EXPECT_EQ(fromWalk, fromFile);
}

// The settling-time trace of a static tank across the change of period: its
// inflow of period 1 and its draw of period 2, with the conflict times the
// model's SXP1FRAC and SXP2FRAC make of them; a tank that is not static gets
// no block.
TEST_F(SchedScheduler, TheSettlingTimeTraceTakesItsFractionsFromTheModel)
{
    // Shows the input: SXP1FRAC, SXP2FRAC
    struct Case
    {
        double p1, p2;
        const char* times;      // dIn/dOutConflictTime
        const char* quantities; // dIn/dOutConflictQuantity
    } cases[] = {
        {0.0, 1.0, "dInConflictTime  0\ndOutConflictTime 1\n", "dInConflictQuantity  0\ndOutConflictQuantity 30\n"},
        {0.25, 0.5, "dInConflictTime  0.25\ndOutConflictTime 0.5\n",
         "dInConflictQuantity  10\ndOutConflictQuantity 15\n"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p1);
        Model().m_settings.m_SXP1FRAC.SetValue(c.p1);
        Model().m_settings.m_SXP2FRAC.SetValue(c.p2);
        CSchedDoc& doc = Doc({2, 2, 1});
        doc.m_bDetailedEventLogging = true;
        CVRKMaterialObject& crude = AddMaterial("WBALCRD", 50.0);
        crude.m_bSXStatic = true;
        crude.m_dSettleTime = 0.5;
        AddMaterial("WBALDSL", 10.0).m_dSettleTime = 0.5;
        doc.AddMaterialMovement("WBALCRD", "PRODCRD", 0.0, 2.0, 40.0);
        doc.AddMaterialMovement("WBALCRD", "SELLCRD", 2.0, 4.0, -30.0);
        doc.AddMaterialMovement("WBALDSL", "SELLDSL", 2.0, 4.0, -5.0);
        doc.ComputeMaterialLevels();
        std::ifstream in(m_folder.path() / "SettlingTimeAcrossPeriods.lst");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string stars = "***********************************************\n";
        char head[64];
        std::snprintf(head, sizeof head, "SXP1FRAC  %g\nSXP2FRAC  %g\n\n", c.p1, c.p2);
        EXPECT_EQ(text, head + stars + "* Period  1                                   *\n" + stars +
                            "Material WBALCRD Settling Time 0.5\n\nIn  Rate  40\nOut Rate -30\n\nConflictTime 1\n\n" +
                            c.times + "\n" + c.quantities + "\n");
    }
}

// An idle batch of 2 days in a rest period that is scheduled is cut into
// pieces of RestPeriodIdleSplitTime days (equal pieces, each its own batch
// number); a split time of 0 leaves it whole.
TEST_F(SchedScheduler, AnIdleBatchInARestPeriodIsCutIntoPiecesOfTheRestSplitTime)
{
    // Shows the input: RestPeriodIdleSplitTime
    struct Case
    {
        double split;
        std::vector<std::pair<double, double>> pieces;
    } cases[] = {
        {0.5, {{1.0, 1.5}, {1.5, 2.0}, {2.0, 2.5}, {2.5, 3.0}}}, {1.0, {{1.0, 2.0}, {2.0, 3.0}}}, {0.0, {{1.0, 3.0}}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.split);
        Model().m_settings.m_RestPeriodIdleSplitTime.SetValue(c.split);
        CSchedDoc& doc = Doc({1, 2});
        doc.m_nLastScheduledPeriod = 2; // the rest period is scheduled
        auto* screen = new CVRKScreenObject;
        auto* unit = new CVRKUnitObject(doc.m_nPeriodSlots);
        unit->m_strTag = "SCR1";
        screen->m_lstUnits.AddTail(unit);
        doc.m_listScreens.AddTail(screen);
        auto* idle = new CVRKModeObject(doc.m_nPeriodSlots);
        idle->m_strMode = "I";
        idle->m_strTimeSlice = "SCR1CI1";
        unit->m_aModes.Add(idle);
        auto* batch = new CVRKBatchObject;
        batch->m_strUnit = "SCR1";
        batch->m_strSubMode = "Idle";
        batch->m_nBatchNumber = 1;
        batch->m_nPeriod = 2;
        batch->m_dStartTime = 1.0;
        batch->m_dEndTime = 3.0;
        unit->m_paBatches[2]->Add(batch);
        doc.SplitBatchesBySize();
        const CVRKBatchList& list = *unit->m_paBatches[2];
        std::vector<std::pair<double, double>> pieces;
        std::vector<int> numbers;
        for (int i = 0; i < list.GetSize(); ++i)
        {
            pieces.emplace_back(list[i]->m_dStartTime, list[i]->m_dEndTime);
            numbers.push_back(list[i]->m_nBatchNumber);
            EXPECT_EQ(list[i]->m_strSubMode, "Idle");
        }
        EXPECT_EQ(pieces, c.pieces);
        if (c.split > 0)
        {
            EXPECT_EQ(numbers.front(), 2) << "the pieces are numbered after the unit's highest batch";
        }
    }
}
