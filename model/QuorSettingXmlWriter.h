// Writes the settings of a model into the "Settings" element of its model
// file: one "Setting" (Name, Value) for every setting whose value differs from
// the program-wide defaults, in list order, leaving out the legacy recursion
// settings. Connection texts are written protected, never in the clear.
#pragma once

#include "model/settings/SettingItemList.h"
#include "platform/afx/StringArray.h"
#include "platform/xml/XmlDocument.h"

#include <utility>
#include <vector>

class CModelSettingValues;

class CQuorSettingXmlWriter : public ISettingWriter
{
public:
    // `keptProtected` holds protected texts that could not be opened when the
    // model was read: while such a setting still has its default value, its
    // stored text is written back unchanged.
    CQuorSettingXmlWriter(const CXmlElement& settingsElement, const CModelSettingValues& defaults,
                          const std::vector<std::pair<CString, CString>>* keptProtected = nullptr);

    void WriteSettings(CSettingItem* pItem) override;

    // Reasons a value could not be written (a protection failure); the
    // setting is then absent from the element.
    const CStringArray& GetErrors() const { return m_errors; }

private:
    CXmlElement m_settings;
    const CSettingItemList& m_defaults;
    POSITION m_cursor = nullptr;
    CStringArray m_errors;
    const std::vector<std::pair<CString, CString>>* m_keptProtected;
};
