// The outside analysis programs through a double that records every
// property put and call: the order and values of the matrix analysis
// program's calls (results database mode for the solution's listings, the
// version check), the solution browser's kept reference, and the message
// that names a program this platform does not have.
#include "run/AnalysisProgramLaunch.h"

#include "appcore/AnalysisPrograms.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Turns every put and call into one line of "id value" in a list shared with RecordingPrograms, so
// creations and calls stay in one order. Texts are quoted, which makes an empty one visible:
// PutText(4, "") gives "4 ''", and PutBool(16, FALSE) gives "16 FALSE". The list is not owned and
// must outlive the document.
class RecordingDocument : public IAutomationDocument
{
public:
    RecordingDocument(std::vector<std::string>* calls, double version, bool opens)
        : m_calls(calls), m_version(version), m_opens(opens)
    {
    }
    void PutBool(int id, BOOL value) override { Add(id, value ? "TRUE" : "FALSE"); }
    void PutText(int id, const CString& value) override { Add(id, "'" + value.str() + "'"); }
    // The call is recorded before the result is given, so an open that is refused still appears in
    // the list.
    BOOL CallWithText(int id, const CString& argument) override
    {
        Add(id, "'" + argument.str() + "'");
        return m_opens ? TRUE : FALSE;
    }
    // On a closed program the exception comes before anything is recorded, so a failed attempt
    // leaves no line behind.
    BOOL CallWithTwoTexts(int id, const CString& a, const CString& b) override
    {
        if (m_closed)
            throw CAutomationError("closed");
        Add(id, "'" + a.str() + "' '" + b.str() + "'");
        return TRUE;
    }
    void CallWithLong(int id, long value) override { Add(id, std::to_string(value)); }
    // A read has no value to record, so it shows as "?"; "13 ?" in the expected lists is the
    // version being asked for.
    double CallForDouble(int id) override
    {
        Add(id, "?");
        return m_version;
    }
    // Public so that a test can close the program from outside while the code under test still
    // holds its reference.
    bool m_closed = false;

private:
    // The other members record through here, so once the document is closed each of them throws
    // CAutomationError, as a call to a program that has gone away would.
    void Add(int id, const std::string& value)
    {
        if (m_closed)
            throw CAutomationError("the program was closed");
        m_calls->push_back(std::to_string(id) + " " + value);
    }
    std::vector<std::string>* m_calls;
    double m_version;
    bool m_opens;
};

// Stands in for the installed programs: both are reported present, and the documents it creates
// write into the same list. The default version 3.6 lies above the required 3.50, so a test that
// wants a refusal passes a lower one.
class RecordingPrograms : public IAnalysisPrograms
{
public:
    explicit RecordingPrograms(std::vector<std::string>* calls, double version = 3.6)
        : m_calls(calls), m_version(version)
    {
    }
    BOOL HasMatrixAnalysis() override { return TRUE; }
    BOOL HasSolutionBrowser() override { return TRUE; }
    std::shared_ptr<IAutomationDocument> CreateMatrixAnalysis() override
    {
        m_calls->push_back("create matrix analysis");
        return std::make_shared<RecordingDocument>(m_calls, m_version, true);
    }
    // Each call makes a new document and keeps it in the public field, which therefore points to
    // the newest browser only. The creation line in the list lets a test count how often a browser
    // was made.
    std::shared_ptr<IAutomationDocument> CreateSolutionBrowser() override
    {
        m_calls->push_back("create solution browser");
        browser = std::make_shared<RecordingDocument>(m_calls, 0, true);
        return browser;
    }
    std::shared_ptr<RecordingDocument> browser;

private:
    std::vector<std::string>* m_calls;
    double m_version;
};

class AnalysisProgramsTest : public ::testing::Test
{
protected:
    // The folder and name are set both in the application and in the model, and the expected paths
    // under /home/m/Refinery follow from them. No programs are installed here; a test that needs
    // them does so itself.
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        theApp.SetCurrentModelFolder("/home/m", "Refinery");
        m_model.m_strModelName = "Refinery";
        m_model.SetModelDirectory("/home/m/Refinery");
    }
    // The kept browser document holds a bare pointer to m_calls, a member of this fixture, so its
    // reference is released here and cannot write to the list after the test. The previous
    // presenter is put back because m_presenter dies with the fixture.
    void TearDown() override
    {
        ReleaseSolutionBrowser();
        SetAnalysisPrograms(nullptr);
        SetMessagePresenter(m_previous);
    }
    // Gives an empty text when nothing was shown, since back() on an empty list is undefined.
    CString LastMessage() const
    {
        return m_presenter.GetMessages().empty() ? CString() : m_presenter.GetMessages().back().text;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::AppStateGuard m_state;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    std::vector<std::string> m_calls;
};

