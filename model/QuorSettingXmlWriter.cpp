#include "model/QuorSettingXmlWriter.h"

#include "model/settings/SecretSettings.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/bridge/TextProtection.h"

CString StoredSettingText(const CSettingItem& item, const std::vector<SFilledSetting>& filled)
{
    const CString value = item.GetValueText();
    for (const SFilledSetting& f : filled)
        if (f.name == item.GetName())
            return f.filled == value ? f.stored : value;
    return value;
}

CQuorSettingXmlWriter::CQuorSettingXmlWriter(const CXmlElement& settingsElement, const CModelSettingValues& defaults,
                                             const std::vector<std::pair<CString, CString>>* keptProtected,
                                             const std::vector<SFilledSetting>* filled)
    : m_settings(settingsElement), m_defaults(defaults.m_list), m_keptProtected(keptProtected), m_filled(filled)
{
}

void CQuorSettingXmlWriter::WriteSettings(CSettingItem* pItem)
{
    if (!pItem || IsExcludedFromModelFile(pItem->GetName()))
        return;
    const CString& name = pItem->GetName();
    const CSettingItem* def = m_defaults.FindFrom(name, m_cursor);
    // A value the default's bit for bit has the default's text: neither is
    // formatted (a filled setting's stored text may stand for its value, so
    // it is compared by its texts).
    const auto filled = [&]
    {
        if (m_filled)
            for (const SFilledSetting& f : *m_filled)
                if (f.name == name)
                    return true;
        return false;
    };
    bool atDefault = def != nullptr && pItem->HoldsValueOf(*def) && !filled();
    CString value;
    if (!atDefault)
    {
        value = m_filled ? StoredSettingText(*pItem, *m_filled) : pItem->GetValueText();
        atDefault = def != nullptr && def->GetValueText().Compare(value) == 0;
    }
    if (atDefault)
    {
        if (m_keptProtected)
            for (const auto& [keptName, keptText] : *m_keptProtected)
                if (keptName.Compare(name) == 0)
                {
                    CXmlElement setting = m_settings.AddChild("Setting");
                    setting.AddChild("Name").SetText(name);
                    setting.AddChild("Value").SetText(keptText);
                    return;
                }
        return;
    }

    if (IsProtectedSetting(name))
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
