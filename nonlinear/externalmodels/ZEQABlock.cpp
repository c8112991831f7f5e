#include "nonlinear/externalmodels/ZEQABlock.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
struct KindName
{
    int kind;
    const char* name;
};
const KindName kKindNames[] = {{ZEQA_WOB, "ZEQA_WOB"},
                               {ZEQA_FLOWSHEET, "ZEQA_FLOWSHEET"},
                               {ZEQA_QVT, "ZEQA_QVT"},
                               {ZEQA_OPEN_FORM, "ZEQA_OPEN_FORM"},
                               {ZEQA_CLOSED_FORM, "ZEQA_CLOSED_FORM"},
                               {ZEQA_RTM, "ZEQA_RTM"},
                               {ZEQA_WOB_NEW, "ZEQA_WOB_NEW"},
                               {ZEQA_HYBRID, "ZEQA_HYBRID"}};

CString Substituted(const char* name, int nKind)
{
    CString text(name);
    if (nKind == ZEQA_HYBRID)
        text.Replace(".BLK.", ".HYBRID.");
    return text;
}

bool NameLess(const CUserDefinedEquationVariable* a, const CUserDefinedEquationVariable* b)
{
    return std::strcmp(a->m_strName, b->m_strName) < 0;
}

CString PercentG(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}
} // namespace

const char* ZeqaKindName(int nKind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == nKind)
            return k.name;
    return "";
}

int ZeqaKindFromName(const CString& name)
{
    for (const KindName& k : kKindNames)
        if (name == k.name)
            return k.kind;
    return ZEQA_KIND_NONE;
}

CString CZeqaDefinedEquation::RelationFromSense(int nSense)
{
    switch (nSense)
    {
    case 1:
    case 2: return "LE";
    case 3:
    case 4: return "GE";
    case 5: return "Free";
    default: return "EQ";
    }
}

CZEQABlock::~CZEQABlock() = default;

