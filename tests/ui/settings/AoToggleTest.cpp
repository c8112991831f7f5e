// The advanced optimisation toggle: UseQlavOn and UseVenkMGOn switched
// together, the memory of which was on, and a global model's local models
// following every toggle.
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "ui/settings/AoToggle.h"

#include <gtest/gtest.h>

namespace
{

struct Toggle
{
    int on, mg, memory;       // before
    int newOn, newMg, newMem; // after
};

} // namespace

TEST(AoToggle, SwitchesBothOptionsAndRemembersWhichWasOn)
{
    testsupport::AppStateGuard guard;
    theApp.m_bModelFileSavingEnabled = false;
    CQuorModelFile& model = CreateApplicationModel(theApp);
    const Toggle toggles[] = {
        {1, 0, 0, 0, 0, 1}, // off; the memory says only UseQlavOn was on
        {0, 0, 1, 1, 0, 0}, // ... so the next toggle turns it on alone
        {1, 1, 0, 0, 0, 2}, // both off, memory 2
        {0, 0, 2, 1, 1, 0}, // ... the next toggle turns both on
        {0, 1, 0, 1, 0, 2}, // the generator alone: on becomes 1, mg 0
        {0, 0, 0, 1, 1, 0}, // from nothing: both
    };
    for (const Toggle& t : toggles)
    {
        SCOPED_TRACE(::testing::Message() << t.on << t.mg << t.memory);
        model.m_settings.m_UseQlavOn.SetValue(t.on);
        model.m_settings.m_UseVenkMGOn.SetValue(t.mg);
        theApp.m_nAoToggleMemory = t.memory;
        OnToggleAo();
        EXPECT_EQ(model.m_settings.m_UseQlavOn.GetValue(), t.newOn);
        EXPECT_EQ(model.m_settings.m_UseVenkMGOn.GetValue(), t.newMg);
        EXPECT_EQ(theApp.m_nAoToggleMemory, t.newMem);
        EXPECT_EQ(theApp.m_nTreeLayoutState, t.on == 0 && t.newOn != 0 ? 1 : 0);
    }
}

TEST(AoToggle, LocalModelsOfAGlobalModelFollow)
{
    testsupport::AppStateGuard guard;
    theApp.m_bModelFileSavingEnabled = false;
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    for (const char* name : {"NORTH", "SOUTH"})
    {
        auto* local = new CQuorModelFile;
        local->m_strModelName = name;
        lists.m_localModelNames.Add(local->m_strModelName);
        lists.m_localModelFiles.Add(local);
    }
    ASSERT_TRUE(model.IsGlobal());
    OnToggleAo();
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        EXPECT_EQ(lists.m_localModelFiles[i]->m_settings.m_UseQlavOn.GetValue(), 1);
        EXPECT_EQ(lists.m_localModelFiles[i]->m_settings.m_UseVenkMGOn.GetValue(), 1);
    }
    OnToggleAo();
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        EXPECT_EQ(lists.m_localModelFiles[i]->m_settings.m_UseQlavOn.GetValue(), 0);
        EXPECT_EQ(lists.m_localModelFiles[i]->m_settings.m_UseVenkMGOn.GetValue(), 0);
    }
}
