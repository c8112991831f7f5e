#include "model/nonlinear/UserDefinedEquationVariable.h"

#include "model/nonlinear/SectionValues.h"
#include "platform/afx/Archive.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CUserDefinedEquationVariable, CObject)
IMPLEMENT_DYNAMIC(CUserDefinedParameter, CUserDefinedEquationVariable)

namespace
{
void AddPeriodic(CXmlElement element, LPCTSTR name, const CArray<double, double>& values)
{
    for (int i = 0; i < values.GetSize(); ++i)
        AddDoubleElement(element, name, values[i]);
}

// Version 16.26 or later.
bool HasSwitchState(int nMajor, int nMinor)
{
    return nMajor > 16 || (nMajor == 16 && nMinor > 25);
}

// Version 17.5 or later.
bool HasParameterValue(int nMajor, int nMinor)
{
    return nMajor > 17 || (nMajor == 17 && nMinor >= 5);
}

void ArchiveFlag(CArchive& ar, bool& flag)
{
    if (ar.IsStoring())
        ar << static_cast<BYTE>(flag ? 1 : 0);
    else
    {
        BYTE by = 0;
        ar >> by;
        flag = by != 0;
    }
}

void ArchiveText(CArchive& ar, CString& text)
{
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

void ArchiveDouble(CArchive& ar, double& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

const char* const kParameterTypeXml[] = {"bool", "integer", "double", "string", "stringlist"};
const char* const kParameterTypeArchive[] = {"Bool", "Integer", "Double", "String", "Stringlist"};
} // namespace

int CompareUserEquationVariableNames(const void* p1, const void* p2)
{
    const CUserDefinedEquationVariable* a = *static_cast<const CUserDefinedEquationVariable* const*>(p1);
    const CUserDefinedEquationVariable* b = *static_cast<const CUserDefinedEquationVariable* const*>(p2);
    return a->m_strName.Compare(b->m_strName);
}

CString CUserDefinedEquationVariable::SwitchStateText(int nState)
{
    switch (nState)
    {
    case SwitchOn: return "On";
    case SwitchOff: return "Off";
    case SwitchSwitchable: return "Switchable";
    default: return "";
    }
}

int CUserDefinedEquationVariable::SwitchStateFromText(const CString& text)
{
    if (text.CompareNoCase("On") == 0)
        return SwitchOn;
    if (text.CompareNoCase("Off") == 0)
        return SwitchOff;
    if (text.CompareNoCase("Switchable") == 0)
        return SwitchSwitchable;
    return SwitchUnset;
}

void CUserDefinedEquationVariable::WriteVariableChildren(CXmlElement element) const
{
    AddBoolElement(element, "IsNew", m_bIsNew);
    AddBoolElement(element, "IsPeriodic", m_bIsPeriodic);
    AddTextElement(element, "VariableType", m_strVariableType);
    AddTextElement(element, "Name", m_strName);
    AddTextElement(element, "QuorName", m_strQuorName);
    AddTextElement(element, "Description", m_strDescription);
    AddDoubleElement(element, "Min", m_dMin);
    AddDoubleElement(element, "Max", m_dMax);
    AddDoubleElement(element, "MinProcess", m_dMinProcess);
    AddDoubleElement(element, "MaxProcess", m_dMaxProcess);
    AddDoubleElement(element, "ObjFn", m_dObjFn);
    AddDoubleElement(element, "Initial", m_dInitial);
    AddBoolElement(element, "IsIndependent", m_bIsIndependent);
    AddBoolElement(element, "Expanded", m_bExpanded);
    AddDoubleElement(element, "Value", m_dValue);
    AddBoolElement(element, "BlockControlVar", m_bBlockControlVar);
    AddBoolElement(element, "DisplayFlag", m_bDisplayFlag);
    AddPeriodic(element, "PeriodicMin", m_periodicMin);
    AddPeriodic(element, "PeriodicMax", m_periodicMax);
    AddPeriodic(element, "PeriodicObjFn", m_periodicObjFn);
    AddPeriodic(element, "PeriodicInitial", m_periodicInitial);
}

void CUserDefinedEquationVariable::WriteXml(CXmlElement parent) const
{
    WriteVariableChildren(parent.AddChild("UserEquationVariable"));
}

void CUserDefinedEquationVariable::ReadXml(const CXmlElement& element)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        CString text = child.GetText();
        if (name == "IsNew")
            m_bIsNew = ParseSectionBool(text);
        else if (name == "IsPeriodic")
            m_bIsPeriodic = ParseSectionBool(text);
        else if (name == "VariableType")
            m_strVariableType = text;
        else if (name == "Name")
            m_strName = text;
        else if (name == "QuorName")
            m_strQuorName = text;
        else if (name == "Description")
            m_strDescription = text;
        else if (name == "Min")
            m_dMin = ParseSectionDouble(text);
        else if (name == "Max")
            m_dMax = ParseSectionDouble(text);
        else if (name == "MinProcess")
            m_dMinProcess = ParseSectionDouble(text);
        else if (name == "MaxProcess")
            m_dMaxProcess = ParseSectionDouble(text);
        else if (name == "ObjFn")
            m_dObjFn = ParseSectionDouble(text);
        else if (name == "Initial")
            m_dInitial = ParseSectionDouble(text);
        else if (name == "IsIndependent")
            m_bIsIndependent = ParseSectionBool(text);
        else if (name == "Expanded")
            m_bExpanded = ParseSectionBool(text);
        else if (name == "Value")
            m_dValue = ParseSectionDouble(text);
        else if (name == "BlockControlVar")
            m_bBlockControlVar = ParseSectionBool(text);
        else if (name == "DisplayFlag")
            m_bDisplayFlag = ParseSectionBool(text);
        else if (name == "PeriodicMin")
            m_periodicMin.Add(ParseSectionDouble(text));
        else if (name == "PeriodicMax")
            m_periodicMax.Add(ParseSectionDouble(text));
        else if (name == "PeriodicObjFn")
            m_periodicObjFn.Add(ParseSectionDouble(text));
        else if (name == "PeriodicInitial")
            m_periodicInitial.Add(ParseSectionDouble(text));
    }
    if (m_strQuorName.IsEmpty())
        m_strQuorName = m_strName;
}

