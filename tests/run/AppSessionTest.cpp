#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "run/AnalysisAppAdapter.h"
#include "run/AppSessionAdapter.h"
#include "run/RunAppAdapter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

// Code that reaches the session before the program installed it fails
// loudly, naming the service, rather than working on a state of its own.
// (The test program installs the session before its first test; the test
// puts it back.)
TEST(AppSessionTest, TheSessionUsedBeforeItIsInstalledSaysSo)
{
    SetAppSession(nullptr);
    std::string message = "nothing thrown";
    try
    {
        AppSession();
    }
    catch (const std::logic_error& e)
    {
        message = e.what();
    }
    EXPECT_NE(message.find("application session"), std::string::npos) << message;
    InstallAppSession(theApp);
}

// The session names the same state of the application object as the
// subsystems' services: what one sets, the others read.
TEST(AppSessionTest, TheSessionAndTheSubsystemsServicesShareTheApplicationsState)
{
    const bool stop = theApp.m_bStopRequested;
    const BOOL idle = theApp.m_bIdle;
    const int caseNumber = theApp.m_nCurrentCaseNumber;
    const CString description = theApp.m_strCurrentCaseDescription;
    const bool mip = theApp.m_bMipActivated;
    const int suppressed = theApp.m_bSuppressUserInterface;
    const bool automated = theApp.m_bAutomated;
    const int mode = theApp.m_nAnalysisMode;

    IAppSession& session = AppSession();
    CRunAppAdapter run(theApp);
    CAnalysisAppAdapter analysis(theApp);

    session.SetStopRequested(!stop);
    EXPECT_EQ(theApp.m_bStopRequested, !stop);
    session.SetIdle(false);
    EXPECT_EQ(theApp.m_bIdle, FALSE);
    session.SetRunStatus("USER EXIT");
    EXPECT_EQ(theApp.m_strRunStatus, CString("USER EXIT"));
    run.SetCurrentCase(caseNumber + 7, description);
    EXPECT_EQ(session.CurrentCaseNumber(), caseNumber + 7);
    session.SetCurrentCaseNumber(caseNumber + 8);
    EXPECT_EQ(theApp.m_nCurrentCaseNumber, caseNumber + 8);
    session.SetMipActivated(!mip);
    EXPECT_EQ(theApp.m_bMipActivated, !mip);
    session.SetUserInterfaceSuppressed(suppressed == 0);
    EXPECT_EQ(theApp.m_bSuppressUserInterface, suppressed == 0 ? 1 : 0);
    session.SetAutomated(!automated);
    EXPECT_EQ(theApp.m_bAutomated, !automated);
    EXPECT_EQ(analysis.ShowsDialogs(), automated && theApp.m_bShowRunDialogs);
    session.SetAnalysisMode(mode + 3);
    EXPECT_EQ(theApp.m_nAnalysisMode, mode + 3);
    session.Maxima(AnalysisBoundKind::Column)["X1"] = 5.0;
    EXPECT_EQ(&theApp.m_ColumnMaxMap, &session.Maxima(AnalysisBoundKind::Column));
    EXPECT_EQ(&theApp.m_ProductMinMap, &session.Minima(AnalysisBoundKind::Product));
    session.ClearBounds();
    EXPECT_TRUE(theApp.m_ColumnMaxMap.empty());

    theApp.m_bStopRequested = stop;
    theApp.SetIdle(idle);
    theApp.m_strRunStatus.Empty();
    theApp.m_nCurrentCaseNumber = caseNumber;
    theApp.m_bMipActivated = mip;
    theApp.m_bSuppressUserInterface = suppressed;
    theApp.m_bAutomated = automated;
    theApp.m_nAnalysisMode = mode;
}

// Each busy flag and the run's failure is its own member of the application
// object: setting one through the session leaves the others as they were.
TEST(AppSessionTest, TheBusyFlagsAndTheRunsFailureAreEachTheirOwn)
{
    IAppSession& session = AppSession();
    struct Flag
    {
        const char* name;
        bool CQUOR32App::*member;
        bool (IAppSession::*get)() const;
        void (IAppSession::*set)(bool);
    };
    const Flag flags[] = {
        {"data validation", &CQUOR32App::m_bDataValidationRunning, &IAppSession::DataValidationRunning,
         &IAppSession::SetDataValidationRunning},
        {"input image export", &CQUOR32App::m_bInputImageExportRunning, &IAppSession::InputImageExportRunning,
         &IAppSession::SetInputImageExportRunning},
        {"nonlinear solve", &CQUOR32App::m_bNonlinearSolveRunning, &IAppSession::NonlinearSolveRunning, nullptr},
        {"scenario batch", &CQUOR32App::m_bScenarioBatchRunning, &IAppSession::ScenarioBatchRunning,
         &IAppSession::SetScenarioBatchRunning},
        {"run failed", &CQUOR32App::m_bRunFailed, &IAppSession::RunFailed, &IAppSession::SetRunFailed},
    };
    for (const Flag& flag : flags)
    {
        SCOPED_TRACE(flag.name);
        for (const Flag& other : flags)
            theApp.*other.member = false;
        theApp.*flag.member = true;
        for (const Flag& other : flags)
            EXPECT_EQ((session.*other.get)(), &other == &flag) << other.name;
        if (flag.set)
        {
            (session.*flag.set)(false);
            EXPECT_FALSE(theApp.*flag.member);
            (session.*flag.set)(true);
            for (const Flag& other : flags)
                EXPECT_EQ(theApp.*other.member, &other == &flag) << other.name;
        }
        theApp.*flag.member = false;
    }
}

} // namespace