bool CZEQABlock::ReadEquations(CZEQAInstance& instance)
{
    CZeqaHostLibrary& host = instance.Host();
    const int sim = instance.Simulation();
    char name[kZeqaNameLength] = {};
    int counts[kZeqaBlockInfoCount] = {};
    if (!host.GetBlockInfo(sim, m_nBlockNumber, name, counts))
        return false;
    m_strName = name;
    m_nEquationCount = counts[0];
    m_nFirstEquation = counts[1];
    m_nLastEquation = counts[2];
    m_nVariableCount = counts[3];
    m_nFirstVariable = counts[4];
    m_nLastVariable = counts[5];
    m_nNonZeroCount = counts[6];
    m_nFirstNonZero = counts[7];
    m_nFurtherCount = counts[8];
    m_nPortCount = counts[9];
    m_nParameterCount = counts[10];

    const size_t nz = static_cast<size_t>(std::max(1, m_nNonZeroCount));
    std::vector<int> rows(nz), columns(nz);
    std::vector<unsigned char> kinds(nz);
    if (!host.GetBlockJacobianStruct(sim, m_nBlockNumber, rows.data(), columns.data(), kinds.data()))
        return false;

    std::vector<CZeqaVar> lookup; // by engine index
    for (int e = m_nFirstEquation; e <= m_nLastEquation && m_nEquationCount > 0; ++e)
    {
        double lower = 1e35, upper = 1e35;
        int o1 = 0, o2 = 0, o3 = 0, o4 = 0, sense = -1;
        char equationName[kZeqaNameLength] = {};
        if (!host.GetEquationInfo(sim, e, equationName, &lower, &upper, &o1, &o2, &o3, &o4, &sense))
            return false;
        int count = 0;
        unsigned char flag = 0;
        int* list = host.GetEquationNameAndIncidentNonZeroInfo(sim, e, equationName, &count, &flag, m_strName);
        std::unique_ptr<int, void (*)(void*)> owned(list, &std::free);
        if (list == nullptr && count > 0)
            return false;
        auto equation = std::make_unique<CZeqaDefinedEquation>(CString(equationName));
        equation->m_nIndex = e;
        equation->m_strEquationType = CZeqaDefinedEquation::RelationFromSense(sense);
        for (int k = 0; k < count; ++k)
        {
            const int at = list[k] - m_nFirstNonZero;
            if (at < 0 || at >= m_nNonZeroCount)
                return false;
            const int index = columns[static_cast<size_t>(at)];
            equation->m_engineVariables.push_back(index);
            equation->m_nonZeroPositions.push_back(list[k] - 1);
            auto found = std::lower_bound(lookup.begin(), lookup.end(), index,
                                          [](const CZeqaVar& z, int i) { return z.m_nIndex < i; });
            CUserDefinedEquationVariable* variable = nullptr;
            if (found != lookup.end() && found->m_nIndex == index)
                variable = found->m_pVariable;
            else
            {
                char variableName[kZeqaNameLength] = {};
                double value = 0;
                int spec = 0, v1 = 0, v2 = 0;
                if (!host.GetVariableInfo(sim, index, variableName, &value, &spec, &v1, &v2))
                    return false;
                auto created = std::make_unique<CUserDefinedEquationVariable>(Substituted(variableName, m_nKind));
                created->m_nEngineIndex = index;
                created->m_bIsNew = true;
                created->m_dValue = value;
                created->m_nEngineSpecification = spec;
                double bound = 0;
                if (!host.GetVariableLowerBound(sim, index, &bound))
                    return false;
                created->m_dMin = created->m_dMinProcess = bound;
                if (!host.GetVariableUpperBound(sim, index, &bound))
                    return false;
                created->m_dMax = created->m_dMaxProcess = bound;
                char description[kZeqaNameLength] = {};
                if (host.GetVariableDescription(sim, index, description))
                    created->m_strDescription = description;
                variable = created.get();
                m_internalVariables.push_back(variable);
                equation->m_reportedVariableNames.Add(CString(variableName));
                instance.m_variables.push_back(std::move(created));
                lookup.insert(found, CZeqaVar{index, variable});
            }
            equation->m_variables.Add(variable);
        }
        m_equations.push_back(std::move(equation));
    }
    instance.SortVariables();
    std::stable_sort(m_internalVariables.begin(), m_internalVariables.end(), NameLess);
    return true;
}

bool CZEQABlock::ReadPorts(CZEQAInstance& instance)
{
    CZeqaHostLibrary& host = instance.Host();
    const int sim = instance.Simulation();
    for (int p = 1; p <= m_nPortCount; ++p)
    {
        char name[kZeqaNameLength] = {};
        int direction = 0, count = 0;
        if (!host.GetBlockPortInfo(sim, m_nBlockNumber, p, name, &direction, &count))
            return false;
        auto port = std::make_unique<CZeqaPort>(p);
        const CString full(name);
        const int dot = full.Find('.');
        port->m_strName = dot >= 0 ? full.Mid(dot + 1) : full;
        if (direction == CZeqaPort::PortInput || direction == CZeqaPort::PortOutput)
            port->m_nDirection = direction;
        std::vector<char> names(static_cast<size_t>(std::max(1, count)) * kZeqaNameLength, '\0');
        std::vector<int> indices(static_cast<size_t>(std::max(1, count)));
        if (!host.GetBlockPortVariableInfo(sim, m_nBlockNumber, p, count, names.data(), indices.data()))
            return false;
        for (int k = 0; k < count; ++k)
        {
            const CString variableName = Substituted(names.data() + static_cast<size_t>(k) * kZeqaNameLength, m_nKind);
            CUserDefinedEquationVariable* v = instance.FindVariable(variableName);
            if (v == nullptr)
                continue;
            const int last = variableName.ReverseFind('.');
            v->m_strQuorName = (last >= 0 ? variableName.Mid(last + 1) : variableName).Left(7);
            if (port->m_nDirection == CZeqaPort::PortInput && v->m_nEngineSpecification != 1)
                v->m_bIsIndependent = true;
            port->m_variables.push_back(v);
            m_internalVariables.erase(std::remove(m_internalVariables.begin(), m_internalVariables.end(), v),
                                      m_internalVariables.end());
            if (port->m_nDirection != CZeqaPort::PortUnknown)
                v->m_bPortVariable = true;
        }
        port->SortVariables();
        m_ports.push_back(std::move(port));
    }
    return true;
}