void CUserDefinedEquationVariable::ArchiveData(CArchive& ar, int nVersionMajor, int nVersionMinor,
                                               const CString& blockName)
{
    ArchiveFlag(ar, m_bIsNew);
    ArchiveFlag(ar, m_bIsPeriodic);
    ArchiveText(ar, m_strVariableType);
    ArchiveText(ar, m_strName);
    ArchiveText(ar, m_strQuorName);
    ArchiveText(ar, m_strDescription);
    ArchiveDouble(ar, m_dMin);
    ArchiveDouble(ar, m_dMax);
    ArchiveDouble(ar, m_dMinProcess);
    ArchiveDouble(ar, m_dMaxProcess);
    ArchiveDouble(ar, m_dObjFn);
    ArchiveDouble(ar, m_dInitial);
    if (ar.IsLoading())
    {
        m_periodicMin.RemoveAll();
        m_periodicMax.RemoveAll();
        m_periodicObjFn.RemoveAll();
        m_periodicInitial.RemoveAll();
    }
    m_periodicMin.Serialize(ar);
    m_periodicMax.Serialize(ar);
    m_periodicObjFn.Serialize(ar);
    m_periodicInitial.Serialize(ar);
    ArchiveFlag(ar, m_bIsIndependent);
    ArchiveFlag(ar, m_bExpanded);
    ArchiveFlag(ar, m_bBlockControlVar);
    ArchiveFlag(ar, m_bDisplayFlag);
    if (HasSwitchState(nVersionMajor, nVersionMinor))
    {
        if (ar.IsStoring())
            ar << SwitchStateText(m_nSwitchState);
        else
        {
            CString text;
            ar >> text;
            m_nSwitchState = SwitchStateFromText(text);
        }
    }
    if (ar.IsLoading())
    {
        if (!blockName.IsEmpty())
            m_strName.Replace(".BLK.", blockName);
        if (m_strQuorName.IsEmpty())
            m_strQuorName = m_strName;
    }
}

bool CUserDefinedEquationVariable::IsAtBound() const
{
    const double v = m_dValue != 1e30 ? m_dValue : m_dInitial;
    if (v == 0.0 || m_dMin == m_dMax)
        return false;
    const double lowerTolerance = m_dMin == 1e30 ? 1e-6 : std::max(1e-6, m_dMin * 1e-6);
    const double upperTolerance = m_dMax == 1e30 ? 1e-6 : std::max(1e-6, m_dMax * 1e-6);
    return std::fabs(v - m_dMin) <= lowerTolerance || std::fabs(v - m_dMax) <= upperTolerance;
}

namespace
{
CString InfinityWord()
{
    InstallNonlinearSectionStrings();
    CString word = LoadResourceString(15576);
    return word.IsEmpty() ? CString("inf") : word;
}

double BoundTolerance(double bound)
{
    return bound == 1e30 ? 1e-6 : std::max(1e-6, bound * 1e-6);
}
} // namespace

