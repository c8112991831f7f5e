// The schedule document's commands through its command table: the screen
// menu, previous and next over screens and tank graphs, the flowsheet modes
// and their guard, the update rules; the blend-batch pass.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace schedtest;

namespace
{
// Four screens; the second holds three tanks, each with its material.
std::unique_ptr<CSchedDoc> FourScreens(const std::string& folder)
{
    auto doc = std::make_unique<CSchedDoc>(Settings(folder, {1.0, 2.0}));
    EXPECT_TRUE(doc->OnNewDocument());
    for (int i = 1; i <= 4; ++i)
    {
        auto* screen = new CVRKScreenObject;
        screen->m_strName.Format("Screen %d", i);
        if (i == 2)
            for (const char* name : {"WBALCRD", "WBALGAS", "WBALNAP"})
            {
                auto* tank = new CVRKTankObject;
                tank->m_strTank = tank->m_strKey = name;
                // Each tank lists itself first. A second entry, as WBALGAS gets below, is what the
                // tank graph test expects to show as composite.
                tank->m_lstTanks.AddTail(name);
                if (CString(name) == "WBALGAS")
                    tank->m_lstTanks.AddTail("WBALNAP");
                screen->m_mapTanks[name] = tank;
                auto* material = new CVRKMaterialObject;
                material->m_strName = name;
                doc->m_mapMaterials[name] = material;
            }
        doc->m_listScreens.AddTail(screen);
    }
    return doc;
}

// Gives the flags in list order, so that a comparison also shows that no second screen stayed
// selected.
std::vector<bool> Selected(const CSchedDoc& doc)
{
    std::vector<bool> flags;
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
        flags.push_back(doc.m_listScreens.GetNext(pos)->m_bActive);
    return flags;
}

// Runs the handler directly, without asking the update rule first, so a disabled command would run
// too. A failed ASSERT leaves only this helper, and the calling test goes on.
void Execute(CSchedDoc& doc, UINT id)
{
    const CommandEntry* entry = doc.FindCommandEntry(id);
    ASSERT_TRUE(entry && entry->handler) << id;
    entry->handler(id);
}

// A command without an entry or update rule returns the CCmdUI as it was constructed, so a check
// on that initial state proves nothing about the command.
CCmdUI State(const CSchedDoc& doc, UINT id)
{
    CCmdUI ui(id);
    const CommandEntry* entry = doc.FindCommandEntry(id);
    if (entry && entry->update)
        entry->update(ui);
    return ui;
}

TEST(SchedCommands, TheScreenMenuSelectsOneScreenAndStepsAround)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedcmd");
    auto doc = FourScreens(folder.str());
    // The menu ids count from 2001 for the first screen, so 2003 selects the third and 2004 is the
    // last that exists.
    Execute(*doc, 2003);
    EXPECT_EQ(doc->m_nDisplayMode, kDisplayGantt);
    EXPECT_EQ(Selected(*doc), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(State(*doc, 2003).m_nCheck, 1);
    EXPECT_EQ(State(*doc, 2001).m_nCheck, 0);
    EXPECT_TRUE(State(*doc, 2004).m_bEnabled);
    // Beyond the screens of the list: a disabled item.
    EXPECT_FALSE(State(*doc, 2005).m_bEnabled);

    struct Step
    {
        UINT command;
        std::vector<bool> after;
    };
    // Each step starts from the screen the one before left selected. From the third, next goes to
    // the fourth and wraps to the first; previous wraps back to the fourth and then reaches the
    // third.
    const Step steps[] = {
        {ID_SCHEDULE_NEXT_SCREEN, {false, false, false, true}},
        {ID_SCHEDULE_NEXT_SCREEN, {true, false, false, false}},
        {ID_SCHEDULE_PREVIOUS_SCREEN, {false, false, false, true}},
        {ID_SCHEDULE_PREVIOUS_SCREEN, {false, false, true, false}},
    };
    for (const Step& step : steps)
    {
        Execute(*doc, step.command);
        EXPECT_EQ(Selected(*doc), step.after) << step.command;
    }
    // Without a selected screen none gets selected.
    for (POSITION pos = doc->m_listScreens.GetHeadPosition(); pos;)
        doc->m_listScreens.GetNext(pos)->m_bActive = false;
    Execute(*doc, ID_SCHEDULE_NEXT_SCREEN);
    Execute(*doc, ID_SCHEDULE_PREVIOUS_SCREEN);
    EXPECT_EQ(Selected(*doc), (std::vector<bool>(4, false)));
}

TEST(SchedCommands, InATankGraphNextAndPreviousWalkTheScreensTanks)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedcmd");
    auto doc = FourScreens(folder.str());
    // Selects the screen that holds the tanks. This command also sets the display mode to Gantt,
    // so the tank graph mode has to be set after it.
    Execute(*doc, 2002);
    doc->m_nDisplayMode = kDisplayTankGraphFirst + 2;
    // From the third and last tank the step wraps to the first. It also has to set the current
    // tank, which the test never sets itself.
    Execute(*doc, ID_SCHEDULE_NEXT_SCREEN);
    EXPECT_EQ(doc->m_nDisplayMode, kDisplayTankGraphFirst);
    EXPECT_EQ(doc->m_pCurrentTank, doc->FindMaterial("WBALCRD"));
    EXPECT_FALSE(doc->m_bCompositeTank);
    // Previous wraps the other way, from the first tank to the third; the next one then reaches
    // the second.
    Execute(*doc, ID_SCHEDULE_PREVIOUS_SCREEN);
    EXPECT_EQ(doc->m_nDisplayMode, kDisplayTankGraphFirst + 2);
    Execute(*doc, ID_SCHEDULE_PREVIOUS_SCREEN);
    EXPECT_EQ(doc->m_nDisplayMode, kDisplayTankGraphFirst + 1);
    EXPECT_EQ(doc->m_pCurrentTank, doc->FindMaterial("WBALGAS"));
    EXPECT_TRUE(doc->m_bCompositeTank);
}

