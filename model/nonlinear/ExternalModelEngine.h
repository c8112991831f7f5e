// The external-model engine as the model file sees it: the program's single
// instance that hosts the equation-oriented blocks of the external models.
// The subsystem of the external models provides the implementation and
// installs a factory for it; until one is installed there is no engine, and
// the model file keeps its external-model section as it was read.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CUserDefinedEquation;
class CUserDefinedEquationVariable;
class CXmlElement;

// A read-only picture of one block of the engine, as the model trees show it.
struct ExternalModelVariableView
{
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

// A block's equations as the nonlinear model generation takes them. The
// pointers are the engine's own and stay valid while its blocks are unchanged.
struct ExternalModelDefinedEquation
{
    CUserDefinedEquation* equation = nullptr;             // name, EquationType, number
    std::vector<CUserDefinedEquationVariable*> variables; // in the equation's order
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

class IExternalModelEngine
{
public:
    virtual ~IExternalModelEngine() = default;

    enum
    {
        StartOk = 0,
        StartHostLibraryMissing = 13, // the engine's host library cannot be loaded
    };

    // Starts the engine (or finds it started); StartOk, or a failure code.
    virtual int StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                            const CString& workingDirectory) = 0;
    // True while the engine has a live simulation.
    virtual BOOL HasLiveSimulation() const = 0;
    // The number of blocks tagged with the model name (compared without regard to case).
    virtual int CountModelBlocks(const CString& modelName) const = 0;
    // Reads the model's blocks from the archive, or writes them; failures are
    // reported by the engine itself. Archive errors are thrown.
    virtual void ArchiveModelBlocks(const CString& modelName, const CString& modelDirectory, BOOL bUnattended,
                                    CArchive& ar, const CString& version) = 0;
    // Reads the older XML form of the section (blocks listed by "ExternalModel").
    virtual void ReadExternalModelsXml(const CXmlElement& section, const CString& modelName,
                                       const CString& modelDirectory) = 0;
    // Deletes the variable and value lists of every block (with the flag also the port data).
    virtual void ClearBlockValues(BOOL bFlag) = 0;

    // Display state and the values written into the section.
    virtual BOOL GetExpanded() const = 0;
    virtual BOOL GetInputOutputMap() const = 0;
    virtual CString GetPerturbationSize() const = 0;

    // The blocks in the engine's order, read-only; none by default.
    virtual std::vector<ExternalModelBlockView> GetBlockViews() const { return {}; }
    // Whether new items of the blocks are scrolled into view.
    virtual BOOL GetKeepVisible() const { return FALSE; }

    // The blocks with their equations and port variables, in the engine's
    // order; none by default.
    virtual std::vector<ExternalModelEquationBlock> GetEquationBlocks() { return {}; }
    // The engine solves its blocks as block-level equations: each of their
    // rows in the nonlinear model is led by a line of its own.
    virtual BOOL UsesBlockLevelEquations() const { return FALSE; }
    // Every variable of the blocks, sorted by Name (their one-shot start
    // values are set through them); none by default.
    virtual std::vector<CUserDefinedEquationVariable*> GetVariables() { return {}; }
    // The nonlinear solve's evaluation of one period: from the values of the
    // period's variables (in the order of the solve's external-model name
    // list) the outputs and the derivative entries. With the input/output
    // map on, the mapped outputs and their sensitivities; else the
    // equations' residuals and their Jacobian entries. FALSE when the
    // engine cannot evaluate (the default: no engine evaluates here).
    virtual BOOL EvaluateForSolver(const double* variables, int variableCount, double* outputs, int outputCount,
                                   double* derivatives, int derivativeCount)
    {
        return FALSE;
    }
};

// The single instance, created through the installed factory on first use;
// null when no factory is installed or it made none.
IExternalModelEngine* GetExternalModelEngine();
// The instance when it has been created; never creates one.
IExternalModelEngine* FindExternalModelEngine();
// Deletes the instance when one exists.
void ReleaseExternalModelEngine();
// Installs the factory (an empty function removes it); the current instance
// is released.
void SetExternalModelEngineFactory(std::function<std::unique_ptr<IExternalModelEngine>()> factory);