bool CUserDefinedEquationVariable::IsVariableOutsideBounds(const CUserDefinedEquationVariable& variable)
{
    const double v = variable.m_dValue != 1e30 ? variable.m_dValue : variable.m_dInitial;
    return v > variable.m_dMax + BoundTolerance(variable.m_dMax) ||
           v < variable.m_dMin - BoundTolerance(variable.m_dMin);
}

CString CUserDefinedEquationVariable::GetShortName(const CString& prefix) const
{
    CString text = m_strName;
    const int dot = text.Find('.');
    if (dot >= 0)
        text = text.Mid(dot + 1);
    if (!prefix.IsEmpty())
    {
        const int at = text.Find(prefix + ".");
        if (at >= 0)
            text = text.Mid(at + prefix.GetLength() + 1);
    }
    return text;
}

void CUserDefinedEquationVariable::SplitObjectPath(CStringArray& components) const
{
    const CString text = GetShortName();
    int start = 0;
    for (int dot = text.Find('.'); dot >= 0; dot = text.Find('.', start))
    {
        components.Add(text.Mid(start, dot - start));
        start = dot + 1;
    }
}

CString CUserDefinedEquationVariable::GetDisplayText(const CString& prefix) const
{
    CString label = GetShortName(prefix);
    if (m_bDisplayInternalName)
        label.Format("%s : %s", GetShortName(prefix).GetString(), m_strQuorName.GetString());
    CString value;
    if (m_dValue > -1e20 && m_dValue < 1e20)
        value.Format(" (%.4g)", m_dValue);
    const CString mark = !value.IsEmpty() && IsVariableOutsideBounds(*this) ? " ***" : "";
    const CString inf = InfinityWord();
    CString text;
    if (m_dMin <= -1e20 && m_dMax >= 1e20)
        text.Format("%s [-%s, +%s]%s%s", label.GetString(), inf.GetString(), inf.GetString(), value.GetString(),
                    mark.GetString());
    else if (m_dMin <= -1e20)
        text.Format("%s [-%s, %.4g]%s%s", label.GetString(), inf.GetString(), m_dMax, value.GetString(),
                    mark.GetString());
    else if (m_dMax >= 1e20)
        text.Format("%s [%.4g, +%s]%s%s", label.GetString(), m_dMin, inf.GetString(), value.GetString(),
                    mark.GetString());
    else
        text.Format("%s [%.4g, %.4g]%s%s", label.GetString(), m_dMin, m_dMax, value.GetString(), mark.GetString());
    return text;
}

// ---------------------------------------------------------------------------

CString CUserDefinedParameter::GetDisplayText(const CString&) const
{
    CString text;
    switch (m_nParameterType)
    {
    case TypeBool: text.Format("%s (%s)", m_strName.GetString(), m_bValue ? "true" : "false"); break;
    case TypeInteger: text.Format("%s (%d)", m_strName.GetString(), m_nValue); break;
    case TypeDouble:
        if (m_dParameterValue == 1e30)
            text.Format("%s (%s)", m_strName.GetString(), InfinityWord().GetString());
        else
            text.Format("%s (%.4g)", m_strName.GetString(), m_dParameterValue);
        break;
    case TypeString: text.Format("%s (%s)", m_strName.GetString(), m_strValue.Left(25).GetString()); break;
    default: break;
    }
    return text;
}

CString CUserDefinedParameter::GetValueText() const
{
    CString text;
    switch (m_nParameterType)
    {
    case TypeBool: text = m_bValue ? "true" : "false"; break;
    case TypeInteger: text.Format("%d", m_nValue); break;
    case TypeDouble: text.Format("%.4g", m_dParameterValue); break;
    case TypeString: text = m_strValue; break;
    case TypeStringList:
        for (int i = 0; i < m_stringListValue.GetSize(); ++i)
            text += (i > 0 ? "," : "") + m_stringListValue[i];
        break;
    default: break;
    }
    return text;
}

void CUserDefinedParameter::WriteXml(CXmlElement parent) const
{
    CXmlElement element = parent.AddChild("UserDefinedParameter");
    WriteVariableChildren(element);
    const bool bTyped = m_nParameterType >= TypeBool && m_nParameterType <= TypeStringList;
    AddTextElement(element, "ParameterType", bTyped ? kParameterTypeXml[m_nParameterType] : "");
    switch (m_nParameterType)
    {
    case TypeBool: AddBoolElement(element, "ParameterValue", m_bValue); break;
    case TypeInteger: AddTextElement(element, "ParameterValue", FormatSectionInt(m_nValue)); break;
    case TypeDouble: AddDoubleElement(element, "ParameterValue", m_dParameterValue); break;
    case TypeString: AddTextElement(element, "ParameterValue", m_strValue); break;
    case TypeStringList:
        for (int i = 0; i < m_stringListValue.GetSize(); ++i)
            AddTextElement(element, "ParameterListValue", m_stringListValue[i]);
        break;
    default: break;
    }
}

