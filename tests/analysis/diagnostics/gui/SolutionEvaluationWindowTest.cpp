// The Solution Evaluation window with a double of the component: the launch
// opens one frame and the component starts inside the view's window on its
// worker thread; its events embed its window, show the view and close the
// frame, which shuts the component down.
#include "analysis/diagnostics/gui/SolutionEvaluationWindow.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/ChildFrame.h"
#include "platform/uicore/DocTemplate.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Runs a launch, a second launch and a close through real Qt windows in an MDI area, while the
// double notes what it is asked to do. Calls may arrive on the component's worker thread while the
// test polls, so the list is guarded by a mutex. The test shares ownership of the component, which
// lets it raise the events itself and still read the calls after the window is gone.
class CRecordingComponent : public ISolutionEvaluationComponent
{
public:
    void PutText(DispatchId, const CString&) override {}
    void PutFlag(DispatchId, short) override {}
    BOOL Advise(ISolutionEvaluationEvents* sink, std::uint32_t& cookie) override
    {
        // Kept so that the test can raise events through it, as a running component would.
        events = sink;
        cookie = 1;
        return TRUE;
    }
    void Unadvise(std::uint32_t) override { Record("unadvise"); }
    void CallStart() override { Record("start"); }
    void CallStartInWindow(std::uint32_t window) override
    {
        // The window and the call are stored under one lock. Once the test has seen the call
        // through Calls(), it can read startWindow without finding a half-made state.
        std::lock_guard<std::mutex> lock(mutex);
        startWindow = window;
        calls.push_back("start in window");
    }
    void CallActivate() override { Record("activate"); }
    void CallShutdown() override { Record("shutdown"); }
    // Returns a copy made under the lock, so the caller can look through it while another thread
    // adds calls.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    ISolutionEvaluationEvents* events = nullptr;
    std::uint32_t startWindow = 0;

private:
    void Record(const char* call)
    {
        // The mutex is not recursive, so this must not be called with it held. That is why
        // CallStartInWindow appends to the list itself.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};
} // namespace

TEST(SolutionEvaluationWindow, TheComponentLivesInTheViewUntilItClosesTheFrame)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("evaluation-window");
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // The program keeps a pointer to this local area; it is set back to null at the end, before
    // the area is destroyed.
    SetDocumentArea(&area);
    CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT) { return CString(); });
    RegisterSolutionEvaluationWindow();
    auto component = std::make_shared<CRecordingComponent>();
    // Hands out the same component each time, the one the test holds on to.
    SetSolutionEvaluationFactory([component] { return component; });
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "REFINERY";
    model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    GetProgramOptions().Model = "REFINERY";
    GetProgramOptions().HomeDirectory = home.str().c_str();

    OnLaunchSolutionEvaluation(AppSession());
    ASSERT_EQ(area.subWindowList().size(), 1);
    CQuorDoctorView* view = FindEvaluationView();
    ASSERT_NE(view, nullptr);
    // The start happens on another thread and may come after the launch has returned. The wait
    // keeps processing events meanwhile and gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !component->Calls().empty(); }, 5000));
    EXPECT_EQ(component->Calls(), std::vector<std::string>({"start in window"}));
    // Turns the number the component received back into a widget, which proves that it was given
    // the view's own window.
    QWidget* viewWindow = EvaluationWindowOf(component->startWindow);
    ASSERT_NE(viewWindow, nullptr);
    EXPECT_EQ(viewWindow->objectName(), QStringLiteral("CQuorDoctorView"));
    EXPECT_FALSE(viewWindow->isVisible()); // hidden until the component is ready

    // A second launch only activates the running component.
    OnLaunchSolutionEvaluation(AppSession());
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(component->Calls().back(), "activate");

    component->events->SetWindowHandle(77);
    EXPECT_EQ(view->m_embeddedWindow, 77u);
    component->events->UIReady();
    EXPECT_TRUE(viewWindow->isVisible());

    component->events->CloseMe();
    // The frame does not close within CloseMe itself but later, so the event loop has to run until
    // the area is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.subWindowList().isEmpty(); }, 5000));
    EXPECT_EQ(FindEvaluationDocument(), nullptr);
    const std::vector<std::string> calls = component->Calls();
    // Guards the index below, which would wrap round with fewer than two calls. Only the last two
    // are compared, since the start and the activation come before them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "unadvise");
    EXPECT_EQ(calls.back(), "shutdown");

    SetSolutionEvaluationFactory(nullptr);
    SetSolutionEvaluationWindows(nullptr);
    CDocTemplateRegistry::Get().Clear();
    SetDocumentArea(nullptr);
    SetMessagePresenter(previous);
    // Deletions queued with deleteLater are delivered now, while the area and the state guard
    // still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