TEST(SchedCommands, TheFlowsheetNeedsALoadedSchedule)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedcmd");
    MessageRecorder messages;
    auto doc = FourScreens(folder.str());
    // Set to a known mode, so the check after the refused command shows that the mode was left
    // alone.
    doc->m_nDisplayMode = kDisplayGantt;
    Execute(*doc, ID_SCHEDULE_FLOWSHEET);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Read LP data first!");
    EXPECT_EQ(doc->m_nDisplayMode, kDisplayGantt);

    doc->m_bScheduleLoaded = true;
    const std::pair<UINT, int> modes[] = {{ID_SCHEDULE_FLOWSHEET, kDisplayFlowsheet},
                                          {ID_SCHEDULE_KEY_F8, kDisplayFlowsheetForward},
                                          {ID_SCHEDULE_KEY_F7, kDisplayFlowsheetBackward},
                                          {ID_SCHEDULE_EDIT_FLOWSHEET, kDisplayFlowsheetEdit}};
    for (const auto& [command, mode] : modes)
    {
        // Set again before each command, because the one before has cleared it; each of the four
        // has to clear it itself.
        doc->m_bSelectionShown = true;
        Execute(*doc, command);
        EXPECT_EQ(doc->m_nDisplayMode, mode) << command;
        EXPECT_FALSE(doc->m_bSelectionShown);
        // Previous and next wait while the still flowsheet is shown.
        EXPECT_EQ(State(*doc, ID_SCHEDULE_NEXT_SCREEN).m_bEnabled, mode != kDisplayFlowsheet) << mode;
    }
    // Building a schedule is offered only while none is loaded; qualities need streams.
    EXPECT_FALSE(State(*doc, ID_QUOR_SX_GRAPHICS).m_bEnabled);
    EXPECT_FALSE(State(*doc, ID_SCHEDULE_VIEW_QUALITIES).m_bEnabled);
    // One stream is enough to enable the command; the schedule was already loaded when it was
    // still disabled.
    doc->m_aStreams.Add(new CVRKStreamObject);
    EXPECT_TRUE(State(*doc, ID_SCHEDULE_VIEW_QUALITIES).m_bEnabled);
}

TEST(SchedCommands, TheBlendPassLeavesAnEmptyLogOnlyWhenAsked)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("schedcmd");
    const std::filesystem::path log = folder / "Blend.txt";
    // Three known bytes tell the outcomes apart: an untouched log keeps size 3, an emptied one has
    // size 0.
    WriteBytes(log.string(), {'o', 'l', 'd'});
    // The run without logging has to come first. The other one empties the file, and the size of 3
    // could no longer be found after it.
    for (bool logging : {false, true})
    {
        CSchedSettings settings = Settings(folder.str(), {1.0});
        settings.bDetailedEventLogging = logging;
        CSchedDoc doc(settings);
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_TRUE(doc.SimulateBlending());
        EXPECT_EQ(std::filesystem::file_size(log), logging ? 0u : 3u);
    }
}
} // namespace
