// One named setting change of a case: a text or a number (1e30 = none).
#pragma once

#include "cases/CaseTable.h"

// Comparison looks at the name alone: two settings with the same name count as equal even when
// their text, number or owner differ.
class CCaseSetting : public CObject
{
public:
    CCaseSetting() = default;
    CCaseSetting(const CString& strName, const CString& strText, double dValue, const CTableFile* pOwner)
        : m_strName(strName), m_strText(strText), m_dValue(dValue), m_pOwner(pOwner)
    {
    }
    CCaseSetting(const CCaseSetting& other) = default;
    CCaseSetting& operator=(const CCaseSetting& other) = default;
    void CopyFrom(const CCaseSetting& other) { *this = other; }

    bool operator<(const CCaseSetting& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CCaseSetting& o) const { return m_strName == o.m_strName; }

    CString m_strName;
    CString m_strText;
    double m_dValue = kCaseNoValue;
    // Copying a setting copies just this pointer, so the table file must outlive the copies as
    // well.
    const CTableFile* m_pOwner = nullptr; // not owned
};

using CCaseSettingArray = CAutoDestructArray<CPtrArray, CCaseSetting*>;

// The result points at the array's own element, so changes through it change the list; null when
// no name matches.
CCaseSetting* FindCaseSetting(const CCaseSettingArray& settings, const CString& strName);
