// PGUESS starting guesses: applied to variables at their bounds, and the
// solved pool qualities written back in the PGUESS layout (read back with
// the project's worksheet reader).
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "formats/TableMapSummary.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/builders/Pguess.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

constexpr float kMissing = CTableFilTable::kMissing;

void MakePguess(CTableFilTable& t, std::vector<const char*> rows, std::vector<const char*> columns,
                std::vector<float> values)
{
    t.Reset("PGUESS");
    for (const char* r : rows)
        t.m_arrRowNames.Add(r);
    for (const char* c : columns)
        t.m_arrColumnNames.Add(c);
    for (float v : values)
        t.m_arrValues.Add(v);
}

} // namespace

TEST(Pguess, NamesSplitByLengthAndForm)
{
    CString pool, quality, period;
    SplitPguessName("xABCSPG", false, pool, quality, period);
    EXPECT_EQ(pool, "ABC");
    EXPECT_EQ(quality, "SPG");
    SplitPguessName("xABCDEFSUL", true, pool, quality, period);
    EXPECT_EQ(pool, "ABCDEF");
    EXPECT_EQ(quality, "SUL");
    SplitPguessName("xABCSPG2", false, pool, quality, period);
    EXPECT_EQ(period, "2");
}

TEST(Pguess, InitialValuesOnlyForVariablesAtABound)
{
    CQuorModelFile model;
    CTableFilTable pguess;
    // Rows SPG, SPG2 (periodic override), SUL; columns ABC, DEF.
    MakePguess(pguess, {"SPG", "SPG2", "SUL"}, {"ABC", "DEF"}, {5, 999, 7, kMissing, 10, 2});
    CStringList names;
    for (const char* n : {"xABCSPG", "xDEFSPG", "xABCSUL", "xDEFSUL", "xABCSPG2"})
        names.AddTail(n);
    // Index 0 never counts; bounds [0, 10] except xDEFSUL [2, 2].
    std::vector<CPguessNameIndex> index = {{"xABCSPG", 1}, {"xABCSPG2", 6}, {"xABCSUL", 3},
                                           {"xDEFSPG", 2}, {"xDEFSUL", 4},  {"xGHISPG", 5}};
    const double lower[] = {0, 0, 0, 0, 2, 0, 0};
    const double upper[] = {10, 10, 10, 10, 2, 10, 10};
    struct Case
    {
        const char* name;
        double value, expected;
    } cases[] = {
        {"xABCSPG  ", 0, 5}, // at the lower bound: takes 5
        {"xABCSPG", 3, 3},   // inside the bounds: unchanged
        {"xDEFSPG", 0, 0},   // cell 999: unchanged
        {"xABCSUL", 10, 10}, // guess 10 is not strictly inside
        {"xDEFSUL", 2, 2},   // bounds closer than 1e-6
        {"xGHISPG", 0, 0},   // not in the PGUESS list
    };
    for (const Case& c : cases)
    {
        std::vector<CPguessVariable> vars = {{c.name, c.value}};
        ASSERT_TRUE(ApplyPguessInitialValues(vars, pguess, model, names, index, lower, upper, FALSE));
        EXPECT_EQ(vars[0].m_dValue, c.expected) << c.name;
    }
    // A periodic model takes the quality + period row; without it, the quality row.
    model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    std::vector<CPguessVariable> vars = {{"xABCSPG2", 0}};
    ApplyPguessInitialValues(vars, pguess, model, names, index, lower, upper, FALSE);
    EXPECT_EQ(vars[0].m_dValue, 7);
    MakePguess(pguess, {"SPG"}, {"ABC"}, {5});
    vars = {{"xABCSPG2", 0}};
    ApplyPguessInitialValues(vars, pguess, model, names, index, lower, upper, FALSE);
    EXPECT_EQ(vars[0].m_dValue, 5);
}

TEST(Pguess, WorkbookLayoutAndSplitting)
{
    testsupport::TempFolder home{"pguess"};
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    std::filesystem::create_directories(home.path() / "FIXLP");
    CQuorModelFile model;
    model.m_strModelName = "FIXLP";
    model.SetModelDirectory(CString(home.File("FIXLP").c_str()));
    CResultsContext e;
    e.m_strBaseDirectory = CString(home.str().c_str());
    e.m_pMainModel = &model;
    // The cached table knows pools P00 and DEF; ABC is new and goes after them.
    CTableFilTable cached;
    MakePguess(cached, {"SPG"}, {"P00", "DEF"}, {1, 2});
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(formats::WriteClassicTableCache(CString(home.File("FIXLP/tables.map").c_str()),
                                                CString(home.File("FIXLP/tables.fil").c_str()), {&cached},
                                                model.m_settings.m_ModelTables.GetValue(), 0, summary, error));
    CStringList names;
    for (const char* n : {"xDEFSPG", "xABCSPG", "xABCSUL"})
        names.AddTail(n);
    std::vector<CPguessVariable> solution = {
        {"xDEFSPG", 0.85}, {"xABCSPG", -0.0004}, {"xABCSUL", 12.5}, {"xZZZSPG", 3}};
    const CString path(home.File("FIXLP/PGUESS.xls").c_str());
    ASSERT_TRUE(ExportPguessWorkbook(path, 100, "FIXLP", solution, model, names, e));
    auto file = OpenWksFile(path, "");
    ASSERT_TRUE(file);
    auto text = [&](int r, int c)
    {
        CString t;
        file->WksGetCellString(r, c, t);
        return t;
    };
    auto number = [&](int r, int c)
    {
        double v = 0;
        file->WksGetCellNumber(r, c, v);
        return v;
    };
    // Rows 5 and 6 hold SPG and SUL; row 4 the pools P00, DEF (cached) and ABC (new).
    EXPECT_EQ(text(4, 0), "ROWNAMES");
    EXPECT_EQ(text(4, 1), "P00");
    EXPECT_EQ(text(4, 2), "DEF");
    EXPECT_EQ(text(4, 3), "ABC");
    EXPECT_EQ(text(5, 0), "SPG");
    EXPECT_EQ(text(6, 0), "SUL");
    EXPECT_DOUBLE_EQ(number(5, 2), 0.85);
    EXPECT_DOUBLE_EQ(number(5, 3), 0.001);
    EXPECT_DOUBLE_EQ(number(6, 3), 12.5);
    file.reset();
    ReleaseWksFileCache();

    // A folder that cannot take the workbook: FALSE after the message naming it.
    const CString blocked(home.File("missing-folder/PGUESS.xls").c_str());
    EXPECT_FALSE(ExportPguessWorkbook(blocked, 100, "FIXLP", solution, model, names, e));
    ASSERT_FALSE(presenter.GetMessages().empty());
    EXPECT_NE(presenter.GetMessages().back().text.Find("missing-folder"), -1);
    SetMessagePresenter(previous);
}
