#include "nonlinear/externalmodels/ExternalModelHost.h"

#include "appcore/NotAvailable.h"
#include "appcore/Services.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "nonlinear/externalmodels/ZeqaLayout.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <map>
#include <memory>
#include <set>

namespace
{
CString ColumnBase(const CUserDefinedEquationVariable& v)
{
    return v.m_strQuorName.IsEmpty() ? v.m_strName : v.m_strQuorName;
}

bool IsLayoutVersion(const CString& version)
{
    int dots = 0;
    for (int i = 0; i < version.GetLength(); ++i)
    {
        const char c = version[i];
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots >= 2 && version[0] != '.' && version.Right(1) != ".";
}

ExternalModelVariableView ViewOf(const CUserDefinedEquationVariable& v, const CString& blockName, bool internal)
{
    ExternalModelVariableView view;
    view.name = v.m_strName;
    view.label = v.GetDisplayText();
    if (internal)
    {
        // The dotted path below the block: folders of the tree.
        CString path = v.m_strName;
        if (path.Find(blockName + ".") == 0)
            path = path.Mid(blockName.GetLength() + 1);
        view.path = path;
    }
    view.shown = v.m_bDisplayFlag;
    view.visible = true;
    view.marked = v.m_bIsIndependent;
    view.kind = v.m_nEngineSpecification;
    return view;
}
} // namespace

void InstallExternalModelHost()
{
    Services::Get().SetExternalModels(std::make_unique<CExternalModelHost>());
}

CExternalModelHost::~CExternalModelHost()
{
    ReleaseZeqaInstance();
}

BOOL CExternalModelHost::HasInstance() const
{
    return FindZeqaInstance() != nullptr;
}

void CExternalModelHost::ReleaseInstance()
{
    ReleaseZeqaInstance();
}

int CExternalModelHost::StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                                    const CString& workingDirectory)
{
    CZEQAInstance* instance = GetZeqaInstance();
    if (instance == nullptr)
        return StartHostLibraryMissing;
    SetExternalModelHost(instance);
    const int code = instance->StartEngine(nTraceLevel, nSolver, nInputOutputMap, perturbationSize, workingDirectory);
    if (code == ZEQA_HOST_LIBRARY_MISSING)
        ReportNotAvailable(
            kExternalModelEngineName,
            CString("starting the external models (" + instance->GetHostLibraryError() + ")").GetString());
    return code;
}

BOOL CExternalModelHost::HasLiveSimulation() const
{
    return FindZeqaInstance() != nullptr && GetZeqaEngineState().simulation != -1;
}

int CExternalModelHost::CountModelBlocks(const CString& modelName) const
{
    const CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr ? instance->CountBlocksOfModel(modelName) : 0;
}

void CExternalModelHost::ArchiveModelBlocks(const CString& modelName, const CString& modelDirectory, BOOL bUnattended,
                                            CArchive& ar, const CString& version)
{
    CZEQAInstance* instance = GetZeqaInstance();
    if (instance == nullptr)
        AfxThrowMemoryException();
    if (!IsLayoutVersion(version))
        AfxThrowArchiveException(CArchiveException::badSchema, CString("unknown layout version \"" + version + "\""));
    if (ar.IsStoring())
    {
        instance->SerializeData(modelName, modelDirectory, bUnattended, ar, version);
        return;
    }
    // A section that cannot be read whole leaves none of its blocks.
    std::set<const CZEQABlock*> before;
    for (const auto& b : instance->m_blocks)
        before.insert(b.get());
    try
    {
        instance->SerializeData(modelName, modelDirectory, bUnattended, ar, version);
    }
    catch (CException*)
    {
        std::vector<std::pair<CString, CString>> added;
        for (const auto& b : instance->m_blocks)
            if (before.count(b.get()) == 0)
                added.emplace_back(b->m_strName, b->m_strModelName);
        for (const auto& [name, model] : added)
            instance->RemoveBlock(name, model);
        throw;
    }
}

void CExternalModelHost::ReadExternalModelsXml(const CXmlElement& section, const CString& modelName,
                                               const CString& modelDirectory)
{
    if (CZEQAInstance* instance = GetZeqaInstance())
        instance->ReadXml(section, modelName, modelDirectory);
}

