/*
 * Looks a setting up by exact name; the first match wins.
 */
#include "cases/CaseSetting.h"

CCaseSetting* FindCaseSetting(const CCaseSettingArray& settings, const CString& strName)
{
    for (int i = 0; i < settings.GetSize(); ++i)
        if (settings[i]->m_strName == strName)
            return settings[i];
    return nullptr;
}
