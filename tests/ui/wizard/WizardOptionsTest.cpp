/*
 * Checks how the wizard's options are loaded from and saved to the user registry. Each test first
 * writes the registry values it needs, then has InitWizardOptions fill a fresh record before
 * LoadWizardOptions reads into it. The fixture routes message boxes to a headless presenter, so a
 * refused load can be checked by its text.
 */
#include "tests/support/AppStateGuard.h"
#include "ui/wizard/WizardOptions.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"
#include "platform/os/Path.h"

#include <gtest/gtest.h>

namespace
{

struct OptionsFixture : ::testing::Test
{
    // Members are built before this body runs, so the presenter exists by the time its address is
    // handed out.
    OptionsFixture()
    {
        presenter.SetLogSink({});
        presenter.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
    }
    // The global pointer is cleared before the presenter member is destroyed, so it does not
    // dangle between tests.
    ~OptionsFixture() override { SetMessagePresenter(nullptr); }
    // Loading fails without these values. The model directory is joined from the two: "/models"
    // and "Refinery".
    static void SetHome()
    {
        WriteUserRegistryString("/models", "QuorWin", "Options", "HomeDirectory");
        WriteUserRegistryString("Refinery", "QuorWin", "Options", "MODEL");
    }

    CHeadlessMessagePresenter presenter;
    testsupport::AppStateGuard state;
};

TEST_F(OptionsFixture, WithoutTheHomeFolderNothingIsLoaded)
{
    CWizardOptions options;
    InitWizardOptions(options);
    // A value set beforehand shows that a failed load does not touch the record.
    options.UpdateMethod = 3;
    EXPECT_FALSE(LoadWizardOptions(options));
    EXPECT_EQ(options.UpdateMethod, 3); // left as it was
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text.Find("QUOR configuration information not found."), 0);
}

TEST_F(OptionsFixture, StoredValuesAndDefaults)
{
    SetHome();
    struct Case
    {
        DWORD updateMethod;
        const char* visible;
        int expectedMethod;
        BOOL expectedVisible;
    };
    // Methods 1 and 3 are kept, while 0, 2 and 7 come back as 1. The flag matches "true" in any
    // case; "yes" counts as false.
    const Case cases[] = {
        {1, "True", 1, TRUE}, {3, "true", 3, TRUE}, {2, "TRUE", 1, TRUE}, {0, "yes", 1, FALSE}, {7, "False", 1, FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.updateMethod);
        WriteUserRegistryDword(c.updateMethod, "Wizard", "Options", "UpdateMethod");
        WriteUserRegistryString(c.visible, "Wizard", "Options", "Excel5Visible");
        CWizardOptions options;
        InitWizardOptions(options);
        ASSERT_TRUE(LoadWizardOptions(options));
        EXPECT_EQ(options.UpdateMethod, c.expectedMethod);
        EXPECT_EQ(options.Excel5Visible, c.expectedVisible);
        EXPECT_EQ(options.Home.SpreadSheetExt, "WK1");
        EXPECT_EQ(options.Home.ModelDirectory, JoinPath("/models", "Refinery"));
        EXPECT_EQ(options.CellFont, kDefaultCellFont);
    }

    // A value of the wrong type is absent; a saved record reads back whole.
    WriteUserRegistryString("1", "Wizard", "Options", "RemoveRowMethod");
    CWizardOptions options;
    InitWizardOptions(options);
    ASSERT_TRUE(LoadWizardOptions(options));
    EXPECT_EQ(options.RemoveRowMethod, 1);
    options.RemoveRowMethod = 2;
    options.OverwriteFormulas = TRUE;
    options.BackupExtension = "OLD";
    options.TotalFont = "-10 0 0 0 400 0 0 0 0 3 2 1 18 Arial";
    ASSERT_TRUE(SaveWizardOptions(options));
    CWizardOptions again;
    InitWizardOptions(again);
    ASSERT_TRUE(LoadWizardOptions(again));
    EXPECT_EQ(again.RemoveRowMethod, 2);
    EXPECT_TRUE(again.OverwriteFormulas);
    EXPECT_EQ(again.BackupExtension, "OLD");
    EXPECT_EQ(again.TotalFont, options.TotalFont);
    // Read back raw, because the flag is stored as the text "True" and not as a number.
    CString stored;
    ReadUserRegistryString(stored, "Wizard", "Options", "OverwriteFormulas", "");
    EXPECT_EQ(stored, "True");
}

} // namespace
