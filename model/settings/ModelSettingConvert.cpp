/*
 * Translates the older infeasibility-breaker setting into the newer option while settings are
 * read. Attach comes first, ConvertSetting is then offered the settings as they are read, and
 * Finish supplies the option if the old setting did not turn up.
 */
#include "model/settings/ModelSettingConvert.h"

#include "model/settings/ModelSettingValues.h"

void ModelSettingConvert::Attach(CModelSettingValues* pSettings, const CString* pFileVersion)
{
    m_pSettings = pSettings;
    m_pFileVersion = pFileVersion;
    m_bPending = true;
}

BOOL ModelSettingConvert::ConvertSetting(CString strName, CString strValue, POSITION& rPos)
{
    if (m_pSettings == nullptr)
        return FALSE;
    // Fetched again for each setting, as the version text may be filled in during reading. An
    // empty text compares below 17.9.0 and counts as old.
    m_strVersion = m_pFileVersion ? *m_pFileVersion : CString();
    if (m_strVersion.Compare(kBreakersVersion) >= 0)
        return FALSE;
    return ConvertInfeasibilityBreakers(strName, strValue, rPos);
}

BOOL ModelSettingConvert::ConvertInfeasibilityBreakers(const CString& strName, const CString& strValue, POSITION& rPos)
{
    if (m_pSettings == nullptr || strName.CompareNoCase("QLAV_IncludeInfeasibilityBreakers") != 0)
        return FALSE;
    m_bPending = false;
    CSettingItemList& list = m_pSettings->m_list;
    switch (ParseSettingInt(strValue))
    {
    case 0: list.SetValueTextByName("QLAV_InfeasibilityBreakersOption", "0", rPos); break;
    case 2: list.SetValueTextByName("QLAV_IncludeInfeasibilityBreakers", "FALSE", rPos); break;
    // Value 3 changes no setting, but m_bPending is already cleared, so Finish does not set the
    // option either.
    case 3: break;
    case 4: list.SetValueTextByName("QLAV_InfeasibilityBreakersOption", "1", rPos); break;
    default: list.SetValueTextByName("QLAV_InfeasibilityBreakersOption", strValue, rPos); break;
    }
    return TRUE;
}

void ModelSettingConvert::Finish()
{
    // m_strVersion still holds kNoVersion if no setting was put to the version test.
    if (m_strVersion.Compare(kNoVersion) == 0 || m_pSettings == nullptr || !m_bPending)
        return;
    if (m_strVersion.Compare(kBreakersVersion) >= 0)
        return;
    POSITION pos = nullptr;
    m_pSettings->m_list.SetValueTextByName("QLAV_InfeasibilityBreakersOption", "3", pos);
}
