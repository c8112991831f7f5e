// The Archive Model command over the open model: what it saves before the
// archive, what its Cancel leaves for the model's loading, and the result
// it reports to its caller.
#include "management/ManagementCommands.h"

#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "platform/afx/String.h"
#include "tests/management/ManagementTestFiles.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

using mgmttest::ReadText;

// The archive dialog accepted with the output file given, or cancelled;
// every other dialog cancelled.
class CArchiveDialogAnswer : public IManagementWindows
{
public:
    explicit CArchiveDialogAnswer(const fs::path& outputFile, bool accept) : m_output(outputFile), m_accept(accept) {}

    bool AskNewFolderName(const CString&, UINT, CString&) override { return false; }
    bool ChooseNewFolder(const CString&, UINT, CString&) override { return false; }
    bool ChooseFolder(const CString&, const CString&, CString&) override { return false; }
    bool ChooseLocalModels(LocalModelChoice&) override { return false; }
    bool RunArchiveDialog(CArchiveDialogModel& model) override
    {
        model.m_strOutputFile = CString(m_output.string());
        return m_accept;
    }
    bool RunArchiveAllDialog(ArchiveAllChoice&) override { return false; }
    bool ChooseArchiveFile(const CString&, CString&) override { return false; }
    bool RunUnarchiveDialog(CUnarchiveDialogModel&) override { return false; }
    bool RunCleanupDialog(const CString&, std::vector<CString>&) override { return false; }
    void RunPurgeDialog(const CString&) override {}
    bool ConfirmOutsidePaths(const std::vector<CString>&) override { return false; }
    bool AskZipPassword(CString&) override { return false; }
    IZipProgress* ArchiveProgress(UINT) override { return nullptr; }

private:
    fs::path m_output;
    bool m_accept;
};

// A fresh copy of the Refinery model opened, and the application's flags
// the command reads and sets put back after.
class ArchiveCommandTest : public ::testing::Test
{
protected:
    void OpenModel(const std::string& home)
    {
        m_model = m_dir.path() / home / "Refinery";
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_model));
        theApp.m_model.reset();
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(m_model.string()), error)) << error.str();
        theApp.m_bModelFileSavingEnabled = true;
    }
    void TearDown() override
    {
        SetManagementWindows(nullptr);
        theApp.m_model.reset();
        theApp.m_bArchiveResult = m_saved.archiveResult;
        theApp.m_bArchiveBeforeConversion = m_saved.beforeConversion;
        theApp.m_bSaveModelAfterLoad = m_saved.saveAfterLoad;
        theApp.m_bSaveModelSuppressed = m_saved.saveSuppressed;
        theApp.m_bSaveModelFileOn = m_saved.saveFileOn;
    }

    // The model file in the folder holds the text.
    bool ModelFileHolds(const CString& text) const
    {
        return ReadText(m_model / "QuorModel.qorx").find(text.GetString()) != std::string::npos;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_dir{"archive-command"};
    fs::path m_model;
    fs::path m_archive = m_dir.path() / "Refinery.zip";
    struct
    {
        bool archiveResult = theApp.m_bArchiveResult;
        bool beforeConversion = theApp.m_bArchiveBeforeConversion;
        bool saveAfterLoad = theApp.m_bSaveModelAfterLoad;
        bool saveSuppressed = theApp.m_bSaveModelSuppressed;
        bool saveFileOn = theApp.m_bSaveModelFileOn;
    } m_saved;
};

// An ordinary archive saves the model file first (with its saving switched
// on for the save alone); the archive of an older model before its
// conversion does not. The program options name no model here, so that the
// settings' save, which writes the model file of the model they name,
// leaves the file to the command's own save.
TEST_F(ArchiveCommandTest, TheModelFileIsSavedFirstExceptBeforeAConversion)
{
    const struct
    {
        bool beforeConversion;
        bool savedFirst;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.beforeConversion ? "before a conversion" : "ordinary");
        OpenModel(c.beforeConversion ? "older" : "current");
        GetProgramOptions().Model.Empty();
        // A change of this session that a save writes.
        const CString title = c.beforeConversion ? "Not saved" : "Saved first";
        ASSERT_TRUE(theApp.SetModelTitle(title));
        fs::remove(m_archive);
        theApp.m_bArchiveBeforeConversion = c.beforeConversion;
        theApp.m_bSaveModelFileOn = false;
        CArchiveDialogAnswer answer(m_archive, true);
        SetManagementWindows(&answer);
        EXPECT_TRUE(ArchiveModelBeforeConversion());
        EXPECT_TRUE(fs::exists(m_archive));
        EXPECT_EQ(ModelFileHolds(title), c.savedFirst);
        EXPECT_FALSE(theApp.m_bSaveModelFileOn);
    }
}

// Cancel: the caller reads a failed archive, and the model is not saved
// when it has loaded.
TEST_F(ArchiveCommandTest, CancelReportsFailureAndKeepsTheModelUnsaved)
{
    OpenModel("home");
    theApp.m_bSaveModelAfterLoad = true;
    theApp.m_bSaveModelSuppressed = false;
    CArchiveDialogAnswer answer(m_archive, false);
    SetManagementWindows(&answer);
    EXPECT_FALSE(ArchiveModelBeforeConversion());
    EXPECT_FALSE(theApp.m_bArchiveResult);
    EXPECT_FALSE(theApp.m_bSaveModelAfterLoad);
    EXPECT_TRUE(theApp.m_bSaveModelSuppressed);
    EXPECT_FALSE(fs::exists(m_archive));
}

} // namespace
