// The engine in simulation mode, the block parameters and inclusion states,
// and the exchange of values, residuals and Jacobians with the nonlinear
// solve, through the engine's full vectors or through each block's
// input/output map and its sensitivities.
#include "nonlinear/externalmodels/ZEQAInstance.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr double kUnset = 1e30;

const char* SpecificationLabel(int spec)
{
    switch (spec)
    {
    case 0: return "Calc";
    case 1:
    case 3:
    case 6: return "Const";
    case 2:
    case 4:
    case 5:
    case 7: return "Indep";
    default: return "Unknown";
    }
}

int SpecificationOf(const CUserDefinedEquationVariable& v)
{
    return v.m_bIsIndependent ? 2 : v.m_nEngineSpecification;
}

double ValueOrInitial(const CUserDefinedEquationVariable& v)
{
    return v.m_dValue == kUnset ? v.m_dInitial : v.m_dValue;
}
} // namespace

BOOL CZEQAInstance::PutVariableSpecs(int nLevel)
{
    for (auto& v : m_variables)
        if (!m_host->PutVariableSpec(Simulation(), v->m_nEngineIndex, SpecificationOf(*v)))
            return FALSE;
    if (nLevel >= 2 && !ExecuteScript("print summary"))
        return FALSE;
    return ExecuteScript("solver");
}

BOOL CZEQAInstance::RunSimulation(bool bPush)
{
    const ZeqaEngineState& state = GetZeqaEngineState();
    if (!ExecuteScript("set objective = NONE") || !ExecuteScript("set mode = SIM") ||
        !ExecuteScript(GetSolverCommand(state.solver)))
        return FALSE;
    if (bPush)
        for (auto& v : m_variables)
        {
            if (!m_host->PutVariableSpec(Simulation(), v->m_nEngineIndex, SpecificationOf(*v)))
                return FALSE;
            double value = v->m_dInitial;
            if (v->m_dStartValue != kUnset)
            {
                value = v->m_dStartValue;
                v->m_dStartValue = kUnset;
            }
            if (v->m_dMin == v->m_dMax && v->m_dMax != kUnset)
            {
                value = v->m_dMin;
                v->m_dInitial = value;
            }
            if (value != kUnset && !m_host->PutVariableValue(Simulation(), v->m_nEngineIndex, value))
                return FALSE;
        }
    PutVariableSpecs(state.traceLevel);
    if (state.traceLevel > 1)
    {
        for (auto& v : m_variables)
        {
            char name[kZeqaNameLength] = {};
            double value = 0;
            int spec = 0, o1 = 0, o2 = 0;
            if (m_host->GetVariableInfo(Simulation(), v->m_nEngineIndex, name, &value, &spec, &o1, &o2))
                ZeqaLog(" %s (%s)  %g", v->m_strName.GetString(), SpecificationLabel(spec), value);
        }
        for (auto& b : m_blocks)
            b->PrintParameters(*this);
        ZeqaLog("%s", "");
    }
    int status = 0;
    const char* text = m_host->Solve(Simulation(), &status);
    CString statusText = text != nullptr ? CString(text) : CString("Solve status was NULL");
    statusText = statusText.Left(511);
    if (status != 1)
    {
        ZeqaLog("Failed to Solve: %s", statusText.GetString());
        return FALSE;
    }
    const int total = GetTotalVariableCount();
    std::vector<double> values(static_cast<size_t>(std::max(1, total)), 0.0);
    if (!m_host->GetAllVariableValues(Simulation(), values.data()))
        return FALSE;
    for (auto& v : m_variables)
        v->m_dValue = v->m_nEngineIndex >= 1 && v->m_nEngineIndex <= total
                          ? values[static_cast<size_t>(v->m_nEngineIndex - 1)]
                          : 0.0;
    return ExecuteScript("set objective = XBASEF") && ExecuteScript("set mode = opt") ? TRUE : FALSE;
}

