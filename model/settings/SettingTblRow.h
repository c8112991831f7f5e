// One row of the non-default settings: a numeric setting whose value differs
// from its built-in default. Rows sort by section, tab and variable.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CSettingTblRow : public CObject
{
public:
    CSettingTblRow() = default;
    CSettingTblRow(const CString& variable, const CString& section, const CString& tab, const CString& defaultText,
                   const CString& valueText)
        : m_strVariable(variable), m_strSection(section), m_strTab(tab), m_strDefault(defaultText),
          m_strValue(valueText)
    {
    }

    bool operator<(const CSettingTblRow& other) const;
    bool operator==(const CSettingTblRow& other) const;

    CString m_strVariable; // display name of the setting
    CString m_strSection;
    CString m_strTab;
    CString m_strDefault;
    CString m_strValue;
};