void CUserDefinedParameter::ReadXml(const CXmlElement& element)
{
    CUserDefinedEquationVariable::ReadXml(element);
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "ParameterType")
        {
            CString text = child.GetText();
            m_nParameterType = TypeNone;
            for (int i = 0; i <= TypeStringList; ++i)
            {
                if (text.CompareNoCase(kParameterTypeXml[i]) == 0)
                    m_nParameterType = i;
            }
        }
        else if (name == "ParameterValue")
        {
            CString text = child.GetText();
            switch (m_nParameterType)
            {
            case TypeBool: m_bValue = ParseSectionBool(text); break;
            case TypeInteger: m_nValue = ParseSectionInt(text); break;
            case TypeDouble: m_dParameterValue = ParseSectionDouble(text); break;
            case TypeString: m_strValue = text; break;
            default: break;
            }
        }
        else if (name == "ParameterListValue")
        {
            if (m_nParameterType == TypeStringList)
                m_stringListValue.Add(child.GetText());
        }
    }
}

void CUserDefinedParameter::ArchiveParameter(CArchive& ar, int nVersionMajor, int nVersionMinor)
{
    ArchiveData(ar, nVersionMajor, nVersionMinor, CString());
    if (!HasParameterValue(nVersionMajor, nVersionMinor))
        return;
    if (ar.IsStoring())
    {
        const bool bTyped = m_nParameterType >= TypeBool && m_nParameterType <= TypeStringList;
        ar << CString(bTyped ? kParameterTypeArchive[m_nParameterType] : "");
        switch (m_nParameterType)
        {
        case TypeBool: ar << static_cast<BYTE>(m_bValue ? 1 : 0); break;
        case TypeInteger: ar << m_nValue; break;
        case TypeDouble: ar << m_dParameterValue; break;
        case TypeString: ar << m_strValue; break;
        case TypeStringList: m_stringListValue.Serialize(ar); break;
        default: break;
        }
        return;
    }
    CString text;
    ar >> text;
    int nType = -1;
    for (int i = 0; i <= TypeStringList; ++i)
    {
        if (text.CompareNoCase(kParameterTypeArchive[i]) == 0)
            nType = i;
    }
    switch (nType)
    {
    case TypeBool:
    {
        BYTE by = 0;
        ar >> by;
        m_bValue = by != 0;
        break;
    }
    case TypeInteger: ar >> m_nValue; break;
    case TypeDouble: ar >> m_dParameterValue; break;
    case TypeString: ar >> m_strValue; break;
    case TypeStringList:
        m_stringListValue.RemoveAll();
        m_stringListValue.Serialize(ar);
        break;
    default: return; // an unknown type text leaves type and value as they are
    }
    m_nParameterType = nType;
}

bool CUserDefinedParameter::CopyValueFrom(const CUserDefinedParameter& other)
{
    if (m_bLocked)
        return true;
    switch (m_nParameterType)
    {
    case TypeBool: m_bValue = other.m_bValue; break;
    case TypeInteger: m_nValue = other.m_nValue; break;
    case TypeDouble: m_dParameterValue = other.m_dParameterValue; break;
    case TypeString: m_strValue = other.m_strValue; break;
    case TypeStringList: m_stringListValue.Copy(other.m_stringListValue); break;
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------

CUserEquationVariableArray::CUserEquationVariableArray()
    : CSortableTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*>(TRUE, &CompareUserEquationVariableNames)
{
}

CUserDefinedEquationVariable* CUserEquationVariableArray::FindByName(const CString& name) const
{
    CUserDefinedEquationVariable probe(name);
    return BinarySearch(&probe);
}

void CUserEquationVariableArray::SortByName()
{
    m_pfnCompare = &CompareUserEquationVariableNames;
    CUserDefinedEquationVariable** data = GetData();
    std::stable_sort(data, data + GetSize(),
                     [](const CUserDefinedEquationVariable* a, const CUserDefinedEquationVariable* b)
                     { return a->m_strName.Compare(b->m_strName) < 0; });
}

void CUserEquationVariableArray::InsertSorted(CUserDefinedEquationVariable* variable)
{
    m_pfnCompare = &CompareUserEquationVariableNames;
    CUserDefinedEquationVariable* const* data = GetData();
    auto at = std::upper_bound(data, data + GetSize(), variable,
                               [](const CUserDefinedEquationVariable* a, const CUserDefinedEquationVariable* b)
                               { return a->m_strName.Compare(b->m_strName) < 0; });
    InsertAt(static_cast<int>(at - data), variable);
}
