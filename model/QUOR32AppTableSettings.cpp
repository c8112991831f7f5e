/*
 * Tells whether a model lists a table under exactly the given name, and answers FALSE for every
 * type other than standard and periodic.
 */
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"

BOOL CQUOR32App::IsTableInSettingsList(const CString& tableName, const CQuorModelFile& model) const
{
    const int type = model.m_settings.m_ModelType.GetValue();
    if (type != MODELTYPE_STANDARD && type != MODELTYPE_PERIODIC)
        return FALSE;
    CStringArray names;
    model.GetTableNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i] == tableName)
            return TRUE;
    return FALSE;
}