std::vector<CString> CExternalModelHost::TakeLoadFailures()
{
    CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr ? std::exchange(instance->m_loadFailures, {}) : std::vector<CString>();
}

void CExternalModelHost::ClearBlockValues(BOOL bFlag)
{
    if (CZEQAInstance* instance = FindZeqaInstance())
        instance->ClearBlockValues(bFlag);
}

BOOL CExternalModelHost::GetExpanded() const
{
    const CZEQAInstance* instance = FindZeqaInstance();
    return instance == nullptr || instance->m_bExpanded;
}

BOOL CExternalModelHost::GetInputOutputMap() const
{
    const CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr && instance->m_nInputOutputMap != 0;
}

CString CExternalModelHost::GetPerturbationSize() const
{
    const CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr ? instance->m_strPerturbationSize : CString("1e-6");
}

std::vector<ExternalModelBlockView> CExternalModelHost::GetBlockViews() const
{
    std::vector<ExternalModelBlockView> views;
    const CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return views;
    for (const auto& b : instance->m_blocks)
    {
        ExternalModelBlockView view;
        view.name = b->m_strName;
        view.filePath = b->m_strPath;
        view.ownerModel = b->m_strModelName;
        view.kind = b->m_nKind;
        view.alternateState = b->m_bSuppressed;
        view.showAllVariables = b->m_bDisplayAllVariables;
        view.expanded[0] = b->m_bExpanded;
        view.expanded[1] = false;
        view.expanded[2] = b->m_bInputPortsExpanded;
        view.expanded[3] = b->m_bOutputPortsExpanded;
        view.expanded[4] = b->m_bInternalVariablesExpanded;
        for (const auto& p : b->m_parameters)
        {
            ExternalModelParameterView pv;
            pv.name = p->m_strName;
            pv.label = p->GetDisplayText();
            pv.shown = p->m_bDisplayFlag;
            pv.visible = true;
            pv.valueType = p->m_nParameterType;
            view.parameters.push_back(pv);
        }
        for (const auto& port : b->m_ports)
        {
            ExternalModelPortView portView;
            portView.name = port->m_strName;
            portView.kind = port->m_nDirection;
            portView.expanded = port->m_bExpanded;
            for (const CUserDefinedEquationVariable* v : port->m_variables)
                portView.variables.push_back(ViewOf(*v, b->m_strName, false));
            view.ports.push_back(portView);
        }
        for (const CUserDefinedEquationVariable* v : b->m_internalVariables)
            view.internals.push_back(ViewOf(*v, b->m_strName, true));
        views.push_back(std::move(view));
    }
    return views;
}

BOOL CExternalModelHost::GetBlockData(const CString& blockName, const CString& modelName, ExternalModelBlockData& data)
{
    data = ExternalModelBlockData();
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    data.name = block->m_strName;
    data.suppressed = block->m_bSuppressed;
    data.showAllVariables = block->m_bDisplayAllVariables;
    for (const auto& p : block->m_parameters)
        data.parameters.push_back(p.get());
    for (const auto& port : block->m_ports)
        data.ports.push_back({port->m_strName, port->m_nDirection, port->m_variables});
    data.internals = block->m_internalVariables;
    return TRUE;
}

std::map<CString, CString> CExternalModelHost::GetSubBlockTypes(const CString& blockName, const CString& modelName,
                                                                const CString& modelFolder)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    return block != nullptr ? block->GetFlowsheetTypes(modelFolder) : std::map<CString, CString>();
}

int CExternalModelHost::RemoveBlock(const CString& blockName, const CString& modelName)
{
    CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr ? instance->RemoveBlock(blockName, modelName) : ZEQA_NO_SUCH_BLOCK;
}

BOOL CExternalModelHost::SetBlockSuppressed(const CString& blockName, const CString& modelName, bool suppressed)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    block->SetSuppressed(suppressed);
    block->SendInclusion(*instance, suppressed);
    return TRUE;
}

BOOL CExternalModelHost::SetBlockKind(const CString& blockName, const CString& modelName, int kind)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    block->m_nKind = kind;
    return TRUE;
}

BOOL CExternalModelHost::ToggleDisplayInternalName(const CString& blockName, const CString& modelName)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    block->SetDisplayInternalName(!block->m_bDisplayInternalName);
    return TRUE;
}

