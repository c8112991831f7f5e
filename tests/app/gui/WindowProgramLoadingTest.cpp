// What the dynamic linker does at the start of the window and of the
// programs it starts beside itself: COIN-OR and pugixml come from their
// archives and LAPACK is bound at its first call, so none of them is loaded;
// libdeflate is, once, since Qt's image plug-ins load it through libtiff;
// the relative relocations are packed. And the window's start loads no
// print support until something prints.
#include "app/gui/MainFrame.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/support/ProgramLoading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

TEST(WindowProgramLoading, programsStartWithoutTheLibrariesTheyTakeFromArchives)
{
    for (const char* program : {QUOR_WINDOW_PROGRAM, QUOR_DATABASE_TOOL_PROGRAM, QUOR_CASE_COMPARISON_PROGRAM})
    {
        SCOPED_TRACE(program);
        const testsupport::DynamicSection d = testsupport::ReadDynamicSection(program);
        ASSERT_TRUE(d.read);
        for (const std::string& absent : testsupport::LibrariesTakenFromArchives())
            EXPECT_FALSE(testsupport::Needs(d, absent)) << "loads " << absent << ": " << testsupport::Listed(d);
        // Shared with the libraries Qt's plug-ins load, as are SQLite (the
        // SQLite ODBC driver), zlib (Qt, the ZIP library) and the C++ run-time.
        for (const char* shared : {"libdeflate.so", "libsqlite3.so", "libz.so", "libstdc++.so"})
            EXPECT_TRUE(testsupport::Needs(d, shared)) << "does not load " << shared << ": " << testsupport::Listed(d);
        EXPECT_TRUE(testsupport::HasTag(d, DT_RELR)) << "its relative relocations are unpacked";
    }
}

// Whether a Qt print support plug-in is mapped into this process.
bool PrintSupportLoaded()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/printsupport/") != std::string::npos)
            return true;
    return false;
}

TEST_F(RefineryGuiTest, aStartedWindowLoadsNoPrintSupport)
{
    ASSERT_FALSE(PrintSupportLoaded());
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    QApplication::processEvents();
    EXPECT_FALSE(PrintSupportLoaded());
    frame.reset();
    ShutDownWindow();
}

} // namespace
