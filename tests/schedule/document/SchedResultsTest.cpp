// The four readers of the results database on results.sqlite (made by the
// sqlite3 program from results.sql), against values worked by hand.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace
{
struct ResultsFixture
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"results"};
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});

    ResultsFixture()
    {
        std::filesystem::copy_file(testsupport::TestDataFile("schedule/results/results.sqlite"),
                                   folder / "Results.sqlite");
        Services::Get().SetResultsDb(std::make_unique<CResultsDatabaseService>());
        settings.resultsDatabase = (folder / "Results.sqlite").c_str();
        settings.solutionId = 5;
    }
    std::unique_ptr<CSchedDoc> Document()
    {
        auto doc = std::make_unique<CSchedDoc>(settings);
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
};

std::vector<double> Values(const CVRKDoubleArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(SchedResults, TheEconomicSummary)
{
    ResultsFixture f;
    auto doc = f.Document();
    ASSERT_TRUE(doc->LoadEconomicSummary());
    std::vector<CString> lines;
    for (int i = 0; i < doc->m_aEconomicLines.GetSize(); ++i)
        lines.push_back(doc->m_aEconomicLines[i]);
    const CString heading =
        "--Scheduling Periods  ---------Last Period  -----------------Sum  ----------------------Type";
    // Values times the period lengths 1, 2, 4; the utility purchases sum to 0
    // and make no line; the submodel costs are listed apart, out of the totals.
    EXPECT_EQ(lines, (std::vector<CString>{
                         "Economic Summary Information\n",
                         heading,
                         "            -50.0000              -20.0000              -70.0000  Feedstock Purchases",
                         "             90.0000              120.0000              210.0000  Product Sales",
                         "--------------------  --------------------  --------------------  --------------------------",
                         "             40.0000              100.0000              140.0000  Gross Margin\n",
                         heading,
                         "              3.0000                4.0000                7.0000  Submodel Costs",
                     }));
    EXPECT_EQ(doc->m_dEconomicTotal, 140.0);
}

TEST(SchedResults, QualitiesInventoriesAndDescriptions)
{
    ResultsFixture f;
    auto doc = f.Document();
    auto* crd = new CVRKMaterialObject;
    crd->m_strName = "WBALCRD";
    doc->m_mapMaterials["WBALCRD"] = crd;
    auto* lpg = new CVRKMaterialObject;
    lpg->m_strName = "VBALLPG";
    doc->m_mapMaterials["VBALLPG"] = lpg;

    ASSERT_TRUE(doc->LoadStreamQualities());
    ASSERT_EQ(doc->m_aStreams.GetSize(), 2);
    const CVRKStreamObject& c = *doc->m_aStreams[0];
    EXPECT_EQ(c.m_strName, "CRD");
    ASSERT_EQ(c.m_arrQualities.GetSize(), 2);
    EXPECT_EQ(c.m_arrQualities[0]->m_strName, "SUL");
    EXPECT_EQ(Values(c.m_arrQualities[0]->m_arrValues), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(Values(c.m_arrQualities[1]->m_arrValues), (std::vector<double>{0, 31.25, 0, 0}));
    const CVRKStreamObject& g = *doc->m_aStreams[1];
    EXPECT_EQ(g.m_strName, "GAS");
    EXPECT_EQ(Values(g.m_arrQualities[0]->m_arrValues), (std::vector<double>{0, 60.5, 0, 61}));

    ASSERT_TRUE(doc->LoadInventories());
    EXPECT_EQ(crd->m_dOpen, 100.0); // the first period's opening only
    EXPECT_EQ(crd->m_arrClose[1], 120.0);
    EXPECT_EQ(crd->m_arrClose[2], 130.0);
    EXPECT_EQ(crd->m_arrTarget[1], 110.0);
    EXPECT_EQ(crd->m_arrTarget[2], 0.0);
    EXPECT_EQ(crd->m_arrPCost[2], 2.0);
    // LPG is kept by volume in this weight model: its balance row is VBALLPG.
    EXPECT_EQ(doc->m_listVolumeBasisNames.GetCount(), 1);
    EXPECT_EQ(doc->m_listVolumeBasisNames.GetHead(), "LPG");
    EXPECT_EQ(lpg->m_arrClose[3], 8.0);
    EXPECT_EQ(lpg->m_dOpen, 0.0);

    ASSERT_TRUE(doc->LoadStreamDescriptions());
    EXPECT_EQ(c.m_strDescription, "Crude oil");
    EXPECT_EQ(g.m_strDescription, "Gasoline");
    ASSERT_EQ(doc->m_mapStreamIds.size(), 3u);
    EXPECT_EQ(doc->m_mapStreamIds.at("LPG")->m_strDescription, "");
}

TEST(SchedResults, AResultsFileWithoutTheTablesIsReportedWithTheQuery)
{
    ResultsFixture f;
    WriteBytes(f.folder / "Empty.sqlite", {});
    f.settings.resultsDatabase = (f.folder / "Empty.sqlite").c_str();
    auto doc = f.Document();
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    const struct
    {
        const char* what;
        BOOL (CSchedDoc::*read)();
        const char* query;
    } cases[] = {
        {"economic summary", &CSchedDoc::LoadEconomicSummary,
         "SELECT SolutionID, EconomicSummaryTypeID, Activity, PeriodID FROM PrEconomicSummary  WHERE SolutionID=5 "
         "ORDER BY EconomicSummaryTypeID,PeriodID"},
        {"qualities", &CSchedDoc::LoadStreamQualities, "PrStreamQuality.SolutionID)=5"},
        {"inventories", &CSchedDoc::LoadInventories, "PrInventory.SolutionID)=5"},
        {"descriptions", &CSchedDoc::LoadStreamDescriptions, "FROM PrStream WHERE SolutionID=5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->ClearLines();
        MessageRecorder messages;
        EXPECT_FALSE(((*doc).*c.read)());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.Find(c.query), -1) << messages.Messages()[0].text.GetString();
        bool logged = false;
        for (const auto& line : log->GetLines())
            logged = logged || line.text.Find("Code meaning") != -1;
        EXPECT_TRUE(logged);
    }
}
} // namespace
