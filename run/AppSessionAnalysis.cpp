// The application session over the application object: the analysis under
// way and its bounds (ISessionAnalysis).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

int CAppSessionAdapter::AnalysisMode() const
{
    return m_app.m_nAnalysisMode;
}

void CAppSessionAdapter::SetAnalysisMode(int mode)
{
    m_app.m_nAnalysisMode = mode;
}

// Gives a reference into the application, which stays valid as long as the application object
// does; clearing the bounds empties the maps but does not replace them.
std::map<CString, double>& CAppSessionAdapter::Minima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMinMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMinMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMinMap;
    // Feedstock has no case of its own and ends here with any other kind not named above. A kind
    // added later would share the feedstock map until it gets a case here and in Maxima().
    default: return m_app.m_FeedstockMinMap;
    }
}

std::map<CString, double>& CAppSessionAdapter::Maxima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMaxMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMaxMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMaxMap;
    default: return m_app.m_FeedstockMaxMap;
    }
}

void CAppSessionAdapter::ClearBounds()
{
    m_app.ClearAnalysisMaps();
}
