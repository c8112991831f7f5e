// The application session over the application object: the choice of the
// multiple model execution (ISessionModelExecution).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "run/ModelExecutionList.h"
#include "model/AppRunServices.h"

// The list does the reading itself from the application it is given, so which fields make up the
// choice is settled in CModelExecutionList and not here.
void CAppSessionAdapter::LoadModelExecutionList(CModelExecutionList& list) const
{
    list.Load(m_app);
}

// The counterpart of loading: the list is const and the application is what gets written.
void CAppSessionAdapter::StoreModelExecutionList(const CModelExecutionList& list)
{
    list.Store(m_app);
}

std::vector<CString> CAppSessionAdapter::ModelExecutionFolders() const
{
    std::vector<CString> folders;
    // The bound is read from the array at each step, and GetAt takes indexes 0 to GetSize() - 1.
    for (int i = 0; i < m_app.m_multipleModelFolders.GetSize(); ++i)
        folders.push_back(m_app.m_multipleModelFolders.GetAt(i));
    return folders;
}

bool CAppSessionAdapter::ModelExecutionRunsCases() const
{
    return m_app.m_bMultipleRunCases != FALSE;
}

bool CAppSessionAdapter::ModelExecutionCleansUp() const
{
    return m_app.m_bMultipleRunCleanup != FALSE;
}