TEST_F(AnalysisProgramsTest, ResultsDatabaseListings)
{
    struct Case
    {
        const char* name;
        bool database;
    };
    // The names differ in case and in what surrounds "mpsbcd", before or after it; mps.lst shows
    // that the extension alone does not make a results listing.
    for (const Case& c : {Case{"mpsbcd.lst", true}, Case{"MPSBCD001.LST", true}, Case{"ExtendedTagMpsBcd.lst", true},
                          Case{"mps.lst", false}, Case{"MPSPROB.MPS", false}})
    {
        EXPECT_EQ(IsResultsDatabaseListing(c.name), c.database) << c.name;
    }
}

TEST_F(AnalysisProgramsTest, TheMatrixAnalysisProgramIsCalledInOrder)
{
    SetAnalysisPrograms(std::make_unique<RecordingPrograms>(&m_calls));
    ASSERT_TRUE(LaunchMatrixAnalysis(&m_model, "mpsbcd.lst"));
    // The version is read before any property is put. The database and table names are set before
    // the file is opened by 9, and afterwards 5, 8, 6 and 7 are emptied and 16 goes back to FALSE,
    // so the order of this list is part of the test.
    const std::vector<std::string> database = {"create matrix analysis",
                                               "13 ?",
                                               "1 TRUE",
                                               "16 TRUE",
                                               "4 ''",
                                               "5 '/home/m/Refinery/Results.Mdb'",
                                               "18 ''",
                                               "8 'PrSolution'",
                                               "6 'PrPrimalColumn'",
                                               "7 'PrPrimalRow'",
                                               "9 '/home/m/Refinery/mpsbcd.lst'",
                                               "11 1",
                                               "5 ''",
                                               "8 ''",
                                               "6 ''",
                                               "7 ''",
                                               "16 FALSE"};
    EXPECT_EQ(m_calls, database);

    // Server output: no database path, the connection setting instead; a
    // plain matrix opens without the results tables.
    m_calls.clear();
    m_model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    m_model.m_settings.m_DatabaseOutputConnection.SetValue("Server=db;Database=r");
    ASSERT_TRUE(LaunchMatrixAnalysis(&m_model, "MPSBCD.LST"));
    // Index 5 is the sixth call, the one that carried the Results.Mdb path above. The name in
    // capitals still takes the results route.
    EXPECT_EQ(m_calls[5], "5 ''");
    EXPECT_EQ(m_calls[6], "18 'Server=db;Database=r'");
    m_calls.clear();
    // Without a model the puts of 4, 5, 18, 8, 6 and 7 before the opening drop out, while the
    // emptying at the end still takes place.
    ASSERT_TRUE(LaunchMatrixAnalysis(nullptr, "/x/mpsbcd.lst"));
    EXPECT_EQ(m_calls,
              (std::vector<std::string>{"create matrix analysis", "13 ?", "1 TRUE", "16 TRUE", "9 '/x/mpsbcd.lst'",
                                        "11 1", "5 ''", "8 ''", "6 ''", "7 ''", "16 FALSE"}))
        << "without a model the name is taken as given and no solution is read";
}

TEST_F(AnalysisProgramsTest, AnOldProgramIsRefused)
{
    SetAnalysisPrograms(std::make_unique<RecordingPrograms>(&m_calls, 3.4));
    // 3.4 is below 3.50, so the launch stops right after the version is read and no property is
    // put. The message shows two decimals, 3.40.
    EXPECT_FALSE(LaunchMatrixAnalysis(&m_model, "MPSPROB.MPS"));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"create matrix analysis", "13 ?"}));
    EXPECT_EQ(LastMessage(), "The matrix analysis program is version 3.40; version 3.50 or later is needed.");
}

TEST_F(AnalysisProgramsTest, TheBrowserReferenceIsKeptUntilTheProgramCloses)
{
    auto programs = std::make_unique<RecordingPrograms>(&m_calls);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards; it
    // stays usable while these programs are installed.
    RecordingPrograms* p = programs.get();
    SetAnalysisPrograms(std::move(programs));
    ASSERT_TRUE(OpenSolutionBrowser());
    ASSERT_TRUE(OpenSolutionBrowser());
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "create solution browser"), 1);
    p->browser->m_closed = true;
    // The kept document now throws on its next call, and the command answers by creating a second
    // browser, not by failing.
    ASSERT_TRUE(OpenSolutionBrowser()) << "a closed browser is made again";
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "create solution browser"), 2);
    // rfind with position 0 tests only the start of the text: the last recorded line is call 8, so
    // the new browser also received its request after it was created.
    EXPECT_EQ(m_calls.back().rfind("8 ", 0), 0u);
}

TEST_F(AnalysisProgramsTest, WithoutTheProgramsEachSaysSoByName)
{
    EXPECT_FALSE(LaunchMatrixAnalysis(&m_model, "MPSPROB.MPS"));
    // This launch returns FALSE without a message box, unlike the solution browser below.
    EXPECT_TRUE(m_presenter.GetMessages().empty()) << "opening a file by type says it in the run log only";
    EXPECT_FALSE(OpenSolutionBrowser());
    // Find returns 0 only when the message begins with this text; what follows is left open.
    EXPECT_EQ(LastMessage().Find("The solution browser is not available on this platform"), 0);
}

} // namespace
