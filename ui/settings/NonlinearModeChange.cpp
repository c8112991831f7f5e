// What the application does after the model settings sheet: the previous
// nonlinear mode, the model files saved and the table grid of the matrix
// generator switched with the advanced non-linear mode.
#include "ui/settings/AoToggle.h"

#include "appcore/AppSession.h"
#include "appcore/FrameNotifications.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

// Coded as 2 when the Venk flag was on, whatever the other flag says, 1 when only Qlav was on, and
// 0 when both were off.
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
    // A model without a file path yet is named by its folder, so the warning still says which
    // model failed.
    CString path = model.GetModelFileFullPath();
    if (path.IsEmpty())
        path = model.GetModelDirectory();
    ShowWarning("The model file " + path + " could not be saved: " + model.GetLastError());
    return FALSE;
}
} // namespace

// Saves first, then switches the table grid, and only when the Venk flag really changed. A failed
// save does not stop the switch; it only turns the result to FALSE. With saving disabled the
// result is TRUE.
BOOL CQUOR32App::ApplyNonlinearModeChange(CQuorModelFile& model, BOOL bOldVenkMG, BOOL bNewVenkMG, BOOL bNewQlav)
{
    BOOL saved = TRUE;
    if (m_bModelFileSavingEnabled)
    {
        saved = SaveModelFile(model, m_strVersion);
        if (model.IsGlobal() && m_localModels)
        {
            CLocalModelLists& lists = *m_localModels;
            // Empty entries are skipped, and a failure does not end the loop, so the remaining
            // local files are still saved.
            for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
                if (lists.m_localModelFiles[i] && !SaveModelFile(*lists.m_localModelFiles[i], m_strVersion))
                    saved = FALSE;
        }
    }
    // BOOL is an integer, so both sides are reduced to true or false first; 1 and 2 count as the
    // same state.
    if ((bOldVenkMG != FALSE) == (bNewVenkMG != FALSE))
        return saved;
    IMatrixGeneratorOperations& mg = MatrixGeneratorOperations();
    if (bNewVenkMG && bNewQlav)
    {
        // The model's tables go into the matrix generator, and its grid shows them.
        if (!m_bMatrixGeneratorModelLoaded)
        {
            // The flag is read again after the call because the load may not have succeeded; the
            // grid is connected only to a loaded model.
            mg.LoadModelIntoMatrixGenerator(FALSE);
            if (m_bMatrixGeneratorModelLoaded)
                mg.ConnectTableGrid();
        }
        mg.ReloadTableGrid();
    }
    else
    {
        // Also reached when the Venk flag goes on without Qlav. The view is closed while the
        // tables still exist, and only then are the flags and lists cleared.
        if (m_bMatrixGeneratorModelLoaded)
            mg.CloseTableGridView();
        m_bGenerationDone = false;
        m_bMatrixGeneratorModelLoaded = false;
        m_bTableGridLoaded = false;
        m_bTableGridConnected = false;
        m_aInternalTables.DeleteAll();
        m_materialNames.RemoveAll();
        m_utilityNames.RemoveAll();
        m_capacityNames.RemoveAll();
        m_qualityNames.RemoveAll();
    }
    return saved;
}

BOOL ApplyAoToggle(CQuorModelFile& model, int nOldVenkMG, int nNewVenkMG, int nNewQlav)
{
    return theApp.ApplyNonlinearModeChange(model, nOldVenkMG != 0, nNewVenkMG != 0, nNewQlav != 0);
}

void SetAoToggleMemory(BOOL bWasOn, BOOL bVenkMGWasOn)
{
    // Same coding as RecordPreviousNonlinearMode, kept in a separate member that only serves the
    // toggle.
    theApp.m_nAoToggleMemory = bVenkMGWasOn ? 2 : (bWasOn ? 1 : 0);
}

void OnToggleAo()
{
    IAppSession& session = AppSession();
    if (!session.Model())
        return;
    CQuorModelFile& model = *session.Model();
    CModelSettingValues& s = model.m_settings;
    const int on = s.m_UseQlavOn.GetValue() != 0 ? 1 : 0;
    const int mg = s.m_UseVenkMGOn.GetValue() != 0 ? 1 : 0;
    int newOn = 0, newMg = 0;
    if (on == 0 && mg == 0 && theApp.m_nAoToggleMemory == 1)
    {
        // Only the SLP solver was on before it was switched off.
        newOn = 1;
        newMg = 0;
    }
    else
    {
        // From both off, both go on. From Qlav on, both go off. From the Venk flag alone, Qlav
        // goes on and the Venk flag off.
        newOn = on != 0 ? 0 : 1;
        newMg = on == 0 && mg == 0 ? 1 : 0;
    }
    s.m_UseQlavOn.SetValue(newOn);
    s.m_UseVenkMGOn.SetValue(newMg);
    // Local models take the same two values before the save in ApplyAoToggle, so that their files
    // are written with the new mode.
    if (model.IsGlobal() && session.LocalModels())
    {
        CLocalModelLists& lists = session.EnsureLocalModels();
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (CQuorModelFile* local = lists.m_localModelFiles[i])
            {
                local->m_settings.m_UseQlavOn.SetValue(newOn);
                local->m_settings.m_UseVenkMGOn.SetValue(newMg);
            }
    }
    // Stores the old state, and only after the decision above has read the memory. Qlav alone (1,
    // 0) goes to (0, 0) with memory 1, so the next toggle brings back (1, 0); from (1, 1) the
    // memory is 2 and both return.
    SetAoToggleMemory(on, mg);
    session.SetTreeLayoutState(on == 0 && newOn != 0 ? 1 : 0);
    // The result can be dropped, since SaveModelFile has already shown a warning for a failed
    // file. The trees are refreshed last, when the new state is complete.
    ApplyAoToggle(model, mg, newMg, newOn);
    Services::Get().frame().UpdateModelTreeView(FALSE, FALSE);
    Services::Get().frame().RefreshModelTree(0, TREEHINT_RELOAD);
}