bool CZEQABlock::ReadParameters(CZEQAInstance& instance)
{
    for (int i = 0; i < m_nParameterCount; ++i)
    {
        auto parameter = std::make_unique<CUserDefinedParameter>();
        parameter->m_nEngineIndex = i;
        if (!ReadParameterInfo(&instance, parameter.get()))
            return false;
        if (parameter->m_strName == "PERT")
            m_strPerturbation = PercentG(parameter->m_dParameterValue);
        m_parameters.push_back(std::move(parameter));
    }
    return true;
}

bool CZEQABlock::ReadParameterInfo(CZEQAInstance* instance, CUserDefinedParameter* parameter)
{
    if (instance == nullptr || parameter == nullptr)
        return false;
    CZeqaHostLibrary& host = instance->Host();
    const int sim = instance->Simulation();
    int access = 1;
    if (!host.GetBlockParameterAccess(sim, m_nBlockNumber, parameter->m_nEngineIndex, &access))
        return false;
    if (access == 0)
        parameter->m_bLocked = true;
    char name[kZeqaNameLength] = {}, text[kZeqaNameLength] = {};
    ZeqaValue value{};
    int out = 0;
    if (!host.GetBlockParameterInfo(sim, m_nBlockNumber, parameter->m_nEngineIndex, name, &value, text, &out))
        return false;
    parameter->m_strName = name;
    parameter->m_strQuorName = name;
    parameter->m_strDescription = text;
    switch (value.type)
    {
    case ZEQA_VT_BOOL:
        parameter->m_nParameterType = CUserDefinedParameter::TypeBool;
        parameter->m_bValue = value.boolValue != 0;
        break;
    case ZEQA_VT_I4:
        parameter->m_nParameterType = CUserDefinedParameter::TypeInteger;
        parameter->m_nValue = value.intValue;
        break;
    case ZEQA_VT_R8:
        parameter->m_nParameterType = CUserDefinedParameter::TypeDouble;
        parameter->m_dParameterValue = value.doubleValue;
        break;
    case ZEQA_VT_BSTR:
        parameter->m_nParameterType = CUserDefinedParameter::TypeString;
        parameter->m_strValue = value.text;
        break;
    case ZEQA_VT_ARRAY_BSTR:
        parameter->m_nParameterType = CUserDefinedParameter::TypeStringList;
        parameter->m_stringListValue.RemoveAll();
        for (int k = 0; k < value.count && value.strings != nullptr; ++k)
            parameter->m_stringListValue.Add(CString(value.strings[k]));
        break;
    default: break;
    }
    return true;
}

void CZEQABlock::Empty()
{
    m_parameters.clear();
    m_internalVariables.clear();
    m_mappedInputs.clear();
    m_mappedOutputs.clear();
    m_equations.clear();
    m_ports.clear();
}

