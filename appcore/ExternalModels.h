// External models: the equation-oriented engine that hosts the planner's
// outside unit models as blocks of one simulation, as every subsystem sees
// it. One service serves them all: the model file's section (start, read and
// write the blocks), the model trees (read-only block pictures), the
// nonlinear model generation (equations and port variables), the nonlinear
// solve (values, residuals and Jacobian), the engine's workbook services
// (the planning block) and the nonlinear settings sheet (solver and mapping).
//
// The service owns the engine's single instance: it is created by the first
// operation that needs it (StartEngine) and deleted by ReleaseInstance. The
// headless implementation has no engine: StartEngine answers
// StartHostLibraryMissing and the planner reads that the engine is not
// available, so a model keeps its external-model section as it was read.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <vector>

class CArchive;
class CUserDefinedEquation;
class CUserDefinedEquationVariable;
class CUserDefinedParameter;
class CXmlElement;

// A read-only picture of one block of the engine, as the model trees show it.
struct ExternalModelVariableView
{
    CString name;       // the variable's full name (the block name first)
    CString label;      // the engine's tree label, without a prefix
    CString path;       // dotted path of an internal variable ("A.B.x"); the folders are all but the last part
    bool shown = false; // listed in the tree
    bool visible = false;
    bool marked = false; // independent
    int kind = 0;        // the engine's specification code
};

struct ExternalModelParameterView
{
    CString name;
    CString label;
    bool shown = false;
    bool visible = false;
    int valueType = 0; // 0 true/false, 1 integer, 2 real, 3 text, 4 and 5 other
};

struct ExternalModelPortView
{
    CString name;
    int kind = 0; // 1 input, 2 output, other
    bool expanded = false;
    CString variablePrefix;
    std::vector<ExternalModelVariableView> variables;
};

struct ExternalModelBlockView
{
    CString name;
    CString filePath;
    CString ownerModel;
    int kind = 0;
    bool alternateState = false;
    bool showAllVariables = false;
    // Expanded: the block, its parameters, input ports, output ports, internal variables.
    bool expanded[5] = {};
    std::vector<ExternalModelParameterView> parameters;
    std::vector<ExternalModelPortView> ports;
    std::vector<ExternalModelVariableView> internals;
};

// A block's own objects for its workbook exchange (export, import, the
// container submodel table): owned by the engine's instance, valid while the
// block lives.
struct ExternalModelBlockData
{
    struct Port
    {
        CString name;
        int direction = 0; // 1 input, 2 output, other
        std::vector<CUserDefinedEquationVariable*> variables;
    };
    CString name;
    bool suppressed = false;
    bool showAllVariables = false;
    std::vector<CUserDefinedParameter*> parameters; // in the block's order
    std::vector<Port> ports;
    std::vector<CUserDefinedEquationVariable*> internals;
};

// A block's equations as the nonlinear model generation takes them. The
// pointers are the engine's own and stay valid while its blocks are unchanged.
struct ExternalModelDefinedEquation
{
    CUserDefinedEquation* equation = nullptr;             // name, EquationType, number
    std::vector<CUserDefinedEquationVariable*> variables; // in the equation's order
    // Where each variable's derivative stands in the engine's Jacobian
    // vector (0-based, one a variable, as variables); empty when unknown.
    std::vector<int> derivativePositions;
};

struct ExternalModelEquationBlock
{
    CString name;
    bool suppressed = false;
    std::vector<ExternalModelDefinedEquation> definedEquations;
    // Input-output-map mode: the port variables mapped to a model name that
    // are independent or belong to an input port, and the other mapped port
    // variables that are not fixed.
    std::vector<CUserDefinedEquationVariable*> inputs;
    std::vector<CUserDefinedEquationVariable*> outputs;
};

// One variable of an external-model block as the planning services see it.
struct CExternalModelVariable
{
    CString keyName;      // dotted, the block name first
    CString nameText;     // the variable's own name text
    CString planningName; // starts equal to the key name
    BOOL blockControl = FALSE;
    int type = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double initial = 0.0;
};

// The name of the engine in the planner's messages.
extern const char kExternalModelEngineName[];

class IExternalModels
{
public:
    virtual ~IExternalModels() = default;

    // Codes of StartEngine (the engine's own codes; 0 is success).
    enum
    {
        StartOk = 0,
        StartEngineRefused = 1,       // the engine refused a library load or the solver command
        StartHostLibraryMissing = 13, // the engine's host library cannot be loaded
    };

    // Whether an engine can run here at all.
    virtual BOOL IsAvailable() = 0;

