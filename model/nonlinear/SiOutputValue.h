// A simulation-interface output value: a value read back from a simulation server.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CSiOutputValue : public CObject
{
    DECLARE_SERIAL(CSiOutputValue)

public:
    CSiOutputValue() = default;
    CSiOutputValue(const CString& row, const CString& column) : m_strText1(row), m_strText2(column) {}

    // Classifies a (row, column) pair of a server's output sheet: sets the
    // texts, the server and the kind, status and whole-name flag.
    void ParseItem(const CString& row, const CString& column, int server);

    // The part of the tag (the first text) after its first ":"; the whole
    // tag when it has none or begins with one.
    CString GetTagAfterColon() const { return TagAfterColon(m_strText1); }
    static CString TagAfterColon(const CString& tag);

    // Copies all fields except the third number, which belongs to its users.
    void CopyFrom(const CSiOutputValue& other);
    // The five texts, the four numbers, the two flags as integers, the value.
    void Serialize(CArchive& ar) override;

    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    CString m_strText5;
    int m_nNumber1 = 0;
    int m_nNumber2 = 0;
    int m_nNumber3 = 0;
    int m_nNumber4 = -1;
    bool m_bFlag1 = true;
    bool m_bFlag2 = false;
    double m_dValue = 1e30;
};
