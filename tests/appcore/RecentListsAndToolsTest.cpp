/*
 * Checks that the recent model list and the user's tools survive being written to a profile and
 * read back. Both tests work on the global settings store under a state guard, through profile
 * objects built with the same keys.
 */
#include "appcore/RecentFileList.h"
#include "appcore/UserToolList.h"

#include "platform/os/SettingsStore.h"
#include "tests/support/AppStateGuard.h"
#include "platform/os/AppProfile.h"

#include <gtest/gtest.h>

namespace
{
// Equal names and keys make separate profile objects reach the same stored settings.
CAppProfile QuorProfile()
{
    CAppProfile profile("QuorWin");
    profile.SetRegistryKey("TarvoTech");
    return profile;
}
} // namespace

TEST(RecentFileList, KeepsSixMostRecentFirstWithoutDuplicatesAcrossARestart)
{
    testsupport::AppStateGuard dir;
    {
        CRecentFileList list(0, "Quor Recent Model List", "Model%d", 6, 60);
        for (const char* m : {"/m/A", "/m/B", "/m/A"})
            list.Add(m);
        // Adding "/m/A" again moves it to the front instead of listing it twice.
        ASSERT_EQ(list.GetSize(), 2);
        EXPECT_EQ(list[0].str(), "/m/A");
        EXPECT_EQ(list[1].str(), "/m/B");
        for (const char* m : {"/m/1", "/m/2", "/m/3", "/m/4", "/m/5", "/m/6", "/m/7"})
            list.Add(m);
        // Nine different models went in and six fit: "/m/7" down to "/m/2" stay, while "/m/1",
        // "/m/A" and "/m/B" drop off the end.
        ASSERT_EQ(list.GetSize(), 6);
        EXPECT_EQ(list[0].str(), "/m/7");
        EXPECT_EQ(list[5].str(), "/m/2");
        CAppProfile profile = QuorProfile();
        list.WriteList(profile);
    }
    // Stands in for the restart: the global store is reset, so the list read below has to come
    // from what was saved.
    CSettingsStore::ResetGlobal();
    CAppProfile profile = QuorProfile();
    // Stored entries are numbered from 1, while the list is indexed from 0.
    EXPECT_EQ(profile.GetProfileString("Quor Recent Model List", "Model1", "").str(), "/m/7");
    CRecentFileList list(0, "Quor Recent Model List", "Model%d", 6, 60);
    list.ReadList(profile);
    ASSERT_EQ(list.GetSize(), 6);
    EXPECT_EQ(list[5].str(), "/m/2");

    // A shorter list leaves no stale entries behind.
    list.Remove(0);
    list.WriteList(profile);
    // Five models are left, so the sixth entry of the earlier write must be gone.
    EXPECT_TRUE(profile.GetProfileString("Quor Recent Model List", "Model6", "").IsEmpty());
}

TEST(UserToolList, ToolsRoundTripThroughTheProfile)
{
    testsupport::AppStateGuard dir;
    CAppProfile profile = QuorProfile();
    CUserToolList empty;
    SaveUserTools(empty, profile, "Quor Tools");
    // The default of 99 tells a stored 0 apart from a missing number.
    EXPECT_EQ(profile.GetProfileInt("Quor Tools", "ToolNumber", 99), 0u);

    CUserToolList tools;
    CUserToolMenuItem tool;
    tool.m_strCommand = "/usr/bin/editor";
    tool.m_strMenuText = "&Edit";
    tool.m_strArguments = "%MODEL%";
    tool.m_strInitialDirectory = "/tmp";
    tool.m_bRunAtShutdown = TRUE;
    tool.m_bControlsExecution = TRUE;
    tools.Add(tool);
    // A tool with nothing filled in still takes its place in the list and is counted on loading.
    tools.Add(CUserToolMenuItem{});
    SaveUserTools(tools, profile, "Quor Tools");

    CUserToolList back;
    EXPECT_EQ(LoadUserTools(back, profile, "Quor Tools"), 2);
    ASSERT_EQ(back.GetCount(), 2);
    const CUserToolMenuItem& t = back.GetAt(0);
    EXPECT_EQ(t.m_strCommand.str(), "/usr/bin/editor");
    EXPECT_EQ(t.m_strMenuText.str(), "&Edit");
    EXPECT_EQ(t.m_strArguments.str(), "%MODEL%");
    EXPECT_EQ(t.m_strInitialDirectory.str(), "/tmp");
    EXPECT_TRUE(t.m_bRunAtShutdown);
    EXPECT_TRUE(t.m_bControlsExecution);
    EXPECT_FALSE(t.m_bRunAtStartup);
    EXPECT_TRUE(back.GetAt(1).m_strCommand.IsEmpty());
}
