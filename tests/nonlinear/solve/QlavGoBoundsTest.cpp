// The finite box of a multistart or global-optimisation solve: fallbacks for
// infinite bounds, GOBOUNDS rows and the quality limits, as model or as
// sampling bounds, on a small problem with its GOBOUNDS workbook.
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "tables/QuorIoTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <variant>

namespace
{

// Columns: FREE (-inf, inf), POS [0, inf), PINNED fixed at 4, FAR (given
// [-1e30, 1e30] in the store, past its infinity), SPAN [0, inf) named by GOBOUNDS, QONLY [0, 9],
// QBOTH [0, 9].
const char kProblem[] = "NAME      BOX\n"
                        "XTNDFMT\n"
                        "XLINEAR\n"
                        " N  OBJFN             1             FREE\n"
                        " N  OBJFN             1             POS\n"
                        " N  OBJFN             1             PINNED\n"
                        " N  OBJFN             1             FAR\n"
                        " N  OBJFN             1             SPAN\n"
                        " N  OBJFN             1             QONLY\n"
                        " N  OBJFN             1             QBOTH\n"
                        " L  CAP               1             POS\n"
                        "RHS\n"
                        "    RHS1              CAP               10\n"
                        "BOUNDS\n"
                        " FR BND1              FREE\n"
                        " FX BND1              PINNED            4\n"
                        " UP BND1              QONLY             9\n"
                        " UP BND1              QBOTH             9\n"
                        "ENDATA\n";

using Cell = std::variant<std::monostate, double, std::string>;

struct Bounds
{
    double lower, upper, sampleLower, sampleUpper;
};

class GoBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.SetModelDirectory(folder.str().c_str());
        model.m_strModelName = "BOX";
        control.CreateProblem();
        control.AttachToProblem(problem);
        std::string error;
        ASSERT_TRUE(problem->LoadNexfText(kProblem, (folder / "nexf.mps"), error)) << error;
        CQVTColumn* far = problem->GetModelData().FindColumn("FAR");
        ASSERT_NE(far, nullptr);
        far->m_dLower = -1e30;
        far->m_dUpper = 1e30;
        qlav.m_pModel = &model;
        qlav.m_pControl = &control;
        qlav.m_pProblem = problem;
        qlav.CollectModelFiles();
    }
    void TearDown() override
    {
        qlav.m_pModel = nullptr;
        qlav.m_pControl = nullptr;
        qlav.m_pProblem = nullptr;
    }

    // The model's GOBOUNDS table: a header of ROWNAMES, TEXT and `columns`.
    void Table(const std::vector<std::string>& columns,
               const std::vector<std::pair<std::string, std::vector<Cell>>>& rows)
    {
        Table("GOBOUNDS", columns, rows);
    }
    // The model's table `name`, in a workbook of that name.
    void Table(const char* name, const std::vector<std::string>& columns,
               const std::vector<std::pair<std::string, std::vector<Cell>>>& rows)
    {
        CXlsxSheetWriter sheet(name);
        sheet.AddText(0, 0, "ROWNAMES");
        sheet.AddText(0, 1, "TEXT");
        for (std::size_t c = 0; c < columns.size(); ++c)
            sheet.AddText(0, static_cast<int>(c) + 2, columns[c]);
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const int row = static_cast<int>(r) + 1;
            sheet.AddText(row, 0, rows[r].first);
            for (std::size_t c = 0; c < rows[r].second.size(); ++c)
            {
                const Cell& cell = rows[r].second[c];
                if (const double* d = std::get_if<double>(&cell))
                    sheet.AddNumber(row, static_cast<int>(c) + 2, *d);
                else if (const std::string* t = std::get_if<std::string>(&cell))
                    sheet.AddText(row, static_cast<int>(c) + 2, *t);
            }
        }
        CString error;
        const std::filesystem::path book = folder / (std::string(name) + ".xlsx");
        ASSERT_TRUE(sheet.Save(book.c_str(), error)) << error.str();
        model.m_tables.Add(new CQuorModelFileTable(name, book.c_str(), name, folder.str().c_str(), true, 8,
                                                   COleDateTime::GetCurrentTime()));
        model.SortTables();
    }

    Bounds Of(const char* name)
    {
        const CQVTColumn* c = problem->GetModelData().FindColumn(name);
        EXPECT_NE(c, nullptr) << name;
        return c == nullptr ? Bounds{} : Bounds{c->m_dLower, c->m_dUpper, c->m_dSampleLower, c->m_dSampleUpper};
    }

    testsupport::TempFolder folder{"qlav-gobounds"};
    CQuorModelFile model;
    IQLAV_Control control;
    IQVTMgr* problem = nullptr;
    CQlav qlav;
    std::ostringstream log;
};

constexpr double kInf = kQvtInfinity;

} // namespace

