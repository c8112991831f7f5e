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

// A setting the program filled in itself while opening a model: the value it
// filled in and the text the model file held for it.
struct SFilledSetting
{
    CString name;
    CString filled;
    CString stored;
};

// The text a model file keeps for a setting: the file's own while the setting
// still has the value the program filled in, else the setting's value.
CString StoredSettingText(const CSettingItem& item, const std::vector<SFilledSetting>& filled);

class CQuorSettingXmlWriter : public ISettingWriter
{
public:
    // `keptProtected` holds protected texts that could not be opened when the
    // model was read: while such a setting still has its default value, its
    // stored text is written back unchanged.
    // `filled` holds the settings the program filled in at open (see
    // StoredSettingText).
    CQuorSettingXmlWriter(const CXmlElement& settingsElement, const CModelSettingValues& defaults,
                          const std::vector<std::pair<CString, CString>>* keptProtected = nullptr,
                          const std::vector<SFilledSetting>* filled = nullptr);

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
    const std::vector<SFilledSetting>* m_filled;
};