void CExternalModelHost::CountBoundVariables(int& outside, int& atBound) const
{
    outside = atBound = 0;
    if (const CZEQAInstance* instance = FindZeqaInstance())
        instance->CountBoundVariables(outside, atBound);
}

BOOL CExternalModelHost::SendPendingParameters()
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return FALSE;
    BOOL all = TRUE;
    for (auto& b : instance->m_blocks)
        for (size_t i = 0; i < b->m_parameters.size(); ++i)
        {
            CUserDefinedParameter& p = *b->m_parameters[i];
            if (!p.m_bEngineChanged)
                continue;
            if (SetZeqaInstanceParameters(*b, *instance, static_cast<int>(i)))
                p.m_bEngineChanged = false;
            else
                all = FALSE;
        }
    return all;
}

int CExternalModelHost::SetTraceLevel(int level)
{
    ZeqaEngineState& state = GetZeqaEngineState();
    const int previous = state.traceLevel;
    state.traceLevel = level;
    return previous;
}

void CExternalModelHost::OpenLog(const CString& path)
{
    m_log.reset();
    m_log = std::make_unique<CZeqaLogScope>(path);
}

void CExternalModelHost::CloseLog()
{
    m_log.reset();
}

BOOL CExternalModelHost::PrintSummary()
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return FALSE;
    instance->ExecuteScript("set mode = SIM");
    const BOOL printed = instance->PutVariableSpecs(2);
    instance->ExecuteScript("set mode = OPT");
    return printed;
}

int CExternalModelHost::BuildInputOutputMap()
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return ZEQA_HOST_LIBRARY_MISSING;
    return instance->BuildInputOutputMap();
}

BOOL CExternalModelHost::SendBlockParameter(const CString& blockName, const CString& modelName,
                                            const CString& parameterName)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    for (size_t i = 0; i < block->m_parameters.size(); ++i)
        if (block->m_parameters[i]->m_strName == parameterName)
            return SetZeqaInstanceParameters(*block, *instance, static_cast<int>(i));
    return FALSE;
}

int CExternalModelHost::AddBlock(CString& blockName, const CString& modelName, const CString& relativePath,
                                 const CString& path, int kind, const CString& logPath)
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return StartHostLibraryMissing;
    std::unique_ptr<CZeqaLogScope> log;
    if (!logPath.IsEmpty())
        log = std::make_unique<CZeqaLogScope>(logPath);
    const int code = instance->AddBlock(blockName, modelName, relativePath, path, kind);
    if (code == ZEQA_OK)
        instance->ClearBlockValues(instance->m_nInputOutputMap);
    return code;
}

BOOL CExternalModelHost::SetShowAllVariables(const CString& blockName, const CString& modelName, bool showAll)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CZEQABlock* block = instance != nullptr ? instance->FindBlock(blockName, modelName) : nullptr;
    if (block == nullptr)
        return FALSE;
    block->m_bDisplayAllVariables = showAll;
    return TRUE;
}

BOOL CExternalModelHost::UsesBlockLevelEquations() const
{
    const CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr && instance->m_nInputOutputMap != 0 ? TRUE : FALSE;
}

