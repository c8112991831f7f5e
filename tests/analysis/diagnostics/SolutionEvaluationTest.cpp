// The solution evaluation host against a double of the component: the
// property puts, connection and start in their order, a second launch only
// activating, the close shutting the component down, the events (assistant
// windows, the PDIST models text, title, close), the connection strings, and
// the installed programs' answer without a component.
#include "analysis/diagnostics/SolutionEvaluation.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/AppRunServices.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/Path.h"
#include "platform/uicore/DocTemplate.h"
#include "util/ModelFolderFiles.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives the launch, the component's events and the close through two recording doubles, and
// compares the calls they received as lists of text, so an order that changes fails a test as a
// missing call does. The fixture sets up the program-wide state (run log, message presenter,
// templates, open model) and owns the list the component double writes to. A test calls
// InstallDouble itself before it launches, because launching with no component is a case of its
// own. The last test stands outside the fixture and loads an example model from disk instead.
class CEvaluationDouble : public ISolutionEvaluationComponent
{
public:
    // The list is held by reference and must outlive the double. It is a member of the fixture, so
    // calls made while a document closes can still be read after the component is gone.
    explicit CEvaluationDouble(std::vector<std::string>& calls) : m_calls(calls) {}
    void PutText(DispatchId id, const CString& value) override { Record(id, value.str()); }
    // Flags are written in decimal after the hexadecimal id, so flag 1 for id 0x60020005 reads
    // "60020005 1".
    void PutFlag(DispatchId id, short value) override { Record(id, std::to_string(value)); }
    BOOL Advise(ISolutionEvaluationEvents* sink, std::uint32_t& cookie) override
    {
        events = sink;
        // A recognisable value: the launch test expects "unadvise 77", which shows that the cookie
        // handed out here comes back at the close.
        cookie = 77;
        m_calls.push_back("advise");
        return TRUE;
    }
    void Unadvise(std::uint32_t cookie) override { m_calls.push_back("unadvise " + std::to_string(cookie)); }
    void CallStart() override { m_calls.push_back("start"); }
    void CallStartInWindow(std::uint32_t window) override { m_calls.push_back("start in " + std::to_string(window)); }
    void CallActivate() override { m_calls.push_back("activate"); }
    void CallShutdown() override
    {
        // Recorded before the throw, so the call shows in the list although it fails. What is
        // thrown is an int and not a std::exception, so a handler for standard exceptions alone
        // would let it through to the test.
        m_calls.push_back("shutdown");
        throw 1; // errors of the shutdown are ignored
    }
    ISolutionEvaluationEvents* events = nullptr;

private:
    // Writes the id in lower-case hexadecimal without a prefix, then a space and the value. Eight
    // digits and the end mark fit the 16 characters with room to spare.
    void Record(DispatchId id, const std::string& value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(id));
        m_calls.push_back(std::string(text) + " " + value);
    }
    std::vector<std::string>& m_calls;
};

// Gives fixed answers in place of real windows and records the requests a test checks. Every view
// has frame 42 and only frame 9 counts as an open document frame, so the number a call returns
// tells whether a window was made or an existing one was found.
class CRecordingWindows : public ISolutionEvaluationWindows
{
public:
    std::vector<std::string>& calls;
    explicit CRecordingWindows(std::vector<std::string>& c) : calls(c) {}
    std::uint32_t ViewWindow(CQuorDoctorView&) override { return 5; }
    std::uint32_t FrameOfView(IView&) override { return 42; }
    bool IsDocumentFrame(std::uint32_t frame) override { return frame == 9; }
    void ActivateFrame(std::uint32_t frame) override { calls.push_back("activate frame " + std::to_string(frame)); }
    void ShowView(CQuorDoctorView&, bool show) override { calls.push_back(show ? "show view" : "hide view"); }
    bool QueryCloseFrame(std::uint32_t) override { return true; }
    void CloseFrameLater(std::uint32_t frame) override { calls.push_back("close frame " + std::to_string(frame)); }
    void PostStatusMessage(UINT id) override { calls.push_back("status " + std::to_string(id)); }
    // This and Wait leave no trace in the list, so the expected calls do not depend on how often
    // the host resizes or waits.
    void NotifyResized(std::uint32_t) override {}
    void Wait(int) override {}
};