    // --- The single instance.
    // True once the instance exists (never creates it).
    virtual BOOL HasInstance() const = 0;
    // Deletes the instance with its blocks (nothing happens without one).
    virtual void ReleaseInstance() = 0;
    // Creates the instance when there is none and starts the engine, or
    // re-selects its solver; StartOk or a failure code.
    virtual int StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                            const CString& workingDirectory) = 0;
    // True while the engine has a live simulation.
    virtual BOOL HasLiveSimulation() const = 0;

    // --- The model file's section.
    // The number of blocks tagged with the model name (compared without regard to case).
    virtual int CountModelBlocks(const CString& modelName) const = 0;
    // Reads the model's blocks from the archive, or writes them; failures are
    // reported by the engine itself. Archive errors are thrown.
    virtual void ArchiveModelBlocks(const CString& modelName, const CString& modelDirectory, BOOL bUnattended,
                                    CArchive& ar, const CString& version) = 0;
    // Reads the older XML form of the section (blocks listed by "ExternalModel").
    virtual void ReadExternalModelsXml(const CXmlElement& section, const CString& modelName,
                                       const CString& modelDirectory) = 0;
    // The blocks the last reads could not load, each naming the block and its
    // file (a file missing, empty, cut short or not a block); emptied.
    virtual std::vector<CString> TakeLoadFailures() { return {}; }
    // Empties every block's input/output map lists; with the flag rebuilds
    // them from the blocks' port variables.
    virtual void ClearBlockValues(BOOL bFlag) = 0;
    // Display state and the values written into the section.
    virtual BOOL GetExpanded() const = 0;
    virtual BOOL GetInputOutputMap() const = 0;
    virtual CString GetPerturbationSize() const = 0;

    // --- The model trees.
    // The blocks in the engine's order, read-only.
    virtual std::vector<ExternalModelBlockView> GetBlockViews() const = 0;
    // The block of that name and model (compared without regard to case)
    // with its parameters, ports and internal variables; FALSE, with nothing
    // filled, when there is no instance or no such block.
    virtual BOOL GetBlockData(const CString& blockName, const CString& modelName, ExternalModelBlockData& data)
    {
        (void)blockName;
        (void)modelName;
        data = ExternalModelBlockData();
        return FALSE;
    }
    // Has the engine add the model file as a block of that name (upper-cased,
    // maybe renamed by the engine) and rebuilds every block's input/output
    // lists; the engine's code (0 when added). Without an instance 13. The
    // engine's messages go to the log file while it adds (none when empty).
    virtual int AddBlock(CString& blockName, const CString& modelName, const CString& relativePath, const CString& path,
                         int kind, const CString& logPath)
    {
        (void)blockName;
        (void)modelName;
        (void)relativePath;
        (void)path;
        (void)kind;
        (void)logPath;
        return StartHostLibraryMissing;
    }
    // A flowsheet block's sub-block names and their block types, from the
    // block's flowsheet file in the model folder; empty when there is none.
    virtual std::map<CString, CString> GetSubBlockTypes(const CString& blockName, const CString& modelName,
                                                        const CString& modelFolder)
    {
        (void)blockName;
        (void)modelName;
        (void)modelFolder;
        return {};
    }
    // Whether the block's item lists all its internal variables or only the
    // flagged ones; FALSE when there is no such block.
    virtual BOOL SetShowAllVariables(const CString& blockName, const CString& modelName, bool showAll)
    {
        (void)blockName;
        (void)modelName;
        (void)showAll;
        return FALSE;
    }
    // Passes the block's parameter of that name, as it now stands, to the
    // engine; FALSE when there is no such parameter or the engine refuses it.
    virtual BOOL SendBlockParameter(const CString& blockName, const CString& modelName, const CString& parameterName)
    {
        (void)blockName;
        (void)modelName;
        (void)parameterName;
        return FALSE;
    }
    // --- The external models tree's item commands.
    // Takes the block out of the instance and the engine: 0, or 7 when
    // there is no such block.
    virtual int RemoveBlock(const CString& blockName, const CString& modelName)
    {
        (void)blockName;
        (void)modelName;
        return 7;
    }
    // Marks the block with its equations suppressed or not and has the
    // engine exclude or include it; FALSE when there is no such block.
    virtual BOOL SetBlockSuppressed(const CString& blockName, const CString& modelName, bool suppressed)
    {
        (void)blockName;
        (void)modelName;
        (void)suppressed;
        return FALSE;
    }
    // Gives the block another file kind (a QVT model found to be a hybrid
    // model); FALSE when there is no such block.
    virtual BOOL SetBlockKind(const CString& blockName, const CString& modelName, int kind)
    {
        (void)blockName;
        (void)modelName;
        (void)kind;
        return FALSE;
    }
    // Inverts whether the block, its variables and parameters show their
    // internal names; FALSE when there is no such block.
    virtual BOOL ToggleDisplayInternalName(const CString& blockName, const CString& modelName)
    {
        (void)blockName;
        (void)modelName;
        return FALSE;
    }
    // The variables whose value lies beyond a bound, and those at a bound.
    virtual void CountBoundVariables(int& outside, int& atBound) const { outside = atBound = 0; }
    // Passes every parameter the engine has not taken yet (a refused
    // change) to the engine; FALSE when it refuses one again.
    virtual BOOL SendPendingParameters() { return TRUE; }
    // The engine's trace level; the previous one.
    virtual int SetTraceLevel(int level)
    {
        (void)level;
        return 0;
    }
    // The engine's messages are appended to the file until CloseLog.
    virtual void OpenLog(const CString& path) { (void)path; }
    virtual void CloseLog() {}
    // The engine's summary of its model in simulation mode through its
    // messages (the mode set back afterwards in every case); FALSE when
    // the summary failed.
    virtual BOOL PrintSummary() { return FALSE; }
    // The blocks' input/output maps through the engine's messages: 0, or
    // the engine's code.
    virtual int BuildInputOutputMap() { return StartHostLibraryMissing; }

    // Whether new items of the blocks are scrolled into view.
    virtual BOOL GetKeepVisible() const = 0;

    // --- The nonlinear model generation and solve.
    // The blocks with their equations and port variables, in the engine's order.
    virtual std::vector<ExternalModelEquationBlock> GetEquationBlocks() = 0;
    // The engine solves its blocks as block-level equations: each of their
    // rows in the nonlinear model is led by a line of its own.
    virtual BOOL UsesBlockLevelEquations() const = 0;
    // Every variable of the blocks, sorted by Name (their one-shot start
    // values are set through them).
    virtual std::vector<CUserDefinedEquationVariable*> GetVariables() = 0;
    // The nonlinear solve's evaluation of one period: from the values of the
    // period's variables (in the order of the solve's external-model name
    // list) the outputs and the derivative entries. With the input/output
    // map on, the mapped outputs and their sensitivities; else the
    // equations' residuals and their Jacobian entries. FALSE when the
    // engine cannot evaluate.
    virtual BOOL EvaluateForSolver(const double* variables, int variableCount, double* outputs, int outputCount,
                                   double* derivatives, int derivativeCount) = 0;
    // Runs the blocks once in simulation mode (with pushing: the bounds and
    // pending values of the variables first); FALSE when the engine fails.
    virtual BOOL RunSimulation(BOOL bPush) = 0;

    // --- The engine's workbook services.
    // The planning block (the first block of kind 2 of the instance): its
    // name and its variables in the block's order (sorted by key name).
    // FALSE, with nothing filled, when there is no instance or no such block.
    virtual BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) = 0;
    // Sets the planning name of the planning block's variable with that key
    // name; FALSE when there is no such variable.
    virtual BOOL SetPlanningName(const CString& keyName, const CString& planningName) = 0;

    // --- The nonlinear settings sheet.
    // The running instance's solver number (0 to 5), with which it builds
    // its solve command; nothing happens when there is no instance.
    virtual void SetSolverNumber(int solver) = 0;
    // Input/output mapping: the instance keeps the new flag when it differs
    // and its block values could be cleared with it; FALSE when nothing
    // changed (also without an instance).
    virtual BOOL SetInputOutputMapOn(BOOL on) = 0;
};

