// The engine instance's blocks: import, look-ups, the input/output map
// lists and removal.
#include "nonlinear/externalmodels/ZEQAInstance.h"

#include "appcore/NotAvailable.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/os/Path.h"
#include "util/TimingTrace.h"

#include <algorithm>

namespace
{
bool ByName(const std::unique_ptr<CUserDefinedEquationVariable>& a,
            const std::unique_ptr<CUserDefinedEquationVariable>& b)
{
    return std::strcmp(a->m_strName, b->m_strName) < 0;
}

// The library name of a flowsheet model: the file name cut before its first ".".
CString FlowsheetLibraryName(const CString& path)
{
    CString name = path;
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.Find('.');
    return dot >= 0 ? name.Left(dot) : name;
}
} // namespace

int CompareZeqaBlocks(const CZEQABlock& a, const CZEQABlock& b)
{
    const int byName = std::strcmp(a.m_strName, b.m_strName);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    const int byModel = std::strcmp(a.m_strModelName, b.m_strModelName);
    return byModel < 0 ? -1 : (byModel > 0 ? 1 : 0);
}

void CZEQAInstance::SortBlocks()
{
    std::stable_sort(m_blocks.begin(), m_blocks.end(),
                     [](const auto& a, const auto& b) { return CompareZeqaBlocks(*a, *b) < 0; });
}

void CZEQAInstance::SortVariables()
{
    std::stable_sort(m_variables.begin(), m_variables.end(), ByName);
}

CUserDefinedEquationVariable* CZEQAInstance::FindVariable(const CString& name) const
{
    auto it = std::lower_bound(m_variables.begin(), m_variables.end(), name,
                               [](const auto& v, const CString& n) { return std::strcmp(v->m_strName, n) < 0; });
    return it != m_variables.end() && (*it)->m_strName == name ? it->get() : nullptr;
}

void CZEQAInstance::DeleteVariable(CUserDefinedEquationVariable* variable)
{
    m_solutionIndex.erase(variable);
    auto it = std::find_if(m_variables.begin(), m_variables.end(), [&](const auto& v) { return v.get() == variable; });
    if (it != m_variables.end())
        m_variables.erase(it);
}

int CZEQAInstance::AddBlock(CString& blockName, const CString& modelName, const CString& relativePath,
                            const CString& modelPath, int nKind)
{
    // The name goes into the engine's script and names its variables
    // ("BLOCK.PORT.NAME"): a blank, quote, dot or control character would
    // make the engine read another name (that of a block already there, say),
    // and a block of the instance's name is there already.
    const std::string plain = blockName.str();
    if (plain.empty() ||
        std::any_of(plain.begin(), plain.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '.'; }))
        return ZEQA_NO_SUCH_BLOCK;
    // The engine holds one block of a name, in whatever model.
    if (HasBlockNamed(blockName))
        return ZEQA_ENGINE_REFUSED;
    // The engine opens the file: it gets the path with the file system's separators.
    const CString path = PathFromUtf8(PathToUtf8(modelPath));
    CString command;
    switch (nKind)
    {
    case ZEQA_WOB:
    case ZEQA_WOB_NEW:
        // The custom modeller that prepares these blocks is not part of this
        // platform: without its block argument the engine gets the model path.
        NoteNotAvailable("The custom modeller", CString("preparing block " + blockName + " from " + path).GetString());
        command.Format("add block %s as %s(\"model=%s\")", blockName.GetString(), "zeqacmexport", path.GetString());
        break;
    case ZEQA_FLOWSHEET:
        if (!ExecuteScript("load library (\"" + path + "\")"))
            return ZEQA_ENGINE_REFUSED;
        command.Format("add block %s as %s", blockName.GetString(), FlowsheetLibraryName(path).GetString());
        break;
    case ZEQA_QVT:
    case ZEQA_OPEN_FORM:
    case ZEQA_HYBRID:
        command.Format("add block %s as %s(\"model=%s\")", blockName.GetString(), "zeqalpadapter", path.GetString());
        break;
    case ZEQA_CLOSED_FORM:
        command.Format("add block %s as %s(\"model=%s\")", blockName.GetString(), "zeqacduadapter", path.GetString());
        break;
    case ZEQA_RTM: command.Format("read block as %s from \"%s\"", blockName.GetString(), path.GetString()); break;
    default: return ZEQA_NO_SUCH_BLOCK;
    }
    {
        CTimingTrace trace(command);
        if (!ExecuteScript(command))
            return ZEQA_ENGINE_REFUSED;
    }
    const int nBlocks = static_cast<int>(m_blocks.size());
    if (m_host->GetNumberOfZEQABlocks(Simulation()) < nBlocks + 1)
        return ZEQA_NO_SUCH_BLOCK;
    {
        CTimingTrace trace("Evaluate Res/Jac");
        if (!ExecuteScript("EVALUATE EQUATIONS"))
            return ZEQA_EQUATIONS_REFUSED;
        if (!ExecuteScript("EVALUATE JACOBIAN"))
            return ZEQA_JACOBIAN_REFUSED;
    }
    auto block = std::make_unique<CZEQABlock>(nBlocks + 1);
    block->m_strRelativePath = relativePath;
    block->m_strPath = modelPath;
    block->m_strModelName = modelName;
    block->m_nKind = nKind;
    {
        CTimingTrace trace("Add Eqns/Ports/Params");
        if (!block->ReadEquations(*this))
            return ZEQA_BLOCK_READ_FAILED;
        if (!block->ReadPorts(*this))
            return ZEQA_PORT_READ_FAILED;
        if (!block->ReadParameters(*this))
            return ZEQA_PARAMETER_READ_FAILED;
    }
    if (nKind == ZEQA_RTM)
        blockName = block->m_strName;
    m_blocks.push_back(std::move(block));
    SortBlocks();
    return ZEQA_OK;
}

