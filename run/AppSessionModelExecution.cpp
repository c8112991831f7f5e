// The application session over the application object: the choice of the
// multiple model execution (ISessionModelExecution).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "run/ModelExecutionList.h"

void CAppSessionAdapter::LoadModelExecutionList(CModelExecutionList& list) const
{
    list.Load(m_app);
}

void CAppSessionAdapter::StoreModelExecutionList(const CModelExecutionList& list)
{
    list.Store(m_app);
}
