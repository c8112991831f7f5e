/*
 * Switches the open model to the requested form by setting its form flag and saving it. Both
 * refusals, a read-only model and a missing installation key, come before the flag changes, so
 * they leave model and file as they were. After a successful save the earlier copies in the folder
 * are sealed too, whichever form was written.
 */
#include "model/ModelFileProtection.h"

#include "model/ModelFileSecrets.h"
#include "model/QuorModelFile.h"
#include "platform/bridge/TextProtection.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

BOOL WriteModelFileForm(CQuorModelFile& model, const CString& strVersion, bool bProtect, CString& strMessage)
{
    strMessage.Empty();
    const CString path = model.GetModelFileFullPath();
    if (model.m_bReadOnly)
    {
        strMessage.Format("The model file %s was not written: the model is open read-only.", path.GetString());
        return FALSE;
    }
    // The key text is not used further down: fetching it first proves that there is one before
    // anything changes. The plain form needs none.
    CString key;
    if (bProtect && !GetInstallationKey(key, strMessage))
        return FALSE;
    const bool wasProtected = model.m_bProtectedForm;
    model.m_bProtectedForm = bProtect;
    if (!model.Save(strVersion, LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR), FALSE))
    {
        // The flag goes back because the file did not take the new form; left changed, it would
        // describe a form that was never written.
        model.m_bProtectedForm = wasProtected;
        strMessage = model.GetLastError();
        if (strMessage.IsEmpty())
            strMessage.Format("The model file %s could not be written.", path.GetString());
        return FALSE;
    }
    // The copies an earlier open or save made while the file held a secret
    // in the clear are sealed now, and named.
    const std::vector<CString> sealed = SealEarlierModelFileCopies(path);
    if (bProtect)
        strMessage.Format("The model file %s is written protected under the installation key, %s. Another "
                          "installation or user opens it only with the same key: copy that value into its settings "
                          "file, or hand the model on in the plain form (quor unprotect).",
                          path.GetString(), GetInstallationKeySettingName().GetString());
    else
        strMessage.Format("The model file %s is written as plain XML: every installation opens it.", path.GetString());
    if (!sealed.empty())
    {
        CString names;
        for (const CString& name : sealed)
            names += (names.IsEmpty() ? "" : ", ") + name;
        strMessage += " The earlier copies " + names + " held a secret in the clear: it is sealed in them now.";
    }
    return TRUE;
}