int CZEQAInstance::SuppressBlock(const CString& blockName, const CString& modelName, bool bSuppressed)
{
    CZEQABlock* block = FindBlock(blockName, modelName);
    if (block == nullptr)
        return ZEQA_NO_SUCH_BLOCK;
    return block->SendInclusion(*this, bSuppressed) ? ZEQA_OK : ZEQA_BLOCK_COMMAND_REFUSED;
}

int CZEQAInstance::EvaluateMappedJacobian(double* values, double* jacobian)
{
    int row = 0;
    for (auto& b : m_blocks)
        for (CUserDefinedEquationVariable* o : b->m_mappedOutputs)
            values[row++] = ValueOrInitial(*o);
    if (!RunSimulation(false))
        return ExecuteScript("set objective = XBASEF") && ExecuteScript("set mode = opt") ? ZEQA_SIMULATION_FAILED
                                                                                          : ZEQA_ENGINE_REFUSED;
    if (!ExecuteScript("EVALUATE JACOBIAN"))
        return ZEQA_JACOBIAN_REFUSED;
    int rowOffset = 0, jacobianOffset = 0;
    for (auto& b : m_blocks)
    {
        const int code = b->EvaluateSensitivities(*this, rowOffset, values, jacobianOffset, jacobian);
        if (code != ZEQA_OK)
            return code;
        rowOffset += static_cast<int>(b->m_mappedOutputs.size());
        jacobianOffset += static_cast<int>(b->m_mappedOutputs.size() * b->m_mappedInputs.size());
    }
    return ZEQA_OK;
}

int CZEQAInstance::EvaluateIOMap()
{
    std::vector<double> values(static_cast<size_t>(std::max(1, GetTotalVariableCount())), 0.0);
    size_t row = 0;
    for (auto& b : m_blocks)
        for (CUserDefinedEquationVariable* o : b->m_mappedOutputs)
            if (row < values.size())
                values[row++] = ValueOrInitial(*o);
    for (auto& b : m_blocks)
        for (CUserDefinedEquationVariable* in : b->m_mappedInputs)
            if (!m_host->PutVariableValue(Simulation(), in->m_nEngineIndex, in->m_dInitial))
                return ZEQA_SENSITIVITY_FAILED;
    if (const int code = SimulateWithJacobian(); code != ZEQA_OK)
        return code;
    return TakeBlockSensitivities(values.data());
}

int CZEQAInstance::BuildInputOutputMap()
{
    // The map of the blocks' port variables as they now stand, at the
    // variables' current values (calculated, else initial).
    ClearBlockValues(m_nInputOutputMap != 0);
    for (auto& v : m_variables)
    {
        const double value = ValueOrInitial(*v);
        if (value != kUnset && !m_host->PutVariableValue(Simulation(), v->m_nEngineIndex, value))
            return ZEQA_ENGINE_REFUSED;
    }
    if (const int code = SimulateWithJacobian(); code != ZEQA_OK)
        return code;
    std::vector<double> values;
    for (auto& b : m_blocks)
        for (CUserDefinedEquationVariable* o : b->m_mappedOutputs)
            values.push_back(ValueOrInitial(*o));
    values.push_back(0.0);
    return TakeBlockSensitivities(values.data());
}

int CZEQAInstance::SimulateWithJacobian()
{
    if (!RunSimulation(false))
        return ZEQA_SIMULATION_FAILED;
    return ExecuteScript("EVALUATE JACOBIAN") ? ZEQA_OK : ZEQA_JACOBIAN_REFUSED;
}

int CZEQAInstance::TakeBlockSensitivities(double* values)
{
    int rowOffset = 0;
    for (auto& b : m_blocks)
    {
        const int code = b->EvaluateSensitivities(*this, rowOffset, values, 0, nullptr);
        if (code != ZEQA_OK)
            return code;
        rowOffset += static_cast<int>(b->m_mappedOutputs.size());
    }
    return ZEQA_OK;
}

int CZEQAInstance::SolverOutputCount() const
{
    if (m_nInputOutputMap)
    {
        int n = 0;
        for (const auto& b : m_blocks)
            n += static_cast<int>(b->m_mappedOutputs.size());
        return n;
    }
    int n = 0;
    for (const auto& b : m_blocks)
        n += b->m_nEquationCount;
    return n;
}