BOOL CZEQABlock::Delete(CZEQAInstance& instance)
{
    for (auto& equation : m_equations)
        for (int k = 0; k < equation->m_reportedVariableNames.GetSize(); ++k)
            if (CUserDefinedEquationVariable* v =
                    instance.FindVariable(Substituted(equation->m_reportedVariableNames[k], m_nKind)))
            {
                // Lists of this block point at it: they go with the block.
                instance.DeleteVariable(v);
            }
    for (auto& v : instance.m_variables)
        if (v->m_nEngineIndex > m_nLastVariable)
            v->m_nEngineIndex -= m_nVariableCount;
    for (auto& other : instance.m_blocks)
        if (other->m_nBlockNumber > m_nBlockNumber)
        {
            other->m_nBlockNumber -= 1;
            other->m_nFirstEquation -= m_nEquationCount;
            other->m_nLastEquation -= m_nEquationCount;
            other->m_nFirstVariable -= m_nVariableCount;
            other->m_nLastVariable -= m_nVariableCount;
            other->m_nFirstNonZero -= m_nNonZeroCount;
        }
    instance.ExecuteScript("delete block " + m_strName);
    Empty();
    auto it = std::find_if(instance.m_blocks.begin(), instance.m_blocks.end(),
                           [&](const auto& b) { return b.get() == this; });
    if (it != instance.m_blocks.end())
        instance.m_blocks.erase(it); // deletes this block
    return TRUE;
}

void CZEQABlock::SetSuppressed(bool bSuppressed)
{
    m_bSuppressed = bSuppressed;
    for (auto& equation : m_equations)
        equation->SetSuppressed(bSuppressed, false);
}

void CZEQABlock::SetDisplayInternalName(bool bFlag)
{
    m_bDisplayInternalName = bFlag;
    for (auto& port : m_ports)
        for (CUserDefinedEquationVariable* v : port->m_variables)
            v->SetDisplayInternalName(bFlag);
    for (CUserDefinedEquationVariable* v : m_internalVariables)
        v->SetDisplayInternalName(bFlag);
    for (auto& p : m_parameters)
        p->SetDisplayInternalName(bFlag);
}

void CZEQABlock::ReadFlowsheetDeclarations(const CString& directory)
{
    m_declarations.clear();
    const CString path = JoinPath(directory, m_strName + ".tyx");
    std::ifstream in(PathToUtf8(path));
    if (!in)
        return;
    m_bDeclarationsRead = true;
    bool inFlowsheet = false;
    std::string raw;
    while (std::getline(in, raw))
    {
        CString line(raw.c_str());
        line.Trim();
        if (!inFlowsheet)
        {
            inFlowsheet = line.CompareNoCase("FLOWSHEET") == 0;
            continue;
        }
        if (line.CompareNoCase("CONSTRAINTS") == 0)
            break;
        if (!line.IsEmpty() && line.Right(1) == ";")
        {
            line = line.Left(line.GetLength() - 1);
            line.Trim();
        }
        const int as = line.Find(" as ");
        if (as <= 0)
            continue;
        m_declarations[line.Left(as)] = line.Mid(as + 4);
    }
}

std::map<CString, CString> CZEQABlock::GetFlowsheetTypes(const CString& modelFolder)
{
    if (!m_bDeclarationsRead)
        ReadFlowsheetDeclarations(modelFolder);
    return m_declarations;
}

CZeqaPort* CZEQABlock::FindPort(const CString& name) const
{
    for (const auto& port : m_ports)
        if (port->m_strName == name)
            return port.get();
    return nullptr;
}

CUserDefinedEquationVariable* CZEQABlock::FindVariable(const CString& name) const
{
    auto it = std::lower_bound(m_internalVariables.begin(), m_internalVariables.end(), name,
                               [](const auto* v, const CString& n) { return std::strcmp(v->m_strName, n) < 0; });
    return it != m_internalVariables.end() && (*it)->m_strName == name ? *it : nullptr;
}

CUserDefinedParameter* CZEQABlock::FindParameter(const CString& name) const
{
    for (const auto& p : m_parameters)
        if (p->m_strName == name)
            return p.get();
    return nullptr;
}

CString CZEQABlock::GetCaption(const CString& baseFolder) const
{
    const CString base = baseFolder.IsEmpty() ? GetCurrentDirectoryPath() : baseFolder;
    return m_strName + " -- " + ReduceToRootRelativePath(base, m_strRelativePath);
}
