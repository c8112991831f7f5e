#include "model/nonlinear/SiInputValue.h"

#include "platform/afx/Archive.h"

#include <utility>

IMPLEMENT_SERIAL(CSiInputValue, CObject, 1)

void CSiInputValue::CopyFrom(const CSiInputValue& other)
{
    m_strName = other.m_strName;
    m_strText2 = other.m_strText2;
    m_strText3 = other.m_strText3;
    m_nNumber1 = other.m_nNumber1;
    m_nNumber2 = other.m_nNumber2;
    m_nNumber3 = other.m_nNumber3;
    m_nNumber4 = other.m_nNumber4;
    m_bFlag1 = other.m_bFlag1;
    m_bFlag2 = other.m_bFlag2;
    m_bFlag3 = other.m_bFlag3;
    m_dValue = other.m_dValue;
}

CString CSiInputValue::GetNamePart() const
{
    int colon = m_strName.Find(':');
    return colon > 0 ? m_strName.Mid(colon + 1) : m_strName;
}

void CSiInputValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strName << m_strText2 << m_strText3;
        ar << m_nNumber1 << m_nNumber2 << m_nNumber3 << m_nNumber4;
        ar << static_cast<int>(m_bFlag1) << static_cast<int>(m_bFlag2) << static_cast<int>(m_bFlag3);
        ar << m_dValue;
    }
    else
    {
        int f1 = 0, f2 = 0, f3 = 0;
        ar >> m_strName >> m_strText2 >> m_strText3;
        ar >> m_nNumber1 >> m_nNumber2 >> m_nNumber3 >> m_nNumber4;
        ar >> f1 >> f2 >> f3;
        ar >> m_dValue;
        m_bFlag1 = f1 != 0;
        m_bFlag2 = f2 != 0;
        m_bFlag3 = f3 != 0;
    }
}

void CSiInputValue::ParseItem(const CString& text, int server, int modelType)
{
    m_strName = text;
    if (text.IsEmpty())
    {
        m_nNumber2 = 2;
        return;
    }
    m_nNumber4 = server;
    struct Special
    {
        const char* word;
        int status, kind;
        bool whole;
    };
    static const Special kSpecial[] = {
        {"CASE", 1, 22, false},     {"MAXPASS", 1, 25, false}, {"MODELTYPE", 1, 26, false},
        {"NPERIODS", 1, 23, false}, {"NTOL", 2, 0, false},     {"RESIDUAL", 1, 21, true},
        {"OBJFN", 1, 20, true},     {"PASS", 1, 19, true},     {"STATUS", 1, 24, false},
    };
    for (const Special& s : kSpecial)
        if (text.CompareNoCase(s.word) == 0)
        {
            m_nNumber2 = s.status;
            if (s.status == 2)
                return;
            m_nNumber1 = s.kind;
            m_bFlag2 = s.whole;
            if (s.kind == 26)
                m_dValue = modelType;
            return;
        }
    CString head = text.Left(5);
    head.MakeUpper();
    if (head == "USER:")
    {
        m_nNumber2 = 1;
        m_nNumber1 = 17;
        return;
    }
    const int colon = text.Find(':', 1);
    m_nNumber2 = 0;
    if (colon > 0)
    {
        CString keyword = text.Left(colon);
        const CString name = text.Mid(colon + 1);
        if (keyword.IsEmpty() || name.IsEmpty())
        {
            m_nNumber2 = 2;
            return;
        }
        keyword.MakeUpper();
        static const std::pair<const char*, int> kKeywords[] = {{"UP", 1},   {"LO", 2}, {"DJ", 3},    {"COST", 4},
                                                                {"RACT", 5}, {"PI", 6}, {"LORHS", 7}, {"UPRHS", 8}};
        m_nNumber1 = 0;
        for (const auto& [word, kind] : kKeywords)
            if (keyword == word)
                m_nNumber1 = kind;
        if (keyword == "ACT")
            m_nNumber1 = name[0] == 'R' ? 10 : 14;
        m_bFlag2 = name.GetLength() == 8;
        return;
    }
    switch (text[0])
    {
    case 'R': m_nNumber1 = 9; break;
    case 'P': m_nNumber1 = 11; break;
    case 'I': m_nNumber1 = 12; break;
    default: m_nNumber1 = 13; break;
    }
    m_bFlag2 = text.GetLength() == 8;
}
