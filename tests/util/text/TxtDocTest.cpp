/*
 * Exercises the document classes on real files in a temporary folder: opening, saving, noticing a
 * change on disk, refusing to close, and splitting a validation listing into sections. The fixture
 * catches messages and beeps in a headless presenter, so tests can count them. Hooks that tests
 * set on the document classes are static and outlive a document, so TearDown clears them.
 */
#include "util/text/QuorTxtDoc.h"
#include "util/text/TxtDoc.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Counts notifications, so a test can tell one update from none or several.
struct CountingView : IView
{
    int updates = 0;
    void OnUpdate(IView*, long) override { ++updates; }
};

class TxtDocTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = SetMessagePresenter(&m_presenter); }
    void TearDown() override
    {
        // The presenter in use is a member of this fixture, so the former one must be back before
        // the fixture is destroyed.
        SetMessagePresenter(m_previous);
        CQuorGDataValidationTxtDoc::SetGlobalModelTest(nullptr);
        CQuorTxtDoc::SetTagDictionaryProvider(nullptr);
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"txtdoc"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

TEST_F(TxtDocTest, OpenSaveTitleAndDiskChange)
{
    const std::string path = m_folder / "run/case1.lst";
    std::filesystem::create_directories(m_folder / "run");
    std::ofstream(path, std::ios::binary) << "one\r\ntwo";

    CTxtDoc doc;
    // The title below is the path without this folder, which leaves "run/case1.lst".
    doc.SetBaseDirectoryProvider([&] { return CString(m_folder.str().c_str()); });
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    doc.SetPathName(path.c_str());
    EXPECT_EQ(doc.GetTitle(), "run/case1.lst"); // a window title shows the file system's separator
    EXPECT_EQ(doc.GetLineCount(), 2);

    CountingView view;
    doc.AddView(&view);
    EXPECT_FALSE(doc.CheckDiskChange());
    std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nthree";
    EXPECT_TRUE(doc.CheckDiskChange());
    EXPECT_EQ(doc.GetLineCount(), 3);
    // CheckDiskChange ran twice, but only the call that found a change told the view.
    EXPECT_EQ(view.updates, 1);

    // Saved as held, through a temporary file.
    const std::string copy = m_folder / "copy.lst";
    ASSERT_TRUE(doc.OnSaveDocument(copy.c_str()));
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo\r\nthree");

    // A missing file: refused with its path, the document empty.
    m_presenter.Clear();
    CTxtDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument((m_folder / "none.lst").c_str()));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_GE(m_presenter.GetMessages()[0].text.Find("none.lst"), 0);
    EXPECT_EQ(missing.GetLineCount(), 0);
    // The view is declared after the document and so destroyed before it; unregistering it here
    // leaves the document no dangling pointer.
    doc.RemoveView(&view);
}

TEST_F(TxtDocTest, RunLogStaysOpenWhileARunWritesAndKnowsItsTags)
{
    CQuorTxtDoc log;
    log.OnNewDocument();
    log.AppendText("Case 1 started\n");
    EXPECT_TRUE(log.IsModified());
    log.m_bCanClose = FALSE;
    EXPECT_FALSE(log.CanCloseFrame(nullptr));
    EXPECT_EQ(m_presenter.GetBeeps().size(), 1u);
    log.m_bCanClose = TRUE;
    // The flag is cleared before the second try, so that the result doesn't depend on unsaved
    // text.
    log.SetModifiedFlag(FALSE);
    EXPECT_TRUE(log.CanCloseFrame(nullptr));

    EXPECT_FALSE(CQuorTxtDoc::HasTagAliases());
    // The first dictionary is empty, so the answer has to come from looking past it to the second.
    CQuorTxtDoc::SetTagDictionaryProvider([] { return std::vector<std::vector<TagPair>>{{}, {{"A1", "ALPHA_1"}}}; });
    EXPECT_TRUE(CQuorTxtDoc::HasTagAliases());
}

TEST_F(TxtDocTest, DataValidationListingIsSectionedOnlyForGlobalModels)
{
    std::string text;
    for (int page = 0; page < 3; ++page)
        text += "\fDATA VALIDATION\r\n\r\n\r\n\r\nSame Title\r\nline\r\n";
    const std::string path = m_folder / "validation.lst";
    std::ofstream(path, std::ios::binary) << text;

    CQuorGDataValidationTxtDoc local;
    ASSERT_TRUE(local.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(local.IsSectioned());
    // Each page has six lines, so page 2, counted from 0, starts at 2 * 6 = 12.
    EXPECT_EQ(local.GetPageStartLine(2), 12);

    // Must be set before the document opens the file. The same bytes now give sections, and three
    // pages with one title make a single section.
    CQuorGDataValidationTxtDoc::SetGlobalModelTest([] { return true; });
    CQuorGDataValidationTxtDoc global;
    ASSERT_TRUE(global.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(global.IsSectioned());
    EXPECT_EQ(global.GetSectionCount(), 1);
}
} // namespace
