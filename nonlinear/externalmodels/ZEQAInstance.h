// The program's single equation-oriented engine instance: the host library,
// the one simulation that holds the blocks of every open model, the blocks
// in block order and every block variable (owned here, sorted by name).
// It starts the engine, imports blocks, stores and reads them beside the
// model file, runs them in simulation mode and exchanges values, residuals
// and Jacobians with the nonlinear solve.
//
// The engine's state is process-wide: the simulation handle (-1 while none
// exists), the solver choice, the trace level and the external-model log.
#pragma once

#include "nonlinear/externalmodels/ZEQABlock.h"
#include "nonlinear/externalmodels/ZeqaHostLibrary.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class CArchive;
class CUserDefinedEquationVariable;
class CXmlElement;

// Codes of the instance's integer operations.
enum ZeqaResult
{
    ZEQA_OK = 0,
    ZEQA_ENGINE_REFUSED = 1,
    ZEQA_EQUATIONS_REFUSED = 2,
    ZEQA_JACOBIAN_REFUSED = 3,
    ZEQA_BLOCK_READ_FAILED = 4,
    ZEQA_PORT_READ_FAILED = 5,
    ZEQA_PARAMETER_READ_FAILED = 6,
    ZEQA_NO_SUCH_BLOCK = 7, // also: a kind that cannot be added, or the engine's block count did not grow
    ZEQA_BLOCK_COMMAND_REFUSED = 8,
    ZEQA_ENGINE_FOLDER_MISSING = 9,
    ZEQA_PATH_UNREADABLE = 12,
    ZEQA_HOST_LIBRARY_MISSING = 13,
    ZEQA_INSTALL_FOLDER_FAILED = 14,
    ZEQA_MESSAGE_HANDLER_REFUSED = 15,
    ZEQA_EVENT_HANDLER_REFUSED = 16,
    ZEQA_MAP_EMPTY = 17,
    ZEQA_SENSITIVITY_FAILED = 18,
    ZEQA_SIMULATION_FAILED = 19,
    ZEQA_INSTALL_FOLDER_MISSING = 20,
};

// What a code means, for the planner's messages.
CString ZeqaResultText(int nCode);

// The process-wide engine state.
struct ZeqaEngineState
{
    int simulation = -1;
    int solver = 2;
    int traceLevel = 0;
    std::FILE* log = nullptr; // the external-model log, while a command holds it open
};
ZeqaEngineState& GetZeqaEngineState();

// The configuration the engine start reads (settings store, local machine).
extern const char kZeqaEngineKey[];              // "SOFTWARE\TarvoTech\ZEQA\38.0": "zeqatop"
extern const char kZeqaProgramKey[];             // "SOFTWARE\TarvoTech\TarvoQuor\": "Directory"
extern const char kZeqaHostLibraryEnv[];         // test-only: the host library to load
extern const char kExternalModelParameterFile[]; // "UpdExtModelParams.bin"

class CZEQAInstance
{
public:
    CZEQAInstance();
    ~CZEQAInstance();
    CZEQAInstance(const CZEQAInstance&) = delete;
    CZEQAInstance& operator=(const CZEQAInstance&) = delete;

