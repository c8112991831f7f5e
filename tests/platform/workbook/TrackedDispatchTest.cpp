// Tracked automation drivers over the workbook application: use counts and
// the live list, attaching to the running application, and the workbooks the
// application keeps until they are saved or closed.
#include "platform/workbook/TrackedDispatch.h"

#include "platform/workbook/WorkbookApplication.h"
#include "platform/workbook/XlsxEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Collect is a plain function handed over by address, so it has no object to write to and the
// lines gather here. They outlive a LogScope until the next one clears them.
std::vector<std::string> g_log;
void Collect(const CString& text)
{
    g_log.push_back(text.str());
}

// Records automation log lines for the lifetime of one test. Declare it before the first call
// whose message is to be checked. Scopes do not nest, because the destructor sets the hook to null
// and does not restore an earlier one.
struct LogScope
{
    LogScope()
    {
        g_log.clear();
        SetAutomationLogHook(&Collect);
    }
    ~LogScope() { SetAutomationLogHook(nullptr); }
    // A substring match over the recorded lines, so a test names only the telling part of a
    // message.
    bool Has(const std::string& part) const
    {
        for (const auto& line : g_log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Borrows the application behind a driver without adding a reference, so the pointer is good only
// while some driver still holds the application. It is null for an empty driver or for a dispatch
// of another type.
CWorkbookApplication* App(const COleDispatchDriver& driver)
{
    return dynamic_cast<CWorkbookApplication*>(driver.m_lpDispatch);
}
} // namespace

TEST(TrackedDispatch, UseCountsAndTheLiveList)
{
    // The list is shared by the whole process, so every size and index below is taken relative to
    // this starting point.
    const size_t before = GetLiveTrackedDispatches().size();
    auto a = std::make_unique<TrackedDispatch>();
    auto b = std::make_unique<TrackedDispatch>();
    auto c = std::make_unique<TrackedDispatch>();
    ASSERT_EQ(GetLiveTrackedDispatches().size(), before + 3);

    // A failed creation still counts; freeing brings the count back and unlists.
    COleException error;
    EXPECT_FALSE(b->CreateTrackedDispatch("Word.Application", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_FALSE(b->CreateTrackedDispatchByClsid(CLSID{}, &error));
    EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
    // Both failed attempts counted, one by program name and one by class id. The single free that
    // follows must take the count from 2 straight to 0, not to 1.
    EXPECT_EQ(b->useCount, 2);
    b->FreeTrackedDispatch();
    EXPECT_EQ(b->useCount, 0);
    const auto& live = GetLiveTrackedDispatches();
    ASSERT_EQ(live.size(), before + 2);
    // The list keeps creation order when an entry in the middle goes: without b, c moves up to the
    // slot right after a.
    EXPECT_EQ(live[before], a.get());
    EXPECT_EQ(live[before + 1], c.get());
    b->FreeTrackedDispatch(); // not listed any more: only the (empty) release
    EXPECT_EQ(b->useCount, 0);
    EXPECT_EQ(GetLiveTrackedDispatches().size(), before + 2);

    // A record deleted without being freed leaves the list too.
    c.reset();
    EXPECT_EQ(GetLiveTrackedDispatches().size(), before + 1);
    a->FreeTrackedDispatch();
    EXPECT_EQ(GetLiveTrackedDispatches().size(), before);
}

TEST(TrackedDispatch, AttachingToTheRunningApplication)
{
    LogScope log;
    COleDispatchDriver other;
    COleException error;
    // Nothing has been created yet in this test, so there is no running application to attach to
    // and the driver stays empty.
    EXPECT_FALSE(GetActiveDispatch(other, "Excel.Application", &error));
    EXPECT_EQ(error.m_sc, MK_E_UNAVAILABLE);
    EXPECT_EQ(other.m_lpDispatch, nullptr);

    TrackedDispatch shared;
    // The name matches in lower case and with a version suffix, and the application is then found
    // under the plain name.
    ASSERT_TRUE(shared.CreateTrackedDispatch("excel.application.9"));
    ASSERT_NE(App(shared.driver), nullptr);
    ASSERT_TRUE(GetActiveDispatch(other, "Excel.Application", &error));
    EXPECT_EQ(other.m_lpDispatch, shared.driver.m_lpDispatch);
    // One reference belongs to the record's driver and one to the attached driver.
    EXPECT_EQ(other.m_lpDispatch->GetRefCount(), 2u);

    EXPECT_TRUE(ReloadExcelAddIns(other));
    EXPECT_TRUE(log.Has("no spreadsheet add-ins"));
    COleDispatchDriver empty;
    EXPECT_FALSE(ReloadExcelAddIns(empty));

    // Freeing the record drops only its own reference; the attached driver keeps the application.
    shared.FreeTrackedDispatch();
    ASSERT_NE(App(other), nullptr);
    EXPECT_EQ(other.m_lpDispatch->GetRefCount(), 1u);
    other.ReleaseDispatch();
    // The attached driver held the last reference, so after its release the application no longer
    // counts as running.
    EXPECT_FALSE(GetActiveDispatch(other, "Excel.Application", &error));
}

TEST(TrackedDispatch, ApplicationKeepsItsWorkbooksUntilSavedOrClosed)
{
    LogScope log;
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quor-tracked-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const CString path((dir / "book.xlsx").string());
    {
        CXlsxEditor seed;
        ASSERT_TRUE(seed.CreateNew("S"));
        ASSERT_TRUE(seed.SetNumber(0, 0, 0, 1));
        ASSERT_TRUE(seed.SaveAs(path));
    }
    // Reads the file afresh on each call, so the comparisons see what is on disk and not what a
    // workbook holds in memory.
    auto bytes = [&]
    {
        std::ifstream in(path.str(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string original = bytes();
    {
        TrackedDispatch record;
        ASSERT_TRUE(record.CreateTrackedDispatch("Excel.Application"));
        CWorkbookApplication* app = App(record.driver);
        CString error;
        int book = app->OpenWorkbook(path, TRUE, error);
        ASSERT_EQ(book, 0) << error.str();
        // Opening a path that is already open hands back the existing index, here 0, and adds no
        // second workbook.
        EXPECT_EQ(app->OpenWorkbook(path, TRUE, error), 0); // the same workbook
        // This changes A1 in memory only. The read-only open makes the save below fail, so the 2
        // must never reach the file.
        ASSERT_TRUE(app->GetWorkbook(book)->SetNumber(0, 0, 0, 2));
        EXPECT_FALSE(app->SaveWorkbook(book, error));
        EXPECT_NE(error.Find("read-only"), -1);
        int added = app->AddWorkbook("New", error);
        ASSERT_EQ(added, 1);
        // An added workbook has no file behind it yet, so a plain save has nowhere to write.
        EXPECT_FALSE(app->SaveWorkbook(added, error));
        app->SetVisible(TRUE);
        EXPECT_TRUE(log.Has("no effect"));
        EXPECT_FALSE(app->Run("Auto_Open"));
        // From here on app is a dangling pointer. The checks that follow use only the log and the
        // file.
        record.FreeTrackedDispatch(); // the last reference: both workbooks closed unsaved
    }
    EXPECT_TRUE(log.Has("book.xlsx closed without saving"));
    EXPECT_TRUE(log.Has("(new, never saved) closed without saving"));
    EXPECT_EQ(bytes(), original);

    // Closing with the save flag writes the workbook; a locked one does not open.
    {
        COleDispatchDriver driver;
        ASSERT_TRUE(driver.CreateDispatch("Excel.Application"));
        CWorkbookApplication* app = App(driver);
        CString error;
        int book = app->OpenWorkbook(path, FALSE, error);
        ASSERT_GE(book, 0);
        ASSERT_TRUE(app->GetWorkbook(book)->SetNumber(0, 0, 0, 3));
        ASSERT_TRUE(app->CloseWorkbook(book, TRUE, error)) << error.str();
        EXPECT_EQ(app->GetWorkbookCount(), 0);
        EXPECT_NE(bytes(), original);
        // The temporary stream closes the file at the end of this statement, so the lock file
        // exists before the next open. Its presence alone makes a writable open return -1, with a
        // message naming the lock file.
        std::ofstream(dir / "~$book.xlsx") << "x";
        EXPECT_EQ(app->OpenWorkbook(path, FALSE, error), -1);
        EXPECT_NE(error.Find("~$book.xlsx"), -1) << error.str();
    }
    std::filesystem::remove_all(dir);
}
