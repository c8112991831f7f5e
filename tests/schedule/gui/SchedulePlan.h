// The schedule the window tests show: three periods of 1, 2 and 4 days, two
// scheduled; three screens, the first with unit P101 and the crude tank.
#pragma once

#include "schedule/document/SchedDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

// Three periods of 1, 2 and 4 days, two scheduled; three screens, the first
// with unit P101 (modes A and B, a batch in each scheduled period) and the
// crude tank under it, the third with a tank of its own. The tank's levels
// are computed once it is the document's, and the second batch's draw on it
// is an event of the batch, so a moved batch moves the tank's levels.
inline std::unique_ptr<CSchedDoc> PlanDocument(const std::filesystem::path& folder)
{
    CSchedSettings settings;
    settings.modelFolder = folder.c_str();
    settings.periodNames = {"1", "2", "3"};
    settings.periodLengths = {1.0, 2.0, 4.0};
    auto plan = std::make_unique<CSchedDoc>(settings);
    CSchedDoc& doc = *plan;
    EXPECT_TRUE(doc.OnNewDocument());
    doc.m_nDisplayMode = kDisplayGantt;
    doc.m_bScheduleLoaded = true;
    auto* crude = new CVRKMaterialObject;
    crude->m_strName = "WBALCRD";
    crude->m_strDescription = "Crude tank";
    crude->m_dMax = 100;
    crude->m_dOpen = 40;
    crude->m_nExtraA = crude->m_nExtraB = 100;
    // The level goes 40, 70 at day 1, 20 at day 3.
    for (auto [start, end, amount] : {std::tuple{0.0, 1.0, 30.0}, {1.0, 3.0, -50.0}})
    {
        auto* interval = new CVRKIntervalObject;
        interval->m_dStart = start;
        interval->m_dEnd = end;
        auto* member = new CVRKIntervalMemberObject;
        member->m_strName = "P101";
        member->m_dAmount = amount;
        interval->m_arrMembers.Add(member);
        crude->m_arrIntervals.Add(interval);
    }
    doc.m_mapMaterials["WBALCRD"] = crude;
    doc.ComputeMaterialLevels();
    for (int s = 1; s <= 3; ++s)
    {
        auto* screen = new CVRKScreenObject;
        screen->m_strName.Format("Screen %d", s);
        screen->m_bActive = s == 1;
        screen->m_nLastColumn = screen->m_nLastRow = 0; // a grid of one tank cell
        if (s == 1)
        {
            auto* unit = new CVRKUnitObject(4);
            unit->m_strTag = "P101";
            unit->m_strText = "Pipestill";
            unit->m_nLastMode = 1;
            for (const char* name : {"A", "B"})
            {
                auto* mode = new CVRKModeObject(4);
                mode->m_strMode = name;
                mode->m_nMode = unit->m_aModes.GetSize();
                unit->m_aModes.Add(mode);
            }
            for (int p = 1; p <= 2; ++p)
            {
                auto* b = new CVRKBatchObject;
                b->m_nPeriod = p;
                b->m_nMode = b->m_nModeIndex = p - 1;
                b->m_dStartTime = p == 1 ? 0.0 : 1.0;
                b->m_dEndTime = p == 1 ? 0.5 : 2.0;
                b->m_dAmount = 10;
                b->m_strSubMode = p == 1 ? "SUBA" : "SUBB";
                // The second batch draws the crude tank's 50 over days 1 to 3.
                if (p == 2)
                    b->m_aEvents.Add(new CVRKBatchEvent("WBALCRD", "P101", 1.0, 3.0, -50.0));
                unit->m_paBatches[static_cast<size_t>(p)]->Add(b);
            }
            screen->m_lstUnits.AddTail(unit);
        }
        if (s != 2)
        {
            auto* tank = new CVRKTankObject;
            tank->m_strTank = tank->m_strKey = "WBALCRD";
            tank->m_lstTanks.AddTail("WBALCRD");
            screen->m_mapTanks["WBALCRD"] = tank;
        }
        doc.m_listScreens.AddTail(screen);
    }
    return plan;
}

// The plan written as a .shd file.
inline void WriteSchedule(const std::filesystem::path& path)
{
    ASSERT_TRUE(PlanDocument(path.parent_path())->OnSaveDocument(path.c_str()));
}

inline CVRKBatchObject& BatchOf(CSchedDoc& doc, int p)
{
    return *(*doc.m_listScreens.GetHead()->m_lstUnits.GetHead()->m_paBatches[static_cast<size_t>(p)])[0];
}
