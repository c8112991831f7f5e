#include "nonlinear/externalmodels/RigorousModel.h"

#include "platform/xml/XmlDocument.h"

#include <charconv>
#include <cstring>
#include <string>

CRigorousModelVariable::CRigorousModelVariable(const CString& name, const CString& units, const CString& description)
    : m_strName(name), m_strUnits(units), m_strDescription(description)
{
}

CRigorousModelVariable::CRigorousModelVariable(const CString& name, const CString& units, const CString& description,
                                               int nType, double dHighLimit, double dLowLimit)
    : m_strName(name), m_strUnits(units), m_strDescription(description), m_nType(nType), m_dHighLimit(dHighLimit),
      m_dLowLimit(dLowLimit)
{
}

std::unique_ptr<CRigorousModelVariable> CRigorousModelVariable::WithTag(const CString& name, const CString& tag,
                                                                        const CString& units,
                                                                        const CString& description)
{
    auto v = std::make_unique<CRigorousModelVariable>(name, units, description);
    v->m_strTag = tag;
    return v;
}

int CRigorousModelVariable::ParseVarType(const CString& text)
{
    if (text.CompareNoCase("Independent") == 0)
        return 0;
    if (text.CompareNoCase("Dependent") == 0)
        return 1;
    return -1;
}

CString CRigorousModelVariable::GetVarTypeName(int nType)
{
    return nType == 0 ? CString("IndepVar") : nType == 1 ? CString("DepVar") : CString();
}

CString CRigorousModelVariable::GetRowHeader() const
{
    return "*Type=" + GetVarTypeName(m_nType) + ",Id=" + m_strName + ",RxTag=" + m_strTag + ",Units=" + m_strUnits;
}

bool CRigorousModelVariable::IsEqual(const CRigorousModelVariable& other) const
{
    return m_strName == other.m_strName && m_strUnits == other.m_strUnits && m_nType == other.m_nType &&
           m_strTag == other.m_strTag;
}

bool CRigorousModelVariable::IsLess(const CRigorousModelVariable& other) const
{
    if (const int c = std::strcmp(m_strName, other.m_strName); c != 0)
        return c < 0;
    if (const int c = std::strcmp(m_strTag, other.m_strTag); c != 0)
        return c < 0;
    if (const int c = std::strcmp(m_strUnits, other.m_strUnits); c != 0)
        return c < 0;
    return m_nType < other.m_nType;
}

int CompareRigorousModelVectors(const CRigorousModelVector& a, const CRigorousModelVector& b)
{
    const int c = std::strcmp(a.m_strName, b.m_strName);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareRigorousModelVariables(const CRigorousModelVariable& a, const CRigorousModelVariable& b)
{
    if (a.IsEqual(b))
        return 0;
    return a.IsLess(b) ? -1 : 1;
}

int CRigorousModel::ParseTemplate(const CString& text)
{
    struct Family
    {
        const char* prefix;
        int count;
        int first;
    };
    static const Family kFamilies[] = {{"FCCU", 8, 0}, {"REFM", 6, 8}, {"HYDR", 4, 14}};
    for (const Family& f : kFamilies)
        for (int i = 1; i <= f.count; ++i)
        {
            CString name;
            name.Format("%s%d", f.prefix, i);
            if (text.CompareNoCase(name) == 0)
                return f.first + i - 1;
        }
    return -1;
}

CString ReadXmlAttributeText(const CXmlElement& node, const CString& name)
{
    for (const auto& [key, value] : node.GetAttributes())
        if (key.CompareNoCase(name) == 0)
            return value;
    return CString();
}

CString ReadXmlNodeText(const CXmlElement& node)
{
    return node.IsNull() ? CString() : node.GetText();
}

double ReadXmlNodeNumber(const CXmlElement& node)
{
    // Read with a decimal point whatever the user's settings.
    const std::string text = ReadXmlNodeText(node).str();
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return 0.0;
    double value = 0.0;
    const char* begin = text.data() + first;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    return error == std::errc() && end != begin ? value : 0.0;
}

namespace
{
void ReadVariable(const CXmlElement& element, CRigorousModelVariable& v)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        const CString tag = child.GetName();
        if (tag == "VarType")
            v.SetVarType(ReadXmlNodeText(child));
        else if (tag == "UOM")
            v.m_strUnits = ReadXmlNodeText(child);
        else if (tag == "Description")
            v.m_strDescription = ReadXmlNodeText(child);
        else if (tag == "HiLimit")
            v.m_dHighLimit = ReadXmlNodeNumber(child);
        else if (tag == "LowLimit")
            v.m_dLowLimit = ReadXmlNodeNumber(child);
        else if (tag == "Vectors")
            for (CXmlElement vector = child.FirstChild(); vector; vector = vector.NextSibling())
            {
                if (vector.GetName() != "Vector")
                    continue;
                auto entry = std::make_unique<CRigorousModelVector>(ReadXmlAttributeText(vector, "Name"));
                for (CXmlElement value = vector.FirstChild(); value; value = value.NextSibling())
                    if (value.GetName() == "Value")
                        entry->m_dValue = ReadXmlNodeNumber(value);
                v.m_vectors.push_back(std::move(entry));
            }
    }
}
} // namespace

bool CRigorousModel::LoadFromFile(const CString& path)
{
    m_strLoadError.Empty();
    CXmlDocument doc;
    if (!doc.LoadFile(path))
    {
        m_strLoadError = doc.GetLastError().Describe();
        return false;
    }
    CXmlElement model;
    for (CXmlElement node = doc.GetRoot(); node; node = node.NextSibling())
        if (node.GetName() == "RigorousModel")
        {
            model = node;
            break;
        }
    if (model.IsNull())
        return true;
    for (CXmlElement child = model.FirstChild(); child; child = child.NextSibling())
    {
        const CString tag = child.GetName();
        if (tag == "ModelName")
            m_strModelName = ReadXmlNodeText(child);
        else if (tag == "SubmodelName")
            m_strSubmodelName = ReadXmlNodeText(child);
        else if (tag == "Template")
            SetTemplate(ReadXmlNodeText(child));
        else if (tag == "Variables")
            for (CXmlElement element = child.FirstChild(); element; element = element.NextSibling())
            {
                if (element.GetName() != "Variable")
                    continue;
                auto v = CRigorousModelVariable::WithTag(ReadXmlAttributeText(element, "Name"),
                                                         ReadXmlAttributeText(element, "RxTag"), CString(), CString());
                ReadVariable(element, *v);
                m_variables.push_back(std::move(v));
            }
    }
    return true;
}
