#include "model/nonlinear/SiInputValue.h"

#include "platform/afx/Archive.h"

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