int CZEQAInstance::SolverDerivativeCount() const
{
    int n = 0;
    for (const auto& b : m_blocks)
        n += m_nInputOutputMap ? static_cast<int>(b->m_mappedOutputs.size() * b->m_mappedInputs.size())
                               : b->m_nNonZeroCount;
    return n;
}

BOOL CZEQAInstance::EvaluateForSolver(const double* x, double* residuals, double* jacobian)
{
    {
        CTimingTrace trace("Set input vars to Zeqa");
        for (auto& v : m_variables)
            if (const int at = SolutionIndex(v.get()); at >= 0)
            {
                v->m_dValue = x[at];
                if (!m_host->PutVariableValue(Simulation(), v->m_nEngineIndex, v->m_dValue))
                    return FALSE;
            }
    }
    if (m_nInputOutputMap)
    {
        CTimingTrace trace("Perform Sensitivity");
        return EvaluateMappedJacobian(residuals, jacobian) == ZEQA_OK ? TRUE : FALSE;
    }
    {
        CTimingTrace trace("Evaluate Residuals/Jacobian");
        if (!ExecuteScript("EVALUATE EQUATIONS") || !ExecuteScript("EVALUATE JACOBIAN"))
            return FALSE;
    }
    CTimingTrace trace("Get Residuals/Jacobian");
    return m_host->GetResidualValues(Simulation(), residuals) && m_host->GetSparseJacobianVector(Simulation(), jacobian)
               ? TRUE
               : FALSE;
}

BOOL CZEQAInstance::RunSimulationFromIndependents()
{
    for (auto& v : m_variables)
        if (v->m_bIsIndependent && !m_host->PutVariableValue(Simulation(), v->m_nEngineIndex, ValueOrInitial(*v)))
            return FALSE;
    return RunSimulation(false);
}

void CZEQAInstance::SetInputOutputMap(BOOL bFlag)
{
    const int flag = bFlag ? 1 : 0;
    if (flag != m_nInputOutputMap && ClearBlockValues(bFlag))
        m_nInputOutputMap = flag;
}

// --- Block parameters, inclusion and sensitivities

BOOL SetZeqaInstanceParameters(CZEQABlock& block, CZEQAInstance& instance, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(block.m_parameters.size()))
        return FALSE;
    CUserDefinedParameter& p = *block.m_parameters[static_cast<size_t>(nIndex)];
    if (p.m_bLocked)
        return TRUE;
    ZeqaValue value{};
    switch (p.m_nParameterType)
    {
    case CUserDefinedParameter::TypeBool:
        value.type = ZEQA_VT_BOOL;
        value.boolValue = p.m_bValue ? 1 : 0;
        break;
    case CUserDefinedParameter::TypeInteger:
        value.type = ZEQA_VT_I4;
        value.intValue = p.m_nValue;
        break;
    case CUserDefinedParameter::TypeDouble:
        value.type = ZEQA_VT_R8;
        value.doubleValue = p.m_dParameterValue;
        break;
    case CUserDefinedParameter::TypeString:
        value.type = ZEQA_VT_BSTR;
        std::snprintf(value.text, sizeof value.text, "%s", p.m_strValue.GetString());
        break;
    default: return TRUE;
    }
    if (p.m_strName.CompareNoCase("SECOND_DERIV_METHOD") != 0 &&
        !instance.Host().PutBlockParameterValueByName(instance.Simulation(), block.m_strName, p.m_strName, &value))
        return FALSE;
    if (GetZeqaEngineState().traceLevel >= 1)
    {
        CUserDefinedParameter readBack;
        readBack.m_nEngineIndex = p.m_nEngineIndex;
        if (!block.ReadParameterInfo(&instance, &readBack))
            return FALSE;
        ZeqaLog("Value for Parameter %s is %s", readBack.m_strName.GetString(), readBack.GetValueText().GetString());
    }
    if (p.m_strName == "PERT")
    {
        CString text;
        text.Format("%g", p.m_dParameterValue);
        instance.m_strPerturbationSize = text;
        block.m_strPerturbation = text;
    }
    return TRUE;
}

