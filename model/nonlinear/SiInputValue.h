// A simulation-interface input value: a value handed to a simulation server.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CSiInputValue : public CObject
{
    DECLARE_SERIAL(CSiInputValue)

public:
    CSiInputValue() = default;
    explicit CSiInputValue(const CString& name) : m_strName(name) {}

    // Classifies an item text of a server's input sheet: sets the name, the
    // server and the kind, status and whole-name flag (status 2: invalid).
    void ParseItem(const CString& text, int server, int modelType);

    // Copies all fields.
    void CopyFrom(const CSiInputValue& other);
    // The part of the name after its first ":" when the ":" is not the first
    // character; otherwise the whole name.
    CString GetNamePart() const;
    // The three texts, the four numbers, the three flags as integers, the value.
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CString m_strText2;
    CString m_strText3;
    int m_nNumber1 = 0;
    int m_nNumber2 = 0;
    int m_nNumber3 = -1;
    int m_nNumber4 = -1;
    bool m_bFlag1 = true;
    bool m_bFlag2 = false;
    bool m_bFlag3 = true;
    double m_dValue = 1e30;
};
