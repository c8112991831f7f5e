#include "model/nonlinear/SiOutputValue.h"

#include "platform/afx/Archive.h"

IMPLEMENT_SERIAL(CSiOutputValue, CObject, 1)

void CSiOutputValue::CopyFrom(const CSiOutputValue& other)
{
    m_strText1 = other.m_strText1;
    m_strText2 = other.m_strText2;
    m_strText3 = other.m_strText3;
    m_strText4 = other.m_strText4;
    m_strText5 = other.m_strText5;
    m_nNumber1 = other.m_nNumber1;
    m_nNumber2 = other.m_nNumber2;
    m_nNumber4 = other.m_nNumber4;
    m_bFlag1 = other.m_bFlag1;
    m_bFlag2 = other.m_bFlag2;
    m_dValue = other.m_dValue;
}

void CSiOutputValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strText1 << m_strText2 << m_strText3 << m_strText4 << m_strText5;
        ar << m_nNumber1 << m_nNumber2 << m_nNumber3 << m_nNumber4;
        ar << static_cast<int>(m_bFlag1) << static_cast<int>(m_bFlag2);
        ar << m_dValue;
    }
    else
    {
        int f1 = 0, f2 = 0;
        ar >> m_strText1 >> m_strText2 >> m_strText3 >> m_strText4 >> m_strText5;
        ar >> m_nNumber1 >> m_nNumber2 >> m_nNumber3 >> m_nNumber4;
        ar >> f1 >> f2;
        ar >> m_dValue;
        m_bFlag1 = f1 != 0;
        m_bFlag2 = f2 != 0;
    }
}

CString CSiOutputValue::TagAfterColon(const CString& tag)
{
    const int colon = tag.Find(':');
    return colon > 0 ? tag.Mid(colon + 1) : tag;
}

void CSiOutputValue::ParseItem(const CString& row, const CString& column, int server)
{
    m_strText1 = row;
    m_strText2 = column;
    if (row.IsEmpty())
    {
        m_nNumber2 = 2;
        return;
    }
    m_nNumber4 = server;
    const int colon = row.Find(':', 1);
    if (colon > 0)
    {
        CString keyword = row.Left(colon);
        if (keyword.IsEmpty() || row.Mid(colon + 1).IsEmpty())
        {
            m_nNumber2 = 2;
            return;
        }
        keyword.MakeUpper();
        if (keyword == "LOBND")
            m_nNumber1 = 2;
        else if (keyword == "UPBND")
            m_nNumber1 = 1;
        else if (keyword == "OBJFN")
            m_nNumber1 = 20;
        else
            m_nNumber2 = 2;
        return;
    }
    if (row.CompareNoCase("RETURN") == 0 && column.CompareNoCase("CODE") == 0)
    {
        m_nNumber2 = 1;
        m_nNumber1 = 16;
        return;
    }
    if (row.CompareNoCase("MESSAGE") == 0)
    {
        m_nNumber1 = 18;
        return;
    }
    m_nNumber1 = 15;
    const bool row8 = row.GetLength() == 8, column8 = column.GetLength() == 8;
    if (row8 && column8)
        m_bFlag2 = true;
    else if (row8 != column8)
        m_nNumber2 = 2;
}
