// A block's record in the external-model data files and in older model
// files: tree states, then the ports', variables' and parameters' records
// in the order of the block as the engine rebuilt it.
#include "nonlinear/externalmodels/ZEQABlock.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZeqaLayout.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/xml/XmlDocument.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/TimingTrace.h"

namespace
{
constexpr int kNewestMajor = 100;
constexpr int kNewestMinor = 100;

CString PercentG(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}
} // namespace

void CZEQABlock::SerializeData(const CString& modelDirectory, BOOL bSilent, CArchive& ar, int nMajor, int nMinor,
                               int nBuild)
{
    const ZeqaLayout layout = ZeqaLayout::Of(nMajor, nMinor, nBuild);
    if (ar.IsStoring())
    {
        ar << m_strName << m_strRelativePath << CString(ZeqaKindName(m_nKind));
        ar << m_bSuppressed << m_bExpanded << m_bInputPortsExpanded << m_bOutputPortsExpanded
           << m_bInternalVariablesExpanded;
        if (layout.B())
            ar << m_bDisplayAllVariables;
        if (layout.E())
            ar << m_bDisplayInternalName;
        for (auto& port : m_ports)
            port->SerializeData(ar, kNewestMajor, kNewestMinor, CString());
        for (CUserDefinedEquationVariable* v : m_internalVariables)
            v->ArchiveData(ar, kNewestMajor, kNewestMinor, CString());
        if (layout.D())
        {
            if (!layout.ParameterCountImplied())
                ar << static_cast<int>(m_parameters.size());
            for (auto& p : m_parameters)
                p->ArchiveParameter(ar, kNewestMajor, kNewestMinor);
        }
        return;
    }
    {
        // The block keeps the name the engine knows it by: a file whose
        // section names another block renames nothing.
        CString storedName, kindName;
        ar >> storedName >> m_strRelativePath >> kindName;
        m_strPath = MakeAbsolutePath(modelDirectory, m_strRelativePath);
        m_strRelativePath = MakeRelativePath(modelDirectory, m_strPath);
        bool suppressed = false;
        ar >> suppressed >> m_bExpanded >> m_bInputPortsExpanded >> m_bOutputPortsExpanded >>
            m_bInternalVariablesExpanded;
        if (layout.B())
            ar >> m_bDisplayAllVariables;
        if (layout.E())
            ar >> m_bDisplayInternalName;
        m_bSuppressed = suppressed;
        if (const int kind = ZeqaKindFromName(kindName); kind != ZEQA_KIND_NONE)
            m_nKind = kind;
        const CString substitution = NameSubstitution();
        for (auto& port : m_ports)
            port->SerializeData(ar, nMajor, nMinor, substitution);
        for (CUserDefinedEquationVariable* v : m_internalVariables)
            ReadVariableOver(*v, ar, nMajor, nMinor, substitution);
        int count = 0;
        if (layout.D())
        {
            if (layout.ParameterCountImplied())
                count =
                    static_cast<int>(m_parameters.size()) - ((m_nKind == ZEQA_WOB || m_nKind == ZEQA_WOB_NEW) ? 2 : 1);
            else
                ar >> count;
        }
        if (count < 0 || count > 1000000)
            AfxThrowArchiveException(CArchiveException::badIndex, "parameter count");
        m_nStoredParameterCount = count;
        for (int i = 0; i < count; ++i)
        {
            CUserDefinedParameter read;
            read.ArchiveParameter(ar, nMajor, nMinor);
            if (CUserDefinedParameter* own = FindParameter(read.m_strName))
            {
                own->CopyValueFrom(read);
                if (own->m_strName == "PERT")
                    m_strPerturbation = PercentG(own->m_dParameterValue);
            }
        }
        if (layout.E())
            SetDisplayInternalName(m_bDisplayInternalName);
    }
}

void CZEQABlock::ReadXml(const CXmlElement& element)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        const CString tag = child.GetName();
        const bool flag = child.GetText() == "true";
        if (tag == "IsSuppressed")
            SetSuppressed(flag);
        else if (tag == "Expanded")
            m_bExpanded = flag;
        else if (tag == "InputPortsExpanded")
            m_bInputPortsExpanded = flag;
        else if (tag == "OutputPortsExpanded")
            m_bOutputPortsExpanded = flag;
        else if (tag == "InternalVariablesExpanded")
            m_bInternalVariablesExpanded = flag;
        else if (tag == "Ports")
        {
            for (const CXmlElement& p : child.GetChildren("Port"))
                if (CZeqaPort* port = FindPort(p.GetChildText("Name")))
                    port->ReadXml(p);
        }
        else if (tag == "UDEVariables")
        {
            CTimingTrace trace("Processing UDEVariables");
            for (const CXmlElement& v : child.GetChildren("UserEquationVariable"))
                if (CUserDefinedEquationVariable* variable = FindVariable(v.GetChildText("Name")))
                    variable->ReadXml(v);
        }
    }
}