std::vector<ExternalModelEquationBlock> CExternalModelHost::GetEquationBlocks()
{
    std::vector<ExternalModelEquationBlock> blocks;
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return blocks;
    for (const auto& b : instance->m_blocks)
    {
        ExternalModelEquationBlock block;
        block.name = b->m_strName;
        block.suppressed = b->m_bSuppressed;
        for (const auto& e : b->m_equations)
        {
            ExternalModelDefinedEquation defined;
            defined.equation = e.get();
            for (int k = 0; k < e->m_variables.GetSize(); ++k)
                defined.variables.push_back(e->m_variables[k]);
            if (e->m_nonZeroPositions.size() == defined.variables.size())
                defined.derivativePositions = e->m_nonZeroPositions;
            block.definedEquations.push_back(std::move(defined));
        }
        block.inputs = b->m_mappedInputs;
        block.outputs = b->m_mappedOutputs;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<CUserDefinedEquationVariable*> CExternalModelHost::GetVariables()
{
    std::vector<CUserDefinedEquationVariable*> variables;
    if (CZEQAInstance* instance = FindZeqaInstance())
        for (const auto& v : instance->m_variables)
            variables.push_back(v.get());
    return variables;
}

int CExternalModelHost::MapSolverColumns(CZEQAInstance& instance)
{
    std::map<CString, int> positions;
    auto position = [&](CUserDefinedEquationVariable* v)
    {
        auto [it, added] = positions.emplace(ColumnBase(*v), static_cast<int>(positions.size()));
        instance.m_solutionIndex[v] = it->second;
    };
    instance.m_solutionIndex.clear();
    for (const auto& b : instance.m_blocks)
    {
        if (b->m_bSuppressed)
            continue;
        if (instance.m_nInputOutputMap)
        {
            if (!b->m_mappedOutputs.empty())
                for (CUserDefinedEquationVariable* v : b->m_mappedInputs)
                    position(v);
        }
        else
            for (const auto& e : b->m_equations)
                for (int k = 0; k < e->m_variables.GetSize(); ++k)
                    position(e->m_variables[k]);
    }
    return static_cast<int>(positions.size());
}

BOOL CExternalModelHost::EvaluateForSolver(const double* variables, int variableCount, double* outputs, int outputCount,
                                           double* derivatives, int derivativeCount)
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr || GetZeqaEngineState().simulation == -1)
        return FALSE;
    if (MapSolverColumns(*instance) != variableCount)
        return FALSE;
    std::vector<double> values(static_cast<size_t>(std::max(1, instance->SolverOutputCount())), 0.0);
    std::vector<double> jacobian(static_cast<size_t>(std::max(1, instance->SolverDerivativeCount())), 0.0);
    // The mapped outputs start from the solver's values.
    std::copy(outputs, outputs + std::min<size_t>(values.size(), static_cast<size_t>(std::max(0, outputCount))),
              values.begin());
    if (!instance->EvaluateForSolver(variables, values.data(), jacobian.data()))
        return FALSE;
    std::copy(values.begin(), values.begin() + std::min<size_t>(values.size(), static_cast<size_t>(outputCount)),
              outputs);
    std::copy(jacobian.begin(),
              jacobian.begin() + std::min<size_t>(jacobian.size(), static_cast<size_t>(std::max(0, derivativeCount))),
              derivatives);
    return TRUE;
}

BOOL CExternalModelHost::RunSimulation(BOOL bPush)
{
    CZEQAInstance* instance = FindZeqaInstance();
    return instance != nullptr && GetZeqaEngineState().simulation != -1 && instance->RunSimulation(bPush != FALSE);
}

BOOL CExternalModelHost::GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables)
{
    blockName.Empty();
    variables.clear();
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return FALSE;
    for (const auto& b : instance->m_blocks)
    {
        if (b->m_nKind != ZEQA_FLOWSHEET)
            continue;
        blockName = b->m_strName;
        for (const auto& v : instance->m_variables)
        {
            if (v->m_strName.Find(b->m_strName + ".") != 0)
                continue;
            CExternalModelVariable out;
            out.keyName = v->m_strName;
            out.nameText = v->GetShortName();
            out.planningName = v->m_strQuorName;
            out.blockControl = v->m_bBlockControlVar;
            out.type = v->m_nEngineSpecification;
            out.minimum = v->m_dMin;
            out.maximum = v->m_dMax;
            out.initial = v->m_dInitial;
            variables.push_back(out);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL CExternalModelHost::SetPlanningName(const CString& keyName, const CString& planningName)
{
    CZEQAInstance* instance = FindZeqaInstance();
    CUserDefinedEquationVariable* v = instance != nullptr ? instance->FindVariable(keyName) : nullptr;
    if (v == nullptr)
        return FALSE;
    v->m_strQuorName = planningName;
    return TRUE;
}

void CExternalModelHost::SetSolverNumber(int solver)
{
    if (FindZeqaInstance() != nullptr)
        GetZeqaEngineState().solver = solver;
}

BOOL CExternalModelHost::SetInputOutputMapOn(BOOL on)
{
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr)
        return FALSE;
    const int before = instance->m_nInputOutputMap;
    instance->SetInputOutputMap(on);
    return before != instance->m_nInputOutputMap;
}
