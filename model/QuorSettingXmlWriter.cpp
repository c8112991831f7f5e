#include "model/QuorSettingXmlWriter.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/bridge/TextProtection.h"

CQuorSettingXmlWriter::CQuorSettingXmlWriter(const CXmlElement& settingsElement, const CModelSettingValues& defaults)
    : m_settings(settingsElement), m_defaults(defaults.m_list)
{
}

void CQuorSettingXmlWriter::WriteSettings(CSettingItem* pItem)
{
    if (!pItem || IsExcludedFromModelFile(pItem->GetName()))
        return;
    CString value = pItem->GetValueText();
    if (const CSettingItem* def = m_defaults.FindFrom(pItem->GetName(), m_cursor))
        if (def->GetValueText().Compare(value) == 0)
            return;

    const CString& name = pItem->GetName();
    if (name.CompareNoCase("DatabaseOutputConnection") == 0 || name.CompareNoCase("DbInfoPassword") == 0)
    {
        CString protectedValue, error;
        if (!ProtectText(value, protectedValue, error))
        {
            CString message;
            message.Format("The setting %s could not be protected: %s", name.GetString(), error.GetString());
            m_errors.Add(message);
            return;
        }
        value = protectedValue;
    }
    CXmlElement setting = m_settings.AddChild("Setting");
    setting.AddChild("Name").SetText(name);
    setting.AddChild("Value").SetText(value);
}
