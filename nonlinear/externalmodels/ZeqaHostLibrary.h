// The equation-oriented engine's host library, loaded at run time and bound
// by the exported names of its entry points. Every entry is bound when the
// library opens: a library that lacks one is refused with that name, not
// found out at its first call in the middle of a run.
#pragma once

#include "nonlinear/externalmodels/ZeqaHostApi.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Every entry point: its member name (the exported name without "API_") and type.
#define ZEQA_HOST_ENTRIES(X)                                                                                           \
    X(CreateNewSimulation, API_CreateNewSimulation_t)                                                                  \
    X(SetMessageCallback, API_SetMessageCallback_t)                                                                    \
    X(SetEventCallback, API_SetEventCallback_t)                                                                        \
    X(ScriptExecute, API_ScriptExecute_t)                                                                              \
    X(CloseOneSimulation, API_CloseOneSimulation_t)                                                                    \
    X(UpdateSimulationStruct, API_UpdateSimulationStruct_t)                                                            \
    X(SetEventSetFilter, API_SetEventSetFilter_t)                                                                      \
    X(GetNumberOfZEQABlocks, API_GetNumberOfZEQABlocks_t)                                                              \
    X(GetBlockInfo, API_GetBlockInfo_t)                                                                                \
    X(GetBlockJacobianStruct, API_GetBlockJacobianStruct_t)                                                            \
    X(GetEquationInfo, API_GetEquationInfo_t)                                                                          \
    X(GetEquationNameAndIncidentNonZeroInfo, API_GetEquationNameAndIncidentNonZeroInfo_t)                              \
    X(GetVariableInfo, API_GetVariableInfo_t)                                                                          \
    X(GetVariableLowerBound, API_GetVariableDouble_t)                                                                  \
    X(GetVariableUpperBound, API_GetVariableDouble_t)                                                                  \
    X(GetVariableValue, API_GetVariableDouble_t)                                                                       \
    X(GetVariableDescription, API_GetVariableDescription_t)                                                            \
    X(GetBlockPortInfo, API_GetBlockPortInfo_t)                                                                        \
    X(GetBlockPortVariableInfo, API_GetBlockPortVariableInfo_t)                                                        \
    X(GetBlockParameterAccess, API_GetBlockParameterAccess_t)                                                          \
    X(GetBlockParameterInfo, API_GetBlockParameterInfo_t)                                                              \
    X(PutBlockParameterValueByName, API_PutBlockParameterValueByName_t)                                                \
    X(PutVariableValue, API_PutVariableValue_t)                                                                        \
    X(PutVariableSpec, API_PutVariableSpec_t)                                                                          \
    X(GetAllVariableValues, API_GetDoubles_t)                                                                          \
    X(GetResidualValues, API_GetDoubles_t)                                                                             \
    X(GetSparseJacobianVector, API_GetDoubles_t)                                                                       \
    X(EvaluateSensitivityCalcs, API_EvaluateSensitivityCalcs_t)                                                        \
    X(Solve, API_Solve_t)                                                                                              \
    X(LoadAppdf, API_Unused_t)                                                                                         \
    X(FreeAppdf, API_Unused_t)                                                                                         \
    X(GetZEQABlockName, API_Unused_t)                                                                                  \
    X(GetNumberOfNonZerosInCurrentSimulation, API_Unused_t)                                                            \
    X(GetJacobianStruct, API_Unused_t)                                                                                 \
    X(GetVariableName, API_Unused_t)                                                                                   \
    X(GetNumberOfBlockParameters, API_Unused_t)                                                                        \
    X(PutBlockParameterValue, API_Unused_t)                                                                            \
    X(PutBlockParameterValues, API_Unused_t)                                                                           \
    X(GetPortInfoByName, API_Unused_t)

class CZeqaHostLibrary
{
public:
    CZeqaHostLibrary() = default;
    ~CZeqaHostLibrary();
    CZeqaHostLibrary(const CZeqaHostLibrary&) = delete;
    CZeqaHostLibrary& operator=(const CZeqaHostLibrary&) = delete;

    // Loads the library and binds every entry; FALSE with the reason (the
    // loader's message, or the name of the missing entry), nothing kept.
    BOOL Open(const CString& path, CString& error);
    void Close();
    BOOL IsOpen() const { return m_handle != nullptr; }

#define ZEQA_DECLARE_ENTRY(name, type) type name = nullptr;
    ZEQA_HOST_ENTRIES(ZEQA_DECLARE_ENTRY)
#undef ZEQA_DECLARE_ENTRY

private:
    void Unbind();

    void* m_handle = nullptr;
};