BOOL CZEQABlock::SendParameters(CZEQAInstance& instance, BOOL)
{
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (!SetZeqaInstanceParameters(*this, instance, static_cast<int>(i)))
            return FALSE;
    return TRUE;
}

BOOL CZEQABlock::SendInclusion(CZEQAInstance& instance, bool bSuppressed)
{
    instance.ExecuteScript((bSuppressed ? "exclude blocks " : "include blocks ") + m_strName);
    return TRUE;
}

void CZEQABlock::PrintParameters(CZEQAInstance& instance)
{
    ZeqaLog("%s", "");
    ZeqaLog("Printing Parameters for Block: %s", m_strName.GetString());
    for (auto& p : m_parameters)
    {
        if (!ReadParameterInfo(&instance, p.get()))
            break;
        ZeqaLog(" %-20s (%s)  %s", p->m_strName.GetString(), "Parameter", p->GetValueText().GetString());
    }
}

int CZEQABlock::EvaluateSensitivities(CZEQAInstance& instance, int nRowOffset, double* values, int nJacobianOffset,
                                      double* jacobian)
{
    const int trace = GetZeqaEngineState().traceLevel;
    const int ni = static_cast<int>(m_mappedInputs.size()), no = static_cast<int>(m_mappedOutputs.size());
    if (ni == 0 || no == 0)
    {
        if (trace >= 1)
            ZeqaLog("INPUT/OUTPUT map missing for Block %s: %d Input, %d Output", m_strName.GetString(), ni, no);
        return ZEQA_MAP_EMPTY;
    }
    std::vector<const char*> inputNames, outputNames;
    for (auto* v : m_mappedInputs)
        inputNames.push_back(v->m_strName.GetString());
    for (auto* v : m_mappedOutputs)
        outputNames.push_back(v->m_strName.GetString());
    ZeqaValue inputs{}, outputs{}, result{};
    inputs.type = outputs.type = ZEQA_VT_ARRAY_BSTR;
    inputs.strings = inputNames.data();
    inputs.count = ni;
    inputs.count2 = 1;
    outputs.strings = outputNames.data();
    outputs.count = no;
    outputs.count2 = 1;
    if (!instance.Host().EvaluateSensitivityCalcs(instance.Simulation(), &inputs, &outputs, &result))
        return ZEQA_SENSITIVITY_FAILED;
    if (result.type == ZEQA_VT_ARRAY_R8 && result.doubles != nullptr && result.count2 >= 1)
    {
        if (trace >= 1)
            ZeqaLog("SENSITIVITY for Block %s: %d Input, %d Output", m_strName.GetString(), ni, no);
        for (int j = 1; j <= result.count2; ++j)
            for (int i = 1; i <= result.count; ++i)
            {
                const double d = result.doubles[static_cast<size_t>((i - 1) + (j - 1) * result.count)];
                if (jacobian != nullptr && i <= ni && j <= no)
                    jacobian[nJacobianOffset + (j - 1) * ni + (i - 1)] = d;
                if (trace >= 1 && i <= ni && j <= no)
                    ZeqaLog("  PD of %s wrt %s = %e", outputNames[static_cast<size_t>(j - 1)],
                            inputNames[static_cast<size_t>(i - 1)], d);
            }
    }
    for (int k = 0; k < no; ++k)
    {
        double value = 0;
        if (!instance.Host().GetVariableValue(instance.Simulation(),
                                              m_mappedOutputs[static_cast<size_t>(k)]->m_nEngineIndex, &value))
            return ZEQA_ENGINE_REFUSED;
        const double previous = values[nRowOffset + k];
        values[nRowOffset + k] = value;
        if (trace >= 1)
            ZeqaLog("  Residual for %s = %e (%e - %e)",
                    m_mappedOutputs[static_cast<size_t>(k)]->GetShortName().GetString(), value - previous, previous,
                    value);
    }
    return ZEQA_OK;
}
