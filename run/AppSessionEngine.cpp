// The application session over the application object: the engine's host
// side (ISessionEngine).
#include "run/AppSessionAdapter.h"

#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "model/CrudeReferenceTables.h"

CEngineMessageList& CAppSessionAdapter::EngineMessages()
{
    // Made on first use and then kept in the application, so messages gathered by one caller are
    // there for the next. The test keeps a second call from replacing the list and losing them.
    if (!m_app.m_engineMessages)
        m_app.m_engineMessages = MakeLibraryObject<CEngineMessageList>();
    return *m_app.m_engineMessages;
}

CAutoDestructArray<CPtrArray, CWarningMsg*>& CAppSessionAdapter::SuppressedWarnings(int list)
{
    return list == 1 ? m_app.m_aSuppressedWarnings2 : m_app.m_aSuppressedWarnings;
}

CEngineLibraries& CAppSessionAdapter::EngineLibraries()
{
    if (!m_app.m_hEngineLibraries)
        m_app.m_hEngineLibraries = MakeLibraryObject<CEngineLibraries>();
    return *m_app.m_hEngineLibraries;
}

QuorEngineHostArea& CAppSessionAdapter::HostCallbacks()
{
    if (!m_app.m_hostCallbacks)
    {
        // The area must exist before its callback table can be filled. Both steps stand inside the
        // test, so the table is filled once for each area made, and later calls return it as it
        // is.
        m_app.m_hostCallbacks = MakeLibraryObject<QuorEngineHostArea>();
        FillHostCallbackTable(m_app.m_hostCallbacks->callbacks);
    }
    return *m_app.m_hostCallbacks;
}

// Overwrites all four counters together; to change one, the caller has to pass the other three
// again. Arguments go to indexes 0 to 3 in order.
void CAppSessionAdapter::SetStatusCounters(int first, int second, int third, int fourth)
{
    m_app.m_aStatusCounters[0] = first;
    m_app.m_aStatusCounters[1] = second;
    m_app.m_aStatusCounters[2] = third;
    m_app.m_aStatusCounters[3] = fourth;
}

CQuorModelFile* CAppSessionAdapter::CompareModel(int which) const
{
    return which == 2 ? m_app.m_pCompareModel2 : m_app.m_pCompareModel1;
}

int CAppSessionAdapter::CompareModelSelector() const
{
    return m_app.m_nCompareModelSelector;
}

CString CAppSessionAdapter::ModelTitle() const
{
    return m_app.m_strModelTitle;
}

// The application's method decides whether the title is taken; its BOOL comes back as a bool, so
// check the result rather than assume the new title holds.
bool CAppSessionAdapter::SetModelTitle(const CString& title)
{
    return m_app.SetModelTitle(title) != FALSE;
}

const CQuorWinGlobalOptions* CAppSessionAdapter::Options() const
{
    return m_app.m_options.get();
}

bool CAppSessionAdapter::TableInSettingsList(const CString& tableName, const CQuorModelFile& model) const
{
    return m_app.IsTableInSettingsList(tableName, model) != FALSE;
}

const CQuorPeriodList* CAppSessionAdapter::PeriodsIfMade() const
{
    return m_app.m_periods.get();
}

const CCaseState* CAppSessionAdapter::CasesIfMade() const
{
    return m_app.m_caseState.get();
}

CCrdAllocList& CAppSessionAdapter::CrudeAllocations()
{
    return GetCrudeAllocations(m_app);
}

// The leading :: picks the free function; the unqualified name would find this member, which takes
// no argument.
bool CAppSessionAdapter::ReadCrudeAllocations()
{
    return ::ReadCrudeAllocations(m_app) != FALSE;
}