    // --- Start-up
    int StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                    const CString& workingDirectory);
    int SetEnginePath();
    BOOL BindHostLibrary(const CString& path);
    static CString GetSolverCommand(int nSolver);
    // Why the host library did not load (the loader's words or the missing entry).
    const CString& GetHostLibraryError() const { return m_strHostError; }

    // --- Blocks
    int AddBlock(CString& blockName, const CString& modelName, const CString& relativePath, const CString& path,
                 int nKind);
    CZEQABlock* FindBlock(const CString& blockName, const CString& modelName) const;
    int RemoveBlock(const CString& blockName, const CString& modelName);
    bool HasBlockNamed(const CString& name) const;
    int CountBlocksOfModel(const CString& modelName) const;
    int GetTotalVariableCount() const;
    void CountBoundVariables(int& nOutside, int& nAtBound) const;
    BOOL ClearBlockValues(BOOL bInputOutputMap);
    BOOL DeleteAllBlocks();
    bool RefreshParameters();
    CUserDefinedEquationVariable* FindVariable(const CString& name) const;
    // Takes the variable out of the instance's list and deletes it.
    void DeleteVariable(CUserDefinedEquationVariable* variable);
    void SortVariables();
    void SortBlocks();

    // --- Persistence
    void SerializeData(const CString& modelName, const CString& modelDirectory, BOOL bSilent, CArchive& ar,
                       const CString& version);
    void ReadXml(const CXmlElement& section, const CString& modelName, const CString& modelDirectory);

    // --- Simulation and the solver exchange
    BOOL ExecuteScript(const CString& command);
    BOOL RunSimulation(bool bPush);
    BOOL PutVariableSpecs(int nLevel);
    int SuppressBlock(const CString& blockName, const CString& modelName, bool bSuppressed);
    int EvaluateMappedJacobian(double* values, double* jacobian);
    int EvaluateIOMap();
    // The blocks' input/output maps written through the engine's messages
    // (at trace level 1 and above), from the variables' current values.
    int BuildInputOutputMap();
    BOOL EvaluateForSolver(const double* x, double* residuals, double* jacobian);
    BOOL RunSimulationFromIndependents();
    void SetInputOutputMap(BOOL bFlag);
    // Sizes of the solver exchange in the current map mode: the values
    // (residuals or mapped outputs) and the derivative entries.
    int SolverOutputCount() const;
    int SolverDerivativeCount() const;

    // The blocks' parameter values as "UpdExtModelParams.bin" (block number
    // and name as the key), and back: the values of the file's parameters
    // that the blocks have, each passed to the engine. The number taken, or
    // -1 with the reason (a damaged file names its offset).
    bool WriteParameterFile(const CString& path, CString& error) const;
    int ApplyParameterFile(const CString& path, CString& error);

    CZeqaHostLibrary& Host() { return *m_host; }
    const CZeqaHostLibrary& Host() const { return *m_host; }
    int Simulation() const { return GetZeqaEngineState().simulation; }

    std::unique_ptr<CZeqaHostLibrary> m_host;
    std::vector<std::unique_ptr<CZEQABlock>> m_blocks;                      // block order
    std::vector<std::unique_ptr<CUserDefinedEquationVariable>> m_variables; // by name
    bool m_bExpanded = true;
    const CString m_strSimulationName = "QUORExternalModels";
    int m_nInputOutputMap = 0;
    CString m_strPerturbationSize = "1e-6";
    CString m_strApplicationDefinition;
    // Blocks of a model section that could not be loaded (each naming the
    // block and its file), until the section's reader takes them.
    std::vector<CString> m_loadFailures;
    // Position of each variable in the nonlinear solve's value vector
    // (absent: unmapped).
    std::map<const CUserDefinedEquationVariable*, int> m_solutionIndex;
    int SolutionIndex(const CUserDefinedEquationVariable* v) const
    {
        auto it = m_solutionIndex.find(v);
        return it == m_solutionIndex.end() ? -1 : it->second;
    }

private:
    // Simulates at the values the engine holds and evaluates the Jacobian.
    int SimulateWithJacobian();
    // Every block takes its sensitivities from the evaluated Jacobian, the
    // rows' values given.
    int TakeBlockSensitivities(double* values);

    CString m_strHostError;
    std::vector<CString> m_loadedLibraries;
};

// The single instance: created on first use, null only when memory runs out.
CZEQAInstance* GetZeqaInstance();
// The instance when one exists; never creates one.
CZEQAInstance* FindZeqaInstance();
// Deletes the instance when one exists.
void ReleaseZeqaInstance();
// The instance as model loading and the add command last stored it.
CZEQAInstance* GetExternalModelHost(const CString& name);
void SetExternalModelHost(CZEQAInstance* instance);

// The engine's callbacks.
void OnEngineEvent(int sim, int event, const char* value1, const char* value2);
void WriteZeqaLog(const char* text);
// Opens the external-model log for the length of a command (appending).
class CZeqaLogScope
{
public:
    explicit CZeqaLogScope(const CString& path);
    ~CZeqaLogScope();
    CZeqaLogScope(const CZeqaLogScope&) = delete;
    CZeqaLogScope& operator=(const CZeqaLogScope&) = delete;

private:
    std::FILE* m_previous = nullptr;
    std::FILE* m_file = nullptr;
};
// Writes one formatted line (with "\n") to the external-model log.
void ZeqaLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Passes one parameter of the block to the engine (read-only ones and
// "SECOND_DERIV_METHOD" are not passed); FALSE when the engine refuses.
BOOL SetZeqaInstanceParameters(CZEQABlock& block, CZEQAInstance& instance, int nIndex);
