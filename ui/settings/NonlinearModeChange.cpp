// What the application does after the model settings sheet: the previous
// nonlinear mode, the model files saved and the table grid of the matrix
// generator switched with the advanced non-linear mode.
#include "app/core/NotAvailable.h"
#include "app/core/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

void CQUOR32App::RecordPreviousNonlinearMode(BOOL bQlavWasOn, BOOL bVenkMGWasOn)
{
    m_nNonlinearMode = bVenkMGWasOn ? 2 : (bQlavWasOn ? 1 : 0);
}

namespace
{
// Saves one model file; a failure names the file and leaves the old one whole.
BOOL SaveModelFile(CQuorModelFile& model, const CString& version)
{
    if (model.Save(version, LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR), FALSE))
        return TRUE;
    CString path = model.GetModelFileFullPath();
    if (path.IsEmpty())
        path = model.GetModelDirectory();
    ShowWarning("The model file " + path + " could not be saved: " + model.GetLastError());
    return FALSE;
}
} // namespace

BOOL CQUOR32App::ApplyNonlinearModeChange(CQuorModelFile& model, BOOL bOldVenkMG, BOOL bNewVenkMG, BOOL bNewQlav)
{
    BOOL saved = TRUE;
    if (m_bModelFileSavingEnabled)
    {
        saved = SaveModelFile(model, m_strVersion);
        if (model.IsGlobal() && m_localModels)
        {
            CLocalModelLists& lists = *m_localModels;
            for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
                if (lists.m_localModelFiles[i] && !SaveModelFile(*lists.m_localModelFiles[i], m_strVersion))
                    saved = FALSE;
        }
    }
    if ((bOldVenkMG != FALSE) == (bNewVenkMG != FALSE))
        return saved;
    if (bNewVenkMG && bNewQlav)
        ReportNotAvailable("The matrix generator's table grid", "loading the model's tables into it");
    else
    {
        m_bTableGridLoaded = false;
        m_bTableGridConnected = false;
    }
    return saved;
}
