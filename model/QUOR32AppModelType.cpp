// Changing the type of the current model: standard, periodic, global and
// global periodic. The model is saved and opened again, so that periods,
// local models and everything else that depends on the type are rebuilt.
#include "appcore/FrameNotifications.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

namespace
{

// The shared steps; nLocalType -1 leaves the local models alone.
void ChangeModelType(CQUOR32App& app, int nMainType, int nLocalType)
{
    CQuorModelFile& model = CreateApplicationModel(app);
    CLocalModelLists& lists = GetLocalModelLists(app);
    model.m_bTablesChanged = true;
    model.SetModelType(nMainType);
    bool savedLocals = false;
    if (nLocalType >= 0)
    {
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        {
            CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
            local->SetModelType(nLocalType);
            app.SaveAllModelFiles();
            local->CopyCurrentToSavedText();
            local->m_reportSelectionXml.clear();
            savedLocals = true;
        }
    }
    model.m_settings.m_QuorSkedOn.SetValue(0);
    if (!savedLocals)
        app.SaveAllModelFiles();
    model.CopyCurrentToSavedText();
    // Loading the model into the matrix generator component is not part of
    // this build; the reopened model is read afresh by the next run.
    app.LoadModel();
    app.SaveAllModelFiles();
    Services::Get().frame().ShowScheduleButtons();
}

} // namespace

BOOL CQUOR32App::SaveAllModelFiles()
{
    if (!m_bModelFileSavingEnabled)
        return TRUE;
    const CString header = LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR);
    BOOL ok = CreateApplicationModel(*this).Save(m_strVersion, header, 0);
    CLocalModelLists& lists = GetLocalModelLists(*this);
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (!lists.m_localModelFiles.GetAt(i)->Save(m_strVersion, header, 0))
            ok = FALSE;
    return ok;
}

void CQUOR32App::ConvertToGlobalPeriodicModel()
{
    if (CreateApplicationModel(*this).m_settings.m_ModelType.GetValue() != MODELTYPE_GLOBAL_PERIODIC)
        ChangeModelType(*this, MODELTYPE_GLOBAL_PERIODIC, MODELTYPE_PERIODIC);
}

void CQUOR32App::ConvertToGlobalModel()
{
    if (CreateApplicationModel(*this).m_settings.m_ModelType.GetValue() != MODELTYPE_GLOBAL)
        ChangeModelType(*this, MODELTYPE_GLOBAL, MODELTYPE_STANDARD);
}

void CQUOR32App::ConvertToPeriodicModel()
{
    const CModelSettingValues& s = CreateApplicationModel(*this).m_settings;
    if (!(s.m_ModelType.GetValue() == MODELTYPE_PERIODIC && s.m_QuorSkedOn.GetValue() == 0))
        ChangeModelType(*this, MODELTYPE_PERIODIC, -1);
}

void CQUOR32App::ConvertToStandardModel()
{
    if (CreateApplicationModel(*this).m_settings.m_ModelType.GetValue() != MODELTYPE_STANDARD)
        ChangeModelType(*this, MODELTYPE_STANDARD, -1);
}