// False once the service registry is destroyed as the process ends: objects
// destroyed after it (the application's model) must not reach the service.
bool ExternalModelsReachable();

// The text the planner reads when the engine cannot run here.
CString ExternalModelEngineNotAvailableText();

// No engine: nothing is started, nothing is held, every operation that
// needs the engine says it is not available.
class CUnavailableExternalModels : public IExternalModels
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL HasInstance() const override { return FALSE; }
    void ReleaseInstance() override {}
    int StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                    const CString& workingDirectory) override;
    BOOL HasLiveSimulation() const override { return FALSE; }
    int CountModelBlocks(const CString&) const override { return 0; }
    void ArchiveModelBlocks(const CString& modelName, const CString& modelDirectory, BOOL bUnattended, CArchive& ar,
                            const CString& version) override;
    void ReadExternalModelsXml(const CXmlElement& section, const CString& modelName,
                               const CString& modelDirectory) override;
    void ClearBlockValues(BOOL) override {}
    BOOL GetExpanded() const override { return TRUE; }
    BOOL GetInputOutputMap() const override { return FALSE; }
    CString GetPerturbationSize() const override { return "1e-6"; }
    std::vector<ExternalModelBlockView> GetBlockViews() const override { return {}; }
    BOOL GetKeepVisible() const override { return FALSE; }
    std::vector<ExternalModelEquationBlock> GetEquationBlocks() override { return {}; }
    BOOL UsesBlockLevelEquations() const override { return FALSE; }
    std::vector<CUserDefinedEquationVariable*> GetVariables() override { return {}; }
    BOOL EvaluateForSolver(const double*, int, double*, int, double*, int) override;
    BOOL RunSimulation(BOOL bPush) override;
    BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) override;
    BOOL SetPlanningName(const CString& keyName, const CString& planningName) override;
    void SetSolverNumber(int) override {}
    BOOL SetInputOutputMapOn(BOOL) override { return FALSE; }
};