TEST_F(GoBounds, InfiniteBoundsGetTheFallbacksAsSamplingOrModelBounds)
{
    // Shows the input: VENK_GO_UpperBound, VENK_GO_LowerBound
    // Multistart on (the default): sampling bounds; the model bounds stay.
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0) << log.str();
    const Bounds free = Of("FREE");
    EXPECT_EQ(free.lower, -kInf);
    EXPECT_EQ(free.upper, kInf);
    EXPECT_EQ(free.sampleLower, -100000.0);
    EXPECT_EQ(free.sampleUpper, 100000.0);
    EXPECT_EQ(Of("POS").sampleLower, -kInf); // a finite bound is no fallback's
    EXPECT_EQ(Of("POS").sampleUpper, 100000.0);
    // Only exactly ±1e20 is infinite: ±1e30 (kept as such by the store) stays.
    const Bounds far = Of("FAR");
    EXPECT_EQ(far.sampleLower, -kInf);
    EXPECT_EQ(far.sampleUpper, kInf);
    EXPECT_EQ(far.upper, 1e30);
    EXPECT_TRUE(std::filesystem::exists(folder / "nexf.qvt"));

    // Bounding without a multistart: the model bounds themselves.
    model.m_settings.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(1);
    model.m_settings.m_VENK_MS_On.SetValue(0);
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0);
    EXPECT_EQ(Of("FREE").lower, -100000.0);
    EXPECT_EQ(Of("FREE").upper, 100000.0);
    EXPECT_EQ(Of("POS").upper, 100000.0);
    EXPECT_EQ(Of("PINNED").lower, 4); // fixed: never changed
    EXPECT_EQ(Of("PINNED").upper, 4);

    // The fallbacks are the model's VENK_GO_LowerBound and VENK_GO_UpperBound.
    model.m_settings.m_VENK_GO_LowerBound.SetValue(-250);
    model.m_settings.m_VENK_GO_UpperBound.SetValue(750);
    control.CreateProblem();
    control.AttachToProblem(problem);
    std::string error;
    ASSERT_TRUE(problem->LoadNexfText(kProblem, (folder / "nexf.mps"), error)) << error;
    qlav.m_pProblem = problem;
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0);
    EXPECT_EQ(Of("FREE").lower, -250.0);
    EXPECT_EQ(Of("FREE").upper, 750.0);
    EXPECT_EQ(Of("POS").lower, 0.0);
    EXPECT_EQ(Of("POS").upper, 750.0);
}

TEST_F(GoBounds, TheTableNamesLimitsAndItsDefaultRowTheFallbacks)
{
    // Shows the input: GOBOUNDS
    model.m_settings.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(1);
    model.m_settings.m_VENK_MS_On.SetValue(0);
    Table({"MIN", "MAX", "FIX", "OTHER"}, {
                                              {"DEFAULT", {-50.0, 60.0, {}, 1.0}},
                                              {"SPAN", {5.0, 7.0}},
                                              {"PINNED", {{}, {}, 8.0}},
                                              {"QBOTH", {{}, {}, 3.0}},
                                              {"NOSUCH", {1.0, 2.0}},
                                          });
    // A quality limit of a name GOBOUNDS already has is left out; one
    // with an upper and a lower limit gives both; a lower limit alone none.
    CQLAV_Vars& lists = model.m_nonlinearVars;
    auto add = [](CQlavOwningArray<CSiInputValue>& list, const char* name, double value)
    {
        auto* v = new CSiInputValue(name);
        v->m_dValue = value;
        list.Add(v);
    };
    add(lists.GoUpperBounds(), "QBOTH", 6);
    add(lists.GoLowerBounds(), "QBOTH", 2);
    add(lists.GoUpperBounds(), "QONLY", 6);
    add(lists.GoLowerBounds(), "QONLY", 1);
    add(lists.GoLowerBounds(), "POS", 1);
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0) << log.str();

    struct Want
    {
        const char* column;
        double lower, upper;
    };
    for (const Want& w : {
             Want{"FREE", -50, 60}, // the DEFAULT row's fallbacks
             Want{"POS", 0, 60},    // only a lower quality limit: no record
             Want{"SPAN", 5, 7},    // (0, inf): the fallback first, then the row's limits
             Want{"PINNED", 4, 4},  // fixed: the row is ignored
             Want{"QBOTH", 3, 3},   // GOBOUNDS wins over the quality limits
             Want{"QONLY", 1, 6},   // both quality limits
         })
    {
        const Bounds b = Of(w.column);
        EXPECT_EQ(b.lower, w.lower) << w.column;
        EXPECT_EQ(b.upper, w.upper) << w.column;
    }
}

TEST_F(GoBounds, ACellThatIsNoNumberIsNamedAndLeftOut)
{
    Table({"MIN", "MAX"}, {{"SPAN", {std::string("lots"), 7.0}}});
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0);
    EXPECT_NE(log.str().find("Table GOBOUNDS of model BOX, row SPAN, column MIN: \"lots\" is not a number"),
              std::string::npos)
        << log.str();
    EXPECT_EQ(Of("SPAN").sampleLower, -kInf);
    EXPECT_EQ(Of("SPAN").sampleUpper, 7);
}

