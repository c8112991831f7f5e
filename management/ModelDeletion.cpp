/*
 * Moves a model folder to the trash, finds the local models that belong to an open global model,
 * and keeps the ticks of a chooser over such names. The names and their ticks are parallel lists
 * and must stay the same length.
 */
#include "management/ModelDeletion.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "management/ManagementStrings.h"
#include "management/ModelFolderUtilities.h"
#include "management/ModelTableList.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/os/Shell.h"
#include "util/ModelFolderFiles.h"

BOOL DeleteModelFolder(const CString& parent, const CString& name)
{
    InstallManagementStrings();
    const CString folder = DiskPath(JoinPath(parent, name));
    CString why;
    // The reason stays empty when the path is not a folder at all, because the move is then not
    // tried; the log message below ends after the folder name in that case.
    if (IsDirectoryPath(folder) && MoveToTrash(folder, &why))
        return TRUE;
    WriteRunMessage(CString("Unable to remove model ") + folder + (why.IsEmpty() ? CString() : ": " + why),
                    RUNMSG_ERROR);
    ShowNoticeFormat1(IDS_MGMT_UNABLE_TO_REMOVE_MODEL, folder);
    return FALSE;
}

std::vector<CString> LocalModelsBeside(const CString& parent, const CString& folderName)
{
    std::vector<CString> names;
    const ISessionModels& models = AppSession();
    const CLocalModelLists* localModels = models.LocalModels();
    if (!models.Model() || !localModels || !models.Model()->IsGlobal())
        return names;
    if (GetCurrentModelName().CompareNoCase(folderName) != 0)
        return names;
    const CStringArray& local = localModels->m_localModelNames;
    for (int i = 0; i < local.GetSize(); ++i)
        if (IsDirectoryPath(JoinPath(parent, local.GetAt(i))))
            names.push_back(local.GetAt(i));
    return names;
}

// Members are initialised in the order of their declaration, so `names` is filled before its size
// is taken. `list` has been moved from by then and must not be used for the size.
LocalModelChoice::LocalModelChoice(std::vector<CString> list) : names(std::move(list)), selected(names.size(), true) {}

bool LocalModelChoice::CanAccept() const
{
    // An empty list can never be accepted.
    for (bool s : selected)
        if (s)
            return true;
    return false;
}

std::vector<CString> LocalModelChoice::Chosen() const
{
    std::vector<CString> chosen;
    for (size_t i = 0; i < names.size(); ++i)
        if (selected[i])
            chosen.push_back(names[i]);
    return chosen;
}