// Members are destroyed in reverse order, so the state guard, declared first, goes last, after the
// temporary folder and the presenter.
class SolutionEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        // The former presenter is kept for TearDown to put back, since the one installed here is a
        // member and dies with the fixture.
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink({});
        // The loader answers each resource id with an empty string, so the templates are
        // registered without any resource texts. The events test later looks one of them up by its
        // view class.
        CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT) { return CString(); });
        InstallSolutionEvaluation();
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "REFINERY";
        GetProgramOptions().Model = "REFINERY";
        GetProgramOptions().HomeDirectory = m_home.str().c_str();
        GetProgramOptions().DatabaseOutputFile = "Results.Mdb";
        theApp.SetCurrentModelFolder(m_home.str().c_str(), "REFINERY");
        // Output to a server store: no results file to find first.
        model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    }
    void TearDown() override
    {
        CDocTemplateRegistry::Get().Clear();
        // The factory made by InstallDouble captures this fixture, so it must be gone before the
        // fixture is destroyed.
        SetSolutionEvaluationFactory(nullptr);
        SetSolutionEvaluationWindows(nullptr);
        SetMessagePresenter(m_previous);
    }
    void InstallDouble()
    {
        // Each call makes a new double, but all of them append to the same m_calls. A test
        // therefore clears the list between its steps.
        SetSolutionEvaluationFactory([this] { return std::make_shared<CEvaluationDouble>(m_calls); });
    }
    // The texts come in the order they were shown, so back() is the latest message.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_presenter.GetMessages())
            out.push_back(r.text.str());
        return out;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_home{"solution-evaluation"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::vector<std::string> m_calls;
};
} // namespace

TEST_F(SolutionEvaluationTest, LaunchSetsThePropertiesInOrderThenActivatesThenShutsDown)
{
    CModelSettingValues& s = theApp.m_model->m_settings;
    // Replaces the server store chosen in SetUp, which brings in the check for a results file that
    // the first launch fails.
    s.m_DatabaseOutputFormat.SetValue("Access");
    s.m_UseQlavOn.SetValue(1);
    s.m_VENK_Solver.SetValue(0);
    // Given without an extension; the component is expected to receive "IterLog.lst".
    s.m_IterationLog.SetValue("IterLog");
    InstallDouble();
    ASSERT_TRUE(CanLaunchSolutionEvaluation(AppSession()));
    // The results file the framework opens first is missing: no window.
    OnLaunchSolutionEvaluation(AppSession());
    EXPECT_EQ(FindEvaluationDocument(), nullptr);
    EXPECT_TRUE(m_calls.empty());
    const std::string database = GetResultsDatabasePath(theApp).str();
    const std::filesystem::path file = PathToUtf8(database.c_str());
    std::filesystem::create_directories(file.parent_path());
    // An empty file is enough for the launch to go on. The temporary stream closes at the end of
    // this statement, so the file is on disk before the next launch looks for it.
    std::ofstream(file) << "";
    OnLaunchSolutionEvaluation(AppSession());
    CQuorDoctorDoc* doc = FindEvaluationDocument();
    ASSERT_NE(doc, nullptr) << ::testing::PrintToString(Messages()) << database;
    const std::string folder = GetCurrentModelDirectory().str();
    // The whole list is compared, so the order counts: 60020004 comes before 60020003, all
    // properties are put before the sink is advised, and the start comes last, when the component
    // has its values and can already raise events.
    const std::vector<std::string> expected = {"60020000 Provider=Microsoft.Jet.OleDb.4.0;Data Source=" + database,
                                               "60020001 " + folder,
                                               "60020002 IterLog.lst",
                                               "60020004 WARN.lst",
                                               "60020003 QLAV_Control.log",
                                               "60020005 1",
                                               "60020006 1",
                                               "advise",
                                               "start"};
    EXPECT_EQ(m_calls, expected);
    // The results database's file name as title reads "Solution Evaluation".
    EXPECT_EQ(doc->GetTitle().str(), "Solution Evaluation");
    // Only the database's file name is replaced as a title; another text is kept as given.
    doc->SetTitle("Other");
    EXPECT_EQ(doc->GetTitle().str(), "Other");

    // Cleared so that the list holds the second launch alone. A single "activate" then proves that
    // no property was put again and no second component was started.
    m_calls.clear();
    OnLaunchSolutionEvaluation(AppSession());
    EXPECT_EQ(m_calls, std::vector<std::string>({"activate"}));
    EXPECT_EQ(FindEvaluationDocument(), doc);

    m_calls.clear();
    // The sink is disconnected before the shutdown. The double throws from that shutdown, so
    // finding no document afterwards also shows that the close is completed despite the error.
    GetEvaluationTemplate()->CloseDocument(doc);
    EXPECT_EQ(m_calls, std::vector<std::string>({"unadvise 77", "shutdown"}));
    EXPECT_EQ(FindEvaluationDocument(), nullptr);

    // The launch was allowed with the settings above, so this one setting is what turns the answer
    // to false.
    s.m_UseVenkMGOn.SetValue(1);
    EXPECT_FALSE(CanLaunchSolutionEvaluation(AppSession()));
}

