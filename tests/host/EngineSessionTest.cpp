#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "model/ModelOpenLists.h"
#include "model/QuorPeriod.h"

#include <gtest/gtest.h>

namespace
{

// The engine's objects the host reaches through the session are the
// application's own, made once on first use; the callbacks handed to the
// engine are filled when they are made.
TEST(EngineSessionTest, TheEnginesObjectsAreTheApplicationsMadeOnce)
{
    IAppSession& session = AppSession();
    theApp.m_hostCallbacks.reset();

    QuorEngineHostArea& area = GetHostArea();
    EXPECT_EQ(&area, theApp.m_hostCallbacks.get());
    EXPECT_EQ(&area, &session.HostCallbacks());
    EXPECT_NE(area.callbacks.HostAbortRun, nullptr);
    EXPECT_NE(area.callbacks.HostReportRunStatus, nullptr);

    CEngineMessageList& messages = GetEngineMessages();
    EXPECT_EQ(&messages, theApp.m_engineMessages.get());
    EXPECT_EQ(&messages, &session.EngineMessages());

    CEngineLibraries& libraries = GetEngineLibraries();
    EXPECT_EQ(&libraries, theApp.m_hEngineLibraries.get());
    EXPECT_EQ(&libraries, &session.EngineLibraries());

    EXPECT_EQ(&session.SuppressedWarnings(0), &theApp.m_aSuppressedWarnings);
    EXPECT_EQ(&session.SuppressedWarnings(1), &theApp.m_aSuppressedWarnings2);
}

// Asking whether the periods and the cases are made makes neither: the
// table readers that only look at them leave a fresh program as it was.
TEST(EngineSessionTest, AskingWhetherPeriodsAndCasesAreMadeMakesNothing)
{
    IAppSession& session = AppSession();
    theApp.m_periods.reset();
    theApp.m_caseState.reset();

    EXPECT_EQ(session.PeriodsIfMade(), nullptr);
    EXPECT_EQ(session.CasesIfMade(), nullptr);
    EXPECT_FALSE(theApp.m_periods);
    EXPECT_FALSE(theApp.m_caseState);

    EXPECT_EQ(session.PeriodsIfMade(), &session.Periods());
    EXPECT_EQ(session.CasesIfMade(), &session.Cases());

    theApp.m_periods.reset();
    theApp.m_caseState.reset();
}

// The case state the table readers ask for at every table holds the app's
// periods: asked again while they are the same, its names are left where
// they are (not made again); a period renamed, added or removed is followed.
TEST(EngineSessionTest, TheCaseStatesPeriodsFollowTheAppsAndAreNotMadeAgain)
{
    theApp.m_caseState.reset();
    theApp.m_periods.reset();
    const CString first = "the first period, named long enough to be held apart";
    const CString second = "the second period, named long enough to be held apart";
    CQuorPeriodList& periods = GetPeriodList(theApp);
    periods.m_periods.Add(new CQuorPeriod(first));
    periods.m_periods.Add(new CQuorPeriod(second));
    const CCaseState& state = GetCaseState(theApp);
    ASSERT_EQ(state.m_arrPeriods.GetSize(), 2);
    const char* kept[] = {state.m_arrPeriods[0].GetString(), state.m_arrPeriods[1].GetString()};
    for (int again = 0; again < 3; ++again)
    {
        GetCaseState(theApp);
        ASSERT_EQ(state.m_arrPeriods.GetSize(), 2);
        EXPECT_EQ(state.m_arrPeriods[0].GetString(), kept[0]);
        EXPECT_EQ(state.m_arrPeriods[1].GetString(), kept[1]);
    }
    periods.m_periods[1]->name = "B";
    EXPECT_EQ(GetCaseState(theApp).m_arrPeriods[1], "B");
    periods.m_periods.Add(new CQuorPeriod("C"));
    ASSERT_EQ(GetCaseState(theApp).m_arrPeriods.GetSize(), 3);
    EXPECT_EQ(state.m_arrPeriods[0], first);
    EXPECT_EQ(state.m_arrPeriods[2], "C");
    theApp.m_periods.reset();
    EXPECT_EQ(GetCaseState(theApp).m_arrPeriods.GetSize(), 0);
    theApp.m_caseState.reset();
}

} // namespace
