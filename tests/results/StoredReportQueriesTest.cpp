// The stored report queries: each query's text is made when it is first
// asked for, and every text stays what the whole list gives.
#include "results/export/ReportViewTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

// FNV-1a over each query's name, text and source table, in list order.
std::uint64_t Digest(const std::vector<CReportViewText>& queries)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](const CString& s)
    {
        for (const char c : std::string(s.GetString()))
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const CReportViewText& q : queries)
    {
        add(q.name);
        add(q.sql);
        add(q.sourceTable);
    }
    return h;
}

} // namespace

// Views over views asked for before what they read, from several threads at
// once (as the report workers ask), answer what the whole list holds.
TEST(StoredReportQueries, EachQueryAskedForAloneIsTheOneOfTheWholeList)
{
    const std::vector<CString>& names = GetStoredReportQueryNames();
    ASSERT_FALSE(names.empty());
    constexpr std::size_t kThreads = 4;
    std::vector<std::vector<CReportViewText>> asked(kThreads, std::vector<CReportViewText>(names.size()));
    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    // Last to first, each thread from another place.
                    for (std::size_t k = 0; k < names.size(); ++k)
                    {
                        const std::size_t at = (names.size() - 1 - k + t * names.size() / kThreads) % names.size();
                        asked[t][at] = GetStoredReportQuery(at);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::vector<CReportViewText> whole = GetStoredReportQueries();
    ASSERT_EQ(whole.size(), names.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
    {
        EXPECT_EQ(names[i], whole[i].name);
        for (std::size_t t = 0; t < kThreads; ++t)
        {
            EXPECT_EQ(asked[t][i].name, whole[i].name);
            EXPECT_EQ(asked[t][i].sql, whole[i].sql) << whole[i].name;
            EXPECT_EQ(asked[t][i].sourceTable, whole[i].sourceTable) << whole[i].name;
        }
    }
    EXPECT_EQ(Digest(whole), 6709128280713170715ull);
}

TEST(StoredReportQueries, TheTextsAreTheOnesTheViewsAlwaysHad)
{
    const std::vector<CReportViewText> queries = GetStoredReportQueries();
    // The queries' texts as the program made them before they were made one
    // by one (a deliberate change of a view's definition changes this digest).
    EXPECT_EQ(queries.size(), 245u);
    EXPECT_EQ(Digest(queries), 6709128280713170715ull);
}

// A query found by its name, in any case of its letters, is the one the
// whole list holds first under that name; the report-writer views are made
// only for one of their own names.
TEST(StoredReportQueries, AQueryFoundByNameIsTheListsAndMakesOnlyWhatItNeeds)
{
    EXPECT_EQ(FindStoredReportQuery("RN_NoSuchView"), nullptr);
    const CReportViewText* sales = FindStoredReportQuery("rn_matsale");
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->name, "RN_MatSale");
    EXPECT_NE(FindStoredReportQuery("RN_Settings"), nullptr);
    EXPECT_TRUE(IsStoredReportQueryName("vn_blend"));
    EXPECT_FALSE(IsStoredReportQueryName("PrPrimalRow"));
    // The views are made once a process: whether these lookups made them is
    // asked of a fresh one (this test run again alone), as an earlier test
    // of this one may have made them already.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ReportWriterViewsMade() ? 1 : 0), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    const CReportViewText* periods = FindStoredReportQuery("RW_CASEPERIOD");
    ASSERT_NE(periods, nullptr);
    EXPECT_EQ(periods->name, "RW_CasePeriod");

    const std::vector<CReportViewText> whole = GetStoredReportQueries();
    for (const CReportViewText& view : GetReportWriterViews())
        EXPECT_EQ(view.name.Left(3), "RW_") << view.name;
    for (std::size_t i = 0; i < whole.size(); ++i)
    {
        CString upper = whole[i].name, lower = whole[i].name;
        upper.MakeUpper();
        lower.MakeLower();
        // The first of the list's names that differ from this one only in case.
        std::size_t first = i;
        for (std::size_t k = 0; k < i; ++k)
            if (whole[k].name.CompareNoCase(whole[i].name) == 0)
            {
                first = k;
                break;
            }
        for (const CString& name : {whole[i].name, upper, lower})
        {
            const CReportViewText* found = FindStoredReportQuery(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->name, whole[first].name) << name;
            EXPECT_EQ(found->sql, whole[first].sql) << name;
            EXPECT_EQ(found->sourceTable, whole[first].sourceTable) << name;
            EXPECT_TRUE(IsStoredReportQueryName(name)) << name;
        }
    }
}
