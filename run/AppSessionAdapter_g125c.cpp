// The members of the application session that the window's model commands,
// the settings sheets and the data assistants reach, over the application
// object.
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"

void CAppSessionAdapter::SetSelectedModel(const CString& name)
{
    m_app.m_strSelectedModel = name;
}

void CAppSessionAdapter::SetTreeLayoutState(int state)
{
    m_app.m_nTreeLayoutState = state;
}

void CAppSessionAdapter::SetAdvancedOptimizationSwitchedOn(bool switchedOn)
{
    m_app.m_bAdvancedOptimizationSwitchedOn = switchedOn;
}

// Runs the application's own loading and returns nothing, so a caller that needs to know the
// outcome has to use LoadLocalModelFiles().
void CAppSessionAdapter::LoadLocalModels()
{
    m_app.LoadLocalModels();
}

BOOL CAppSessionAdapter::LoadLocalModelFiles()
{
    return m_app.LoadLocalModelFiles();
}

int CAppSessionAdapter::PreviousNonlinearMode() const
{
    return m_app.m_nNonlinearMode;
}

// The body names the free function with a leading :: because the member has the same name. Without
// it the lookup would stop at this member, which takes no argument, and the call would not
// compile.
void CAppSessionAdapter::SetStartDateFromFirstPeriod()
{
    ::SetStartDateFromFirstPeriod(m_app);
}

void CAppSessionAdapter::SetGenerateLocalModels(bool generate)
{
    m_app.m_bGenerateLocalModels = generate;
}

void CAppSessionAdapter::SetScdCalibrationRun(bool running)
{
    m_app.m_bScdCalibrationRun = running;
}

void CAppSessionAdapter::AssistantDocumentOpened()
{
    ++m_app.m_nOpenAssistantDocuments;
}

void CAppSessionAdapter::AssistantDocumentClosed()
{
    --m_app.m_nOpenAssistantDocuments;
}

// Copies the application's folder array entry by entry in its order, so index 0 here is index 0
// there. An empty array gives an empty vector, and duplicates are kept.
std::vector<CString> CAppSessionAdapter::ModelExecutionFolders() const
{
    std::vector<CString> folders;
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


bool CAppSessionAdapter::ModelReadOnly() const
{
    return m_app.m_bModelReadOnly;
}

// Both parts go to the application in one call, so home directory and model name cannot get out of
// step between two setters.
void CAppSessionAdapter::SetCurrentModelFolder(const CString& homeDirectory, const CString& modelName)
{
    m_app.SetCurrentModelFolder(homeDirectory, modelName);
}

bool CAppSessionAdapter::ListReport() const
{
    return m_app.m_bListReport;
}

int CAppSessionAdapter::HardwareThreads() const
{
    return m_app.m_nHardwareThreads;
}