CZEQABlock* CZEQAInstance::FindBlock(const CString& blockName, const CString& modelName) const
{
    CZEQABlock probe(0);
    probe.m_strName = blockName;
    probe.m_strModelName = modelName;
    auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), probe,
                               [](const auto& b, const CZEQABlock& p) { return CompareZeqaBlocks(*b, p) < 0; });
    return it != m_blocks.end() && CompareZeqaBlocks(**it, probe) == 0 ? it->get() : nullptr;
}

int CZEQAInstance::RemoveBlock(const CString& blockName, const CString& modelName)
{
    CZEQABlock* block = FindBlock(blockName, modelName);
    if (block == nullptr)
        return ZEQA_NO_SUCH_BLOCK;
    if (!block->Delete(*this))
        return ZEQA_BLOCK_COMMAND_REFUSED;
    if (m_blocks.empty())
        DeleteAllBlocks();
    return ZEQA_OK;
}

bool CZEQAInstance::HasBlockNamed(const CString& name) const
{
    return std::any_of(m_blocks.begin(), m_blocks.end(),
                       [&](const auto& b) { return b->m_strName.CompareNoCase(name) == 0; });
}

int CZEQAInstance::CountBlocksOfModel(const CString& modelName) const
{
    return static_cast<int>(std::count_if(m_blocks.begin(), m_blocks.end(),
                                          [&](const auto& b)
                                          { return b->m_strModelName.CompareNoCase(modelName) == 0; }));
}

int CZEQAInstance::GetTotalVariableCount() const
{
    int n = 0;
    for (const auto& b : m_blocks)
        n += b->m_nVariableCount;
    return n;
}

void CZEQAInstance::CountBoundVariables(int& nOutside, int& nAtBound) const
{
    nOutside = nAtBound = 0;
    for (const auto& v : m_variables)
    {
        if (CUserDefinedEquationVariable::IsVariableOutsideBounds(*v))
            ++nOutside;
        else if (v->IsAtBound())
            ++nAtBound;
    }
}

BOOL CZEQAInstance::ClearBlockValues(BOOL bInputOutputMap)
{
    for (auto& b : m_blocks)
    {
        b->m_mappedInputs.clear();
        b->m_mappedOutputs.clear();
        if (!bInputOutputMap)
            continue;
        // Map order: ports in order, each port's variables in name order.
        std::vector<CUserDefinedEquationVariable*> inputs, outputs;
        for (auto& port : b->m_ports)
            for (CUserDefinedEquationVariable* v : port->m_variables)
            {
                const bool input = port->m_nDirection == CZeqaPort::PortInput;
                if (!(v->m_nEngineSpecification != 1 || input) || v->m_strName == v->m_strQuorName)
                    continue;
                if (v->m_bIsIndependent || input)
                {
                    if (std::find_if(inputs.begin(), inputs.end(),
                                     [&](auto* w) { return w->m_strName == v->m_strName; }) == inputs.end())
                        inputs.push_back(v);
                }
                else if (v->m_nEngineSpecification != 1 &&
                         std::find_if(outputs.begin(), outputs.end(),
                                      [&](auto* w) { return w->m_strName == v->m_strName; }) == outputs.end())
                    outputs.push_back(v);
            }
        b->m_mappedInputs = std::move(inputs);
        b->m_mappedOutputs = std::move(outputs);
    }
    return TRUE;
}

BOOL CZEQAInstance::DeleteAllBlocks()
{
    if (Simulation() == -1)
        return TRUE;
    for (auto& b : m_blocks)
    {
        if (!ExecuteScript("delete block " + b->m_strName))
            return FALSE;
        b->Empty();
    }
    m_blocks.clear();
    m_solutionIndex.clear();
    m_variables.clear();
    return TRUE;
}

bool CZEQAInstance::RefreshParameters()
{
    for (auto& b : m_blocks)
        for (auto& p : b->m_parameters)
            if (p->m_bLocked && !b->ReadParameterInfo(this, p.get()))
                return false;
    return true;
}