TEST_F(SolutionEvaluationTest, WithoutTheComponentTheLaunchWarnsAndSaysSoInTheRunLog)
{
    // No double is installed here. The server store set in SetUp spares the launch the results
    // file check, so it gets as far as asking for the component.
    OnLaunchSolutionEvaluation(AppSession());
    EXPECT_EQ(FindEvaluationDocument(), nullptr);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Unable to launch solution evaluation component");
    // The log installed in SetUp is read back through its concrete type; the cast gives null if
    // another log has taken its place.
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    bool said = false;
    for (const RunLogLine& line : log->GetLines())
        said = said || line.text.str().find("The solution evaluation component is not available on this platform") !=
                           std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(SolutionEvaluationTest, ConnectionStringFollowsTheOutputKind)
{
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    // The versioned provider name stands twice, in the middle and at the very end, so the result
    // shows that each occurrence loses its ".1" and not just the first.
    s.m_DatabaseOutputConnection.SetValue("Provider=SQLOLEDB.1;Data Source=host;SQLOLEDB.1");
    EXPECT_EQ(EvaluationConnectionString().str(), "Provider=SQLOLEDB;Data Source=host;SQLOLEDB");
    s.m_DatabaseOutputFormat.SetValue("Access");
    EXPECT_EQ(EvaluationConnectionString().str(),
              "Provider=Microsoft.Jet.OleDb.4.0;Data Source=" + GetResultsDatabasePath(theApp).str());
    // A format that is neither the server store nor Access gives an empty string.
    s.m_DatabaseOutputFormat.SetValue("SQLite");
    EXPECT_EQ(EvaluationConnectionString().str(), "");
}

TEST_F(SolutionEvaluationTest, EventsOpenAssistantsNameTheModelsAndCloseTheWindow)
{
    std::vector<std::string> windowCalls;
    SetSolutionEvaluationWindows(std::make_unique<CRecordingWindows>(windowCalls));
    CDocTemplate* status = CDocTemplateRegistry::Get().ByViewClass("CSolutionStatusFormView");
    ASSERT_NE(status, nullptr);
    CQuorDoctorView statusView;
    // Both factories are replaced so that opening the status window creates a plain document with
    // statusView attached, and no real window. FrameOfView then has a view to answer for, with 42.
    status->SetDocumentFactory([] { return std::make_unique<CDocument>(); });
    status->SetWindowFactory(
        [&statusView](CDocument& d)
        {
            d.AddView(&statusView);
            return TRUE;
        });
    CQuorDoctorSink& sink = GetQuorDoctorSink();
    std::uint32_t out = 0;
    sink.OpenSolutionStatusWindow(3, out); // 3 is no longer a document frame
    EXPECT_EQ(out, 42u);
    EXPECT_EQ(status->Documents().size(), 1u);
    // Reset so that the 42 from the first call cannot pass for an answer to the second. Frame 9 is
    // still open, so it is activated, no second document appears and the value stays 0.
    out = 0;
    sink.OpenSolutionStatusWindow(9, out);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(status->Documents().size(), 1u);
    EXPECT_EQ(windowCalls, std::vector<std::string>({"activate frame 9"}));

    // A global model with two local models, only the first with a PDIST entry.
    CQuorModelFile& main = *theApp.m_model;
    main.SetModelType(MODELTYPE_GLOBAL);
    main.AddTableIfMissing("PDIST", 0);
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    auto* first = new CQuorModelFile;
    first->m_strModelName = "NORTH";
    // The entry has no source, which is why NORTH is listed with "false". SOUTH has no entry at
    // all and gets no line.
    first->AddTableIfMissing("PDIST", 0);
    auto* second = new CQuorModelFile;
    second->m_strModelName = "SOUTH";
    // The list takes the raw pointers; DeleteLocalModelFiles below disposes of the two models.
    lists.m_localModelFiles.Add(first);
    lists.m_localModelFiles.Add(second);
    CString text;
    sink.GetPDIST(text);
    EXPECT_EQ(text.str(), "<Models>\n\t<Model Name=\"REFINERY\" PDIST=\"false\"/>\n"
                          "\t<Model Name=\"NORTH\" PDIST=\"false\"/>\n</Models>\n");
    const std::string file = m_home.File("models.xml");
    std::ofstream(file) << text.str();
    // xmllint prints nothing with --noout, and its exit status is 0 only for well-formed text. The
    // tool must be on the path, or this check fails.
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
    lists.DeleteLocalModelFiles();

    // Title, close and ready go to the evaluation window.
    InstallDouble();
    OnLaunchSolutionEvaluation(AppSession());
    CQuorDoctorDoc* doc = FindEvaluationDocument();
    ASSERT_NE(doc, nullptr);
    CQuorDoctorView view;
    // Attached by hand, as no window factory makes a view for this document. The events below act
    // on the document's view.
    doc->AddView(&view);
    sink.SetWindowHandle(11);
    EXPECT_EQ(view.m_embeddedWindow, 11u);
    sink.SetTitle("Evaluation of REFINERY");
    EXPECT_EQ(doc->GetTitle().str(), "Evaluation of REFINERY");
    // Drops "activate frame 9" and whatever the launch recorded, so the list covers just the two
    // events that follow, with the close request last.
    windowCalls.clear();
    sink.UIReady();
    sink.CloseMe();
    EXPECT_EQ(windowCalls,
              std::vector<std::string>({"show view", "activate frame 42", "status 57345", "close frame 42"}));
    // The view is a local object, so the document must let go of it before it leaves scope.
    doc->RemoveView(&view);
}

// GetPDIST's models text for examples/Global: the global model first, then
// its local models in their loaded order, each with a PDIST entry; the text
// is well-formed XML.
TEST(SolutionEvaluationPdist, TheGlobalExampleNamesItsModelsInWellFormedXml)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("evaluation-pdist");
    // The global model and its two local models are copied side by side into one home folder,
    // under their own names.
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
    {
        ASSERT_TRUE(testsupport::CopyExampleModel(name, home.path() / name));
    }
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    theApp.m_bUnattended = true;
    GetProgramOptions().HomeDirectory = CString(home.str().c_str());
    GetProgramOptions().Model = "Global";
    ASSERT_TRUE(theApp.LoadModel());
    // The example's model files list PDIST without a source; the first local
    // model's gets an enabled one.
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    ASSERT_EQ(lists.m_localModelFiles.GetSize(), 2);
    theApp.m_model->AddTableIfMissing("PDIST", 0);
    CQuorModelFile* north = lists.m_localModelFiles.GetAt(0);
    north->AddTableIfMissing("PDIST", 0);
    // Only this model gets a source that is switched on, so it alone should read "true"; an entry
    // without a source still lists its model, with "false".
    ASSERT_TRUE(AddTableToModelFile(north, "PDIST", "Distributions.xlsx", "PDIST", true));
    const std::string expected = "<Models>\n\t<Model Name=\"Global\" PDIST=\"false\"/>\n"
                                 "\t<Model Name=\"NorthPlant\" PDIST=\"true\"/>\n"
                                 "\t<Model Name=\"SouthPlant\" PDIST=\"false\"/>\n</Models>\n";
    // Calls the builder directly, so neither a component nor an event sink is needed here.
    const CString text = BuildPdistModelsText();
    SetMessagePresenter(previous);
    EXPECT_EQ(text.str(), expected);
    const std::string file = home.File("models.xml");
    std::ofstream(file) << text.str();
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
}
