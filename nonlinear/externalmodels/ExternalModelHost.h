// The external-model service over the engine instance: what the model file,
// the model trees, the nonlinear model generation and solve, the engine's
// workbook services and the settings sheet ask of the external models,
// answered by the single CZEQAInstance. Installed at start-up in place of
// the headless service; without the engine's host library every start
// answers StartHostLibraryMissing and the planner reads that the engine is
// not available.
#pragma once

#include "appcore/ExternalModels.h"

#include <memory>

class CZEQAInstance;
class CZeqaLogScope;

class CExternalModelHost : public IExternalModels
{
public:
    // The instance goes with the service.
    ~CExternalModelHost() override;
    BOOL IsAvailable() override { return TRUE; }
    BOOL HasInstance() const override;
    void ReleaseInstance() override;
    int StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                    const CString& workingDirectory) override;
    BOOL HasLiveSimulation() const override;
    int CountModelBlocks(const CString& modelName) const override;
    void ArchiveModelBlocks(const CString& modelName, const CString& modelDirectory, BOOL bUnattended, CArchive& ar,
                            const CString& version) override;
    void ReadExternalModelsXml(const CXmlElement& section, const CString& modelName,
                               const CString& modelDirectory) override;
    std::vector<CString> TakeLoadFailures() override;
    void ClearBlockValues(BOOL bFlag) override;
    BOOL GetExpanded() const override;
    BOOL GetInputOutputMap() const override;
    CString GetPerturbationSize() const override;
    std::vector<ExternalModelBlockView> GetBlockViews() const override;
    BOOL GetBlockData(const CString& blockName, const CString& modelName, ExternalModelBlockData& data) override;
    std::map<CString, CString> GetSubBlockTypes(const CString& blockName, const CString& modelName,
                                                const CString& modelFolder) override;
    BOOL SetShowAllVariables(const CString& blockName, const CString& modelName, bool showAll) override;
    int AddBlock(CString& blockName, const CString& modelName, const CString& relativePath, const CString& path,
                 int kind, const CString& logPath) override;
    BOOL SendBlockParameter(const CString& blockName, const CString& modelName, const CString& parameterName) override;
    int RemoveBlock(const CString& blockName, const CString& modelName) override;
    BOOL SetBlockSuppressed(const CString& blockName, const CString& modelName, bool suppressed) override;
    BOOL SetBlockKind(const CString& blockName, const CString& modelName, int kind) override;
    BOOL ToggleDisplayInternalName(const CString& blockName, const CString& modelName) override;
    void CountBoundVariables(int& outside, int& atBound) const override;
    BOOL SendPendingParameters() override;
    int SetTraceLevel(int level) override;
    void OpenLog(const CString& path) override;
    void CloseLog() override;
    BOOL PrintSummary() override;
    int BuildInputOutputMap() override;
    BOOL GetKeepVisible() const override { return FALSE; }
    std::vector<ExternalModelEquationBlock> GetEquationBlocks() override;
    // With the input/output map on, each row is an output over the inputs:
    // the row leads with its output column (output - f(inputs) = 0).
    BOOL UsesBlockLevelEquations() const override;
    std::vector<CUserDefinedEquationVariable*> GetVariables() override;
    BOOL EvaluateForSolver(const double* variables, int variableCount, double* outputs, int outputCount,
                           double* derivatives, int derivativeCount) override;
    BOOL RunSimulation(BOOL bPush) override;
    BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) override;
    BOOL SetPlanningName(const CString& keyName, const CString& planningName) override;
    void SetSolverNumber(int solver) override;
    BOOL SetInputOutputMapOn(BOOL on) override;

    // Gives each variable its position in the nonlinear solve's value vector,
    // in the order the model generation lists the external-model columns;
    // the number of positions.
    static int MapSolverColumns(CZEQAInstance& instance);

private:
    std::unique_ptr<CZeqaLogScope> m_log; // the engine's messages, while a command holds the log open
};

// Installs the service (start-up of the programs and the tests).
void InstallExternalModelHost();
