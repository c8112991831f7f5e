#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/QUOR32App.h"
#include "appcore/RecentFileList.h"
#include "run/AnalysisAppAdapter.h"
#include "run/AppSessionAdapter.h"
#include "run/RunAppAdapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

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

// The nonlinear subsystems' and the analyses' services have no stand-in
// either: until installed, they throw naming the service; the session's
// installation installs them over the same application object.
TEST(AppSessionTest, TheSubsystemsServicesUsedBeforeTheyAreInstalledSaySo)
{
    const struct
    {
        const char* service;
        std::function<void()> remove;
        std::function<void()> use;
    } services[] = {
        {"nonlinear application services", [] { SetNonlinearApp(nullptr); }, [] { NonlinearApp(); }},
        {"analysis application services", [] { SetAnalysisApp(nullptr); }, [] { AnalysisApp(); }},
    };
    for (const auto& s : services)
    {
        s.remove();
        std::string message = "nothing thrown";
        try
        {
            s.use();
        }
        catch (const std::logic_error& e)
        {
            message = e.what();
        }
        EXPECT_NE(message.find(s.service), std::string::npos) << message;
        InstallAppSession(theApp);
        EXPECT_NO_THROW(s.use()) << s.service;
    }
    const int startCase = theApp.m_nStartSolutionCase;
    theApp.m_nStartSolutionCase = startCase + 5;
    EXPECT_EQ(NonlinearApp().StartSolutionCase(), startCase + 5);
    theApp.m_nStartSolutionCase = startCase;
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
    // The plants' lists are made on first use, and only once.
    auto ownLocalModels = std::move(theApp.m_localModels);
    EXPECT_EQ(session.LocalModels(), nullptr);
    CLocalModelLists& locals = session.EnsureLocalModels();
    EXPECT_NE(theApp.m_localModels, nullptr);
    EXPECT_EQ(&locals, theApp.m_localModels.get());
    EXPECT_EQ(&locals, &session.EnsureLocalModels());
    EXPECT_EQ(session.LocalModels(), &locals);
    theApp.m_localModels = std::move(ownLocalModels);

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

// The switch for saving the model files and the table load's errors are set
// through the session on the members the automation members and the table
// load read, and nothing else.
TEST(AppSessionTest, TheSaveSwitchAndTheTableLoadErrorsAreSetOnTheApplication)
{
    IAppSession& session = AppSession();
    const bool saveOn = theApp.m_bSaveModelFileOn;
    const bool loadErrors = theApp.m_bTableLoadErrors;
    for (const bool value : {false, true})
    {
        session.SetSaveModelFileOn(value);
        session.SetTableLoadErrors(!value);
        EXPECT_EQ(theApp.m_bSaveModelFileOn, value);
        EXPECT_EQ(theApp.m_bTableLoadErrors, !value);
        EXPECT_EQ(session.SaveModelFileOn(), value);
        EXPECT_EQ(session.TableLoadErrors(), !value);
    }
    theApp.m_bSaveModelFileOn = saveOn;
    theApp.m_bTableLoadErrors = loadErrors;
}

// The opening of a model works on the application's own state: a new
// model forgets the generation of the last one (and nothing else), the
// recent lists are the application's two lists, and the engine's messages
// are forgotten only where there is a list.
TEST(AppSessionTest, TheOpeningOfAModelWorksOnTheApplicationsState)
{
    CQUOR32App& app = theApp;
    const bool fromFile = app.m_bOpenFromFile;
    const bool saveAfterLoad = app.m_bSaveModelAfterLoad;
    const bool batch = app.m_bScenarioBatchRunning;
    const CString toOpen = app.m_strModelToOpen;
    const bool generationDone = app.m_bGenerationDone;
    const bool generatorLoaded = app.m_bMatrixGeneratorModelLoaded;
    const bool closeRequested = app.m_bCloseModelRequested;
    IAppSession& session = AppSession();

    session.SetModelToOpen("/models/Refinery");
    EXPECT_EQ(app.m_strModelToOpen, CString("/models/Refinery"));
    session.SetOpenFromFile(!fromFile);
    EXPECT_EQ(app.m_bOpenFromFile, !fromFile);
    session.SetSaveModelAfterLoad(!saveAfterLoad);
    EXPECT_EQ(app.m_bSaveModelAfterLoad, !saveAfterLoad);
    session.SetScenarioBatchRunning(!batch);
    EXPECT_EQ(app.m_bScenarioBatchRunning, !batch);

    app.m_bGenerationDone = app.m_bMatrixGeneratorModelLoaded = app.m_bCloseModelRequested = true;
    session.ClearModelLoadFlags();
    EXPECT_FALSE(app.m_bGenerationDone);
    EXPECT_FALSE(app.m_bMatrixGeneratorModelLoaded);
    EXPECT_FALSE(app.m_bCloseModelRequested);
    EXPECT_EQ(app.m_bOpenFromFile, !fromFile);

    std::unique_ptr<CRecentFileList> files = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", 4);
    std::unique_ptr<CRecentFileList> models = std::make_unique<CRecentFileList>(0, "Recent Model List", "Model%d", 4);
    files.swap(app.m_pRecentFileList);
    models.swap(app.m_pRecentModelList);
    EXPECT_EQ(session.RecentFiles(), app.m_pRecentFileList.get());
    EXPECT_EQ(session.RecentModels(), app.m_pRecentModelList.get());
    files.swap(app.m_pRecentFileList);
    models.swap(app.m_pRecentModelList);

    std::unique_ptr<CEngineMessageList, void (*)(CEngineMessageList*)> messages{nullptr, nullptr};
    messages.swap(app.m_engineMessages);
    session.ClearEngineMessages(); // no list: nothing to forget
    EXPECT_EQ(app.m_engineMessages, nullptr);
    messages.swap(app.m_engineMessages);

    app.m_bOpenFromFile = fromFile;
    app.m_bSaveModelAfterLoad = saveAfterLoad;
    app.m_bScenarioBatchRunning = batch;
    app.m_strModelToOpen = toOpen;
    app.m_bGenerationDone = generationDone;
    app.m_bMatrixGeneratorModelLoaded = generatorLoaded;
    app.m_bCloseModelRequested = closeRequested;
}

} // namespace
