// What the four results readers must give for solution 5 of results.sql,
// whichever store holds the tables (an SQLite file, a PostgreSQL server).
#pragma once

#include "schedule/document/SchedDoc.h"

#include <gtest/gtest.h>

#include <vector>

namespace schedtest
{
inline std::vector<double> Values(const CVRKDoubleArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

// The economic summary of solution 5, worked by hand.
inline void CheckEconomicSummary(CSchedDoc* doc)
{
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

// Qualities, inventories and stream descriptions of solution 5, worked by hand.
inline void CheckQualitiesInventoriesAndDescriptions(CSchedDoc* doc)
{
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
} // namespace schedtest
