// The application's side of the outside scenario evaluation tool: the tool
// generates scenario cases from a configuration file (the model setting
// SetFile) and evaluates a run's results. The tool itself is not part of
// this build: without an installed implementation every exchange answers
// "not available" and the cases are read as if the bridge did not exist.
// What the tool writes (the SET_ALTTAGS, SET_BUY_ALTTAGS and
// SET_SELL_ALTTAGS workbooks) becomes extra sources of the model's ALTTAGS,
// BUY and SELL tables for the scenario run and is taken out again after it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>

class CQuorModelFile;

// The tool's calls, in the order the exchanges make them.
class IScenarioTool
{
public:
    virtual ~IScenarioTool() = default;
    virtual BOOL SetConnectionString(const CString& text) = 0;
    virtual BOOL SetEdition(const CString& word) = 0;
    virtual BOOL OpenConfiguration(const CString& path) = 0;
    // TRUE when the planner asked for the cases to be run.
    virtual BOOL ShowTool() = 0;
    virtual BOOL GenerateCases(const CString& path) = 0;
    virtual BOOL EvaluateResults(const CString& scenarioFile, const CString& connection) = 0;
};

// Makes the tool for one exchange; null: the tool is not available. The
// default makes none.
using ScenarioToolFactory = std::function<std::unique_ptr<IScenarioTool>()>;
void SetScenarioToolFactory(ScenarioToolFactory factory);

// What the tool's callbacks asked of the next run.
struct CScenarioToolRequest
{
    CString scenarioFile;
    CString rawCaseWorkbook;
    CString altTagsSheet;
    CString buySellAltTagsSheet;
    CString spare;
    bool runAgain = false;
};
CScenarioToolRequest& GetScenarioToolRequest();
void ClearScenarioToolRequest();

// "QUOR", "PQUOR", "MQUOR" or "XQUOR" by model type.
CString ScenarioEditionWord(int modelType);
// The results database file: the folder that DatabaseDirectory chooses and
// the DatabaseOutputFile name.
CString GetDatabaseOutputPath(const CQuorModelFile& model, const CString& homeDirectory);
CString BuildJetConnectionString(const CQuorModelFile& model, const CString& homeDirectory);
// The connection text handed to the tool: the SQL Server connection, or the
// Access file's, or empty.
CString GetScenarioToolConnectionString(CQuorModelFile& model, const CString& homeDirectory);

// The numbers of the assembled cases that are to be executed, each written
// "%i," ("1,5,").
CString ExecutableCaseStack();

// The tool generates the cases of the configuration SetFile names. FALSE
// (nothing changed) when SetFile is empty, the cases cannot be read or the
// tool is not available; otherwise generation is switched on, the case stack
// is "001-999" and the generated workbooks are sources of their tables.
BOOL GenerateScenarioCases(CQuorModelFile& model, const CString& homeDirectory);

// The planner works in the tool (the Scenario Evaluation Tool command): the
// cases are read, the tool is told the results connection, the edition and
// the configuration SetFile names, then shown. When the planner asks for a
// run, the executable cases run at once through `runCases` with the tool's
// workbooks as table sources, taken out again afterwards. FALSE when the
// cases cannot be read, the tool is not available, the planner asked for no
// run, or the run failed.
BOOL RunScenarioEvaluationTool(CQuorModelFile& model, const CString& homeDirectory,
                               const std::function<BOOL()>& runCases);

// After a run whose tool asked for more: the tool evaluates the results and
// its cases run once more through `runCases`. The database maintenance
// settings and the dialog switch are put back afterwards, also when the run
// fails. FALSE when the tool is not available or the run failed.
BOOL RunScenarioEvaluationCases(CQuorModelFile& model, const CString& homeDirectory,
                                const std::function<BOOL()>& runCases);

// The path of a workbook the tool's exchange writes in the model folder: the
// name and ".xlsx", the format the workbook writer makes by itself.
CString GetSetWorkbookPath(const CQuorModelFile& model, const CString& name);

// The generated workbooks as sources of ALTTAGS, BUY and SELL (not for a
// global model), and their removal (compared ignoring case).
void AddSetCreatedTablesToModelTree(CQuorModelFile& model);
void RemoveSetCreatedTablesFromModelTree(CQuorModelFile& model);