TEST_F(GoBounds, NothingChangedWritesNoFiles)
{
    std::string error;
    ASSERT_TRUE(problem->LoadNexfText("NAME      TIGHT\nXTNDFMT\nXLINEAR\n N  OBJFN             1             X\n"
                                      "BOUNDS\n UP BND1              X                 3\nENDATA\n",
                                      (folder / "nexf.mps"), error))
        << error;
    ASSERT_EQ(qlav.ApplyGlobalOptimizationBounds(log), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "nexf.qvt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "nexf.mps"));
}

// The XBOUNDS table of the model on the same problem: its MIN, MAX and FIX
// columns set the bounds of the columns it names before each pass, and its
// EXCLUDE cells give those columns a derived-property set.
class XBounds : public GoBounds
{
};

TEST_F(XBounds, MinMaxAndFixBoundTheNamedColumnsAndExcludedOnesGetDpSets)
{
    // Shows the input: XBOUNDS
    // Without the table nothing changes.
    ASSERT_EQ(qlav.ApplyXBounds(), 0);
    EXPECT_EQ(Of("POS").lower, 0);
    EXPECT_EQ(Of("POS").upper, kInf);
    EXPECT_FALSE(qlav.ReadXBoundsSelection());

    Table("XBOUNDS", {"MIN", "MAX", "FIX", "INCLUDE", "EXCLUDE"},
          {
              {"POS", {2.0, 8.0}},
              {"SPAN", {1.0, {}, 5.0}},         // FIX comes last: both bounds 5
              {"PINNED", {0.0, 10.0}},          // a fixed column stays as it is
              {"FREE", {{}, 3.0, {}, {}, 1.0}}, // an upper bound; excluded
              {"QONLY", {{}, {}, {}, 1.0}},     // included: no set
              {"DEFAULT", {{}, {}, {}, {}, 1.0}},
              {"NOSUCH", {1.0, 2.0, {}, {}, 1.0}},
          });
    ASSERT_EQ(qlav.ApplyXBounds(), 0);
    struct Want
    {
        const char* column;
        double lower, upper;
    };
    for (const Want& w : {Want{"POS", 2, 8}, Want{"SPAN", 5, 5}, Want{"PINNED", 4, 4}, Want{"FREE", -kInf, 3},
                          Want{"QONLY", 0, 9}, Want{"QBOTH", 0, 9}})
    {
        const Bounds b = Of(w.column);
        EXPECT_EQ(b.lower, w.lower) << w.column;
        EXPECT_EQ(b.upper, w.upper) << w.column;
    }

    qlav.m_bXBoundsOn = qlav.ReadXBoundsSelection();
    EXPECT_TRUE(qlav.m_bXBoundsOn);
    EXPECT_TRUE(qlav.m_bExcludeByDefault);
    qlav.AddExcludedVariableSets();
    const std::vector<CQVTSet>& sets = problem->Sets();
    std::vector<std::string> names;
    for (const CQVTSet& set : sets)
        names.push_back(set.m_strName);
    // NOSUCH names no column: no set.
    ASSERT_EQ(names, std::vector<std::string>{"FREE_DP"});
    ASSERT_EQ(sets[0].m_Members.size(), 1u);
    EXPECT_EQ(problem->Columns()[static_cast<std::size_t>(sets[0].m_Members[0])].m_strName, "FREE");
}

TEST(GoBoundsRecordNames, PeriodsTagsAndTheBlendSpecificationDot)
{
    struct Case
    {
        const char* key;
        bool periodic, solveGlobal, visitedGlobal;
        const char* tag;
        const char* want;
    };
    for (const Case& c : {
             Case{"SPAN", false, false, false, "", "SPAN"},
             Case{"SPAN", false, true, false, "_R1", "SPAN_R1"},   // a local model's row in a global solve
             Case{"SPAN", false, true, true, "", "SPAN"},          // the global model's own row
             Case{"SCRDABC", true, false, false, "", "SCRDABCP1"}, // the first period appended
             Case{"SCRDABCD", true, false, false, "", "SCRDABCD"}, // 8 characters: as it is
             Case{"SCRDABCQ", true, true, true, "", "SCRDABCP1Q"}, // the period after the 7th character
             Case{"SCRDABCP2", true, true, true, "", "SCRDABCP2"}, // 9 characters: as it is
             Case{"ASUPURGX", false, false, false, "", "ASUPURG."},
             Case{"GVBLABCDE", false, false, false, "", "GVBLABC.E"},
             Case{"GWBLABC", true, false, false, "", "GWBLABC.1"}, // the dot lands on the period's first letter
         })
    {
        EXPECT_EQ(CQlav::GoBoundsRecordName(c.key, c.periodic, c.solveGlobal, c.visitedGlobal, "P1", c.tag), c.want)
            << c.key;
    }
}
