#include "nonlinear/externalmodels/ZeqaPort.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/afx/Archive.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstring>

namespace
{
// Records are written in the newest layout of the variable records.
constexpr int kNewestMajor = 100;
constexpr int kNewestMinor = 100;
} // namespace

const char* CZeqaPort::DirectionName(int nDirection)
{
    switch (nDirection)
    {
    case PortInput: return "PORT_INPUT";
    case PortOutput: return "PORT_OUTPUT";
    default: return "PORT_UNKNOWN";
    }
}

int CZeqaPort::DirectionFromName(const CString& name)
{
    if (name == "PORT_INPUT")
        return PortInput;
    if (name == "PORT_OUTPUT")
        return PortOutput;
    return PortUnknown;
}

void CZeqaPort::SortVariables()
{
    std::stable_sort(m_variables.begin(), m_variables.end(),
                     [](auto* a, auto* b) { return std::strcmp(a->m_strName, b->m_strName) < 0; });
}

CUserDefinedEquationVariable* CZeqaPort::FindVariable(const CString& name) const
{
    auto it = std::lower_bound(m_variables.begin(), m_variables.end(), name,
                               [](const auto* v, const CString& n) { return std::strcmp(v->m_strName, n) < 0; });
    return it != m_variables.end() && (*it)->m_strName == name ? *it : nullptr;
}

void CZeqaPort::SerializeData(CArchive& ar, int nMajor, int nMinor, const CString& substitution)
{
    if (ar.IsStoring())
    {
        ar << m_strName << CString(DirectionName(m_nDirection)) << m_bExpanded;
        for (CUserDefinedEquationVariable* v : m_variables)
            v->ArchiveData(ar, kNewestMajor, kNewestMinor, CString());
        return;
    }
    CString direction;
    ar >> m_strName >> direction >> m_bExpanded;
    m_nDirection = DirectionFromName(direction);
    for (CUserDefinedEquationVariable* v : m_variables)
        ReadVariableOver(*v, ar, nMajor, nMinor, substitution);
}

void ReadVariableOver(CUserDefinedEquationVariable& variable, CArchive& ar, int nMajor, int nMinor,
                      const CString& substitution)
{
    const CString name = variable.m_strName;
    variable.ArchiveData(ar, nMajor, nMinor, substitution);
    variable.m_strName = name;
}

void CZeqaPort::ReadXml(const CXmlElement& element)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        const CString name = child.GetName();
        if (name == "Name")
            m_strName = child.GetText();
        else if (name == "Direction")
            m_nDirection = DirectionFromName(child.GetText());
        else if (name == "Expanded")
            m_bExpanded = child.GetText() == "true";
        else if (name == "UDEVariables")
            for (const CXmlElement& v : child.GetChildren("UserEquationVariable"))
                if (CUserDefinedEquationVariable* variable = FindVariable(v.GetChildText("Name")))
                    variable->ReadXml(v);
    }
}
