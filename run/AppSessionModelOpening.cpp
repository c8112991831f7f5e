// The application session over the application object: the opening of a
// model (ISessionModelOpening).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "appcore/RecentFileList.h"
#include "host/EngineMessages.h"
#include "model/AppRunServices.h"
#include "appcore/IntegrationAppState.h"
#include "results/runrecords/RunRecords.h"

// The folder comes back by value, so a later SetModelToOpen leaves the text a caller already holds
// unchanged.
CString CAppSessionAdapter::ModelToOpen() const
{
    return m_app.m_strModelToOpen;
}

void CAppSessionAdapter::SetModelToOpen(const CString& folder)
{
    m_app.m_strModelToOpen = folder;
}

bool CAppSessionAdapter::OpenFromFile() const
{
    return m_app.m_bOpenFromFile;
}

void CAppSessionAdapter::SetOpenFromFile(bool fromFile)
{
    m_app.m_bOpenFromFile = fromFile;
}

bool CAppSessionAdapter::SaveModelAfterLoad() const
{
    return m_app.m_bSaveModelAfterLoad;
}

void CAppSessionAdapter::SetSaveModelAfterLoad(bool save)
{
    m_app.m_bSaveModelAfterLoad = save;
}

// StartApplication lets this flag win over SaveModelAfterLoad: with both true, the model files are
// not saved after the reopening.
bool CAppSessionAdapter::SaveModelSuppressed() const
{
    return m_app.m_bSaveModelSuppressed;
}

bool CAppSessionAdapter::SaveModelFileOn() const
{
    return m_app.m_bSaveModelFileOn;
}

void CAppSessionAdapter::SetSaveModelFileOn(bool on)
{
    m_app.m_bSaveModelFileOn = on;
}

bool CAppSessionAdapter::ModelFileSavingEnabled() const
{
    return m_app.m_bModelFileSavingEnabled;
}

void CAppSessionAdapter::SetModelFileSavingEnabled(bool enabled)
{
    m_app.m_bModelFileSavingEnabled = enabled;
}

// Lowers the three flags together, so that a load does not start with marks of an earlier model.
// StartApplication calls it before it reopens the last model; afterwards ModelCloseRequested
// answers false until the flag is raised again.
void CAppSessionAdapter::ClearModelLoadFlags()
{
    m_app.m_bGenerationDone = false;
    m_app.m_bMatrixGeneratorModelLoaded = false;
    m_app.m_bCloseModelRequested = false;
}

// The pointer is borrowed: the application object keeps ownership, and a caller must not delete
// it. It is null while the holder is empty, which is why StartApplication tests it before use.
CRecentFileList* CAppSessionAdapter::RecentFiles() const
{
    return m_app.m_pRecentFileList.get();
}

// Borrowed and possibly null like RecentFiles, but taken from a holder of its own.
CRecentFileList* CAppSessionAdapter::RecentModels() const
{
    return m_app.m_pRecentModelList.get();
}

void CAppSessionAdapter::AddToRecentFileList(const CString& folder)
{
    m_app.AddToRecentFileList(folder);
}

void CAppSessionAdapter::ClearEngineMessages()
{
    // The message list may not have been made yet, and then there is nothing to clear. Otherwise
    // the list object stays and only its entries go.
    if (m_app.m_engineMessages)
        m_app.m_engineMessages->RemoveAll();
}

// No path is passed. StartApplication makes the model folder the current directory before the call
// and goes back to the home directory on FALSE.
BOOL CAppSessionAdapter::LoadModel()
{
    return m_app.LoadModel();
}

// The start-up passes false here and, on FALSE, forgets the remembered model.
BOOL CAppSessionAdapter::ValidateHomeAndModel(bool showMessages)
{
    return m_app.ValidateHomeAndModel(showMessages);
}

void CAppSessionAdapter::SaveSettings(bool backupModelFiles)
{
    m_app.SaveSettings(backupModelFiles);
}

void CAppSessionAdapter::RefreshDocumentTitles()
{
    m_app.RefreshDocumentTitles();
}

BOOL CAppSessionAdapter::SaveAllModelFiles()
{
    return m_app.SaveAllModelFiles();
}

bool CAppSessionAdapter::ModelCloseRequested() const
{
    return m_app.m_bCloseModelRequested;
}

bool CAppSessionAdapter::ModelReadOnly() const
{
    return m_app.m_bModelReadOnly;
}

void CAppSessionAdapter::SetCurrentModelFolder(const CString& homeDirectory, const CString& modelName)
{
    m_app.SetCurrentModelFolder(homeDirectory, modelName);
}

bool CAppSessionAdapter::ModelSaveAllowed() const
{
    return m_app.m_bModelSaveAllowed;
}

void CAppSessionAdapter::SetSaveModelSuppressed(bool suppressed)
{
    m_app.m_bSaveModelSuppressed = suppressed;
}

bool CAppSessionAdapter::ArchiveBeforeConversion() const
{
    return m_app.m_bArchiveBeforeConversion;
}

void CAppSessionAdapter::SetOpenedFromArchive(bool fromArchive)
{
    m_app.m_bOpenedFromArchive = fromArchive;
}
