// The Data Validation dialog's rules without its window: which controls the
// matrix files and UseVenkMGOn enable, the M*.mps list, the bcd flag, the
// start date of a periodic model and OK's refusal of one that does not read.
#include "validation/DataValidationChoices.h"

#include "formats/ModelType.h"
#include "model/settings/ModelSettingValues.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Gives each test its own temporary model folder, settings and message presenter, on which Opened
// builds the choices.
class DataValidationChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = SetMessagePresenter(&m_presenter); }
    void TearDown() override { SetMessagePresenter(m_previous); }
    void Files(std::initializer_list<const char*> names)
    {
        // All files get the same content, so the names alone decide what the choices make of them.
        // The unnamed stream closes at the end of its statement, so the file is complete before
        // Open looks at the folder.
        for (const char* name : names)
            std::ofstream(m_folder.path() / name) << "NAME\n";
    }
    // The clock is passed in, so the date proposed for a periodic model is fixed. The default time
    // of 15:16 lets a test see that the proposal drops the time of day.
    CDataValidationChoices Opened(const COleDateTime& now = COleDateTime(2026, 3, 4, 15, 16, 0))
    {
        CDataValidationChoices c;
        c.CopyFromSettings(m_settings);
        c.Open(m_settings, m_folder.path().string().c_str(), now);
        return c;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_folder{"data-validation"};
    CModelSettingValues m_settings;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

TEST_F(DataValidationChoicesTest, TheMatrixFilesDecideTheListing)
{
    // Shows the input: MatrixListingOn
    struct Case
    {
        const char* name;
        std::vector<const char*> files;
        bool matrixGenerator;
        // What UpdateControlStates must report, except listingOn, which is read from the choices
        // themselves and also expected for the order control.
        bool listingEnabled, listingOn, fromMps, mpsList;
    };
    // A listing dump is enough to enable the listing, but the two MPS controls need the matrix
    // itself. With the matrix generator on, even a matrix that is present enables none of them.
    const Case cases[] = {
        {"no matrix file", {}, false, false, false, false, false},
        {"a listing dump only", {"MpsBcd001.Mps"}, false, true, true, false, false},
        {"the matrix", {"mpsprob.mps", "MpsBcd001.Mps"}, false, true, true, true, true},
        {"the matrix generator", {"MPSPROB.MPS"}, true, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the files of the case before must go or they would count
        // for this one.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            std::filesystem::remove(entry.path());
        for (const char* f : c.files)
            Files({f});
        // The listing is switched on in each case, so a 0 found afterwards comes from the choices
        // turning it off.
        m_settings.m_MatrixListingOn.SetValue(1);
        m_settings.m_UseVenkMGOn.SetValue(c.matrixGenerator ? 1 : 0);
        CDataValidationChoices choices = Opened();
        const CDataValidationChoices::Enabled e = choices.UpdateControlStates();
        EXPECT_EQ(e.matrixListing, c.listingEnabled);
        EXPECT_EQ(choices.matrixListingOn != 0, c.listingOn);
        EXPECT_EQ(e.fromMpsFile, c.fromMps);
        EXPECT_EQ(e.mpsFileList, c.mpsList);
        EXPECT_EQ(e.order, c.listingOn);
        EXPECT_EQ(choices.mpsFiles.size(), c.files.size()) << "every M*.mps file is listed";
        // OK stores the listing settings only where the listing could be chosen.
        CModelSettingValues stored;
        ASSERT_TRUE(choices.Accept(stored));
        choices.StoreInSettings(stored);
        // With the listing disabled the choices hold 0, but 1 is expected: the default of a fresh
        // settings object, left untouched by StoreInSettings.
        EXPECT_EQ(stored.m_MatrixListingOn.GetValue(), c.listingEnabled ? (c.listingOn ? 1 : 0) : 1);
        if (!c.listingEnabled)
        {
            EXPECT_EQ(stored.m_MatrixBCDListing.GetValue(), CModelSettingValues().m_MatrixBCDListing.GetValue());
        }
    }
}

TEST_F(DataValidationChoicesTest, OkNeedsAReportAndDerivesTheBcdFlag)
{
    Files({"MPSPROB.MPS", "MpsBcd002.Mps"});
    CDataValidationChoices choices = Opened();
    // With all four reports off OK is disabled; one of them, here the case documentor, is enough
    // to enable it.
    choices.summaryOn = choices.matrixListingOn = choices.modelDocumentorOn = choices.caseDocumentorOn = 0;
    EXPECT_FALSE(choices.UpdateControlStates().ok);
    choices.caseDocumentorOn = 1;
    EXPECT_TRUE(choices.UpdateControlStates().ok);
    EXPECT_FALSE(choices.UpdateControlStates().formats) << "the documentor formats follow the model documentor";

    choices.matrixListingOn = 1;
    choices.UpdateControlStates();
    // The order ignores letter case: B comes before P at the fourth letter. By character code
    // MPSPROB.MPS would be first, as P sorts before p in ASCII.
    ASSERT_EQ(choices.mpsFiles, (std::vector<CString>{"MpsBcd002.Mps", "MPSPROB.MPS"})) << "sorted as the list sorts";
    choices.SelectMpsFile(0);
    EXPECT_EQ(choices.matrixListingFile, "MpsBcd002.Mps");
    // Accept copies the selected name and takes the flag from it: 1 for this file, and 0 below for
    // MPSPROB.MPS.
    ASSERT_TRUE(choices.Accept(m_settings));
    EXPECT_EQ(choices.mpsFileCopy, "MpsBcd002.Mps");
    EXPECT_EQ(choices.bcdFlag, 1);
    choices.SelectMpsFile(1);
    ASSERT_TRUE(choices.Accept(m_settings));
    EXPECT_EQ(choices.bcdFlag, 0);
    EXPECT_EQ(m_settings.m_CommonStartDate.GetValue(), CModelSettingValues().m_CommonStartDate.GetValue())
        << "a model that is not periodic keeps its start date";
}

// The matrix file the last validation listed is the one the list offers
// first and OK takes, with the bcd flag of its name.
TEST_F(DataValidationChoicesTest, TheStoredMatrixFileIsTheOneOffered)
{
    // Shows the input: MatrixListing
    Files({"MPSPROB.MPS", "MpsBcd002.Mps"});
    // selected is the expected index in the sorted list, where MpsBcd002.Mps is 0 and MPSPROB.MPS
    // is 1. Gone.mps is not in the folder, so the selection falls back to index 0 and the flag
    // follows that file.
    const struct
    {
        const char* stored;
        int selected, bcd;
    } cases[] = {{"MPSPROB.MPS", 1, 0}, {"MpsBcd002.Mps", 0, 1}, {"Gone.mps", 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        m_settings.m_MatrixListingOn.SetValue(1);
        m_settings.m_MatrixListing.SetValue(c.stored);
        CDataValidationChoices choices = Opened();
        EXPECT_EQ(choices.selectedMpsFile, c.selected);
        ASSERT_TRUE(choices.Accept(m_settings));
        EXPECT_EQ(choices.bcdFlag, c.bcd);
    }
}

TEST_F(DataValidationChoicesTest, TheStartDateOfAPeriodicModel)
{
    m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    // This is the zero value of COleDateTime, which counts here as no date set.
    m_settings.m_CommonStartDate.SetValue(COleDateTime(1899, 12, 30, 0, 0, 0));
    CDataValidationChoices choices = Opened();
    EXPECT_EQ(choices.startDateText, COleDateTime(2026, 3, 4, 0, 0, 0).Format("%x %H:%M")) << "unset: today at 00:00";
    EXPECT_TRUE(choices.UpdateControlStates().startDate);
    // The proposed text is unchanged, so Accept passes and the settings keep the zero value
    // although the choices show 4 March.
    ASSERT_TRUE(choices.Accept(m_settings));
    EXPECT_EQ(m_settings.m_CommonStartDate.GetValue(), COleDateTime(1899, 12, 30, 0, 0, 0))
        << "the date only shown is not stored";
    choices.startDateText = "not a date";
    EXPECT_FALSE(choices.Accept(m_settings));
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    EXPECT_EQ(m_presenter.GetMessages().back().text, "An invalid Schedule Start Date has been specified.");
    // Built with the format the choices show, since %x depends on the locale and a literal date
    // might not parse under another one.
    choices.startDateText = COleDateTime(2026, 5, 1, 6, 30, 0).Format("%x %H:%M");
    ASSERT_TRUE(choices.Accept(m_settings));
    // A changed text is stored with its time of day; the format has no seconds, so 0 is expected.
    EXPECT_EQ(m_settings.m_CommonStartDate.GetValue(), COleDateTime(2026, 5, 1, 6, 30, 0));
}

} // namespace
