// "&Add External Model" of the external models tree: the dialog's rules
// (type, location and name), the block-types file that marks the variables
// of flowsheet blocks as control or display variables, and the command that
// has the engine add the model as a block.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <map>
#include <vector>

class CUserDefinedEquationVariable;

class CModelSettingValues;
class CQuorModelFile;

// The kinds of external model the dialog offers (the engine's block kinds).
enum ExternalModelKind
{
    EXTMODEL_NONE = 0,
    EXTMODEL_TEV_MODEL = 1,
    EXTMODEL_TEV_FLOWSHEET = 2,
    EXTMODEL_QVT = 3,
    EXTMODEL_SCD_OPEN = 4,
    EXTMODEL_SCD_CLOSED = 5,
    EXTMODEL_MARLO = 7,
    EXTMODEL_TEV_ATMLZ = 8,
    EXTMODEL_HYBRID = 9,
};

// Dialog 843 without its window.
class CAddExternalModelDlgModel
{
public:
    struct ModelType
    {
        const char* text;
        int code;
    };
    // The seven types in the order of the type list.
    static const std::vector<ModelType>& ModelTypes();

    CAddExternalModelDlgModel() { OnSelchangeModelType(ModelTypes().front().text); }

    // The type list's text chose: its code, 0 when no type has that text.
    void OnSelchangeModelType(const CString& text);
    // A file picked with Browse: FALSE, with warning 871's text and nothing
    // changed, when its extension is not one of a model's; else the location,
    // and the file's title (eight characters) as the name when none is typed.
    BOOL OnBrowse(const CString& path, CString& warning);
    // OK: an empty name becomes the location's title (FALSE, the dialog stays,
    // when that file cannot be read); the name is cut to eight characters and
    // its blanks become "_"; a model of the first type in an "atmlz" file is
    // of code 8.
    BOOL OnOK(CString& error);

    CString m_strName;
    CString m_strLocation;
    CString m_strModelType;
    int m_nModelType = EXTMODEL_NONE;
};

// One variable of a block type of the block-types file.
struct BlockTypeVariable
{
    CString m_strName;
    CString m_strMin; // upper-cased; may hold "(*)"
    CString m_strMax;
    bool m_bControl = false;
    bool m_bDisplay = false;
};

// Block type name "." variable name, upper-cased, to its entry.
using BlockTypeMap = std::map<CString, BlockTypeVariable>;

// Reads "KHBlockTypes.xml" into the map when the map is empty. A file that is
// missing changes nothing and says nothing; one that cannot be read (not
// well-formed) changes nothing and gives its file and line in `error`.
void LoadBlockTypes(const CString& path, BlockTypeMap& map, CString& error);

// The entry of a flowsheet block's variable: sub-block S of the variable V
// (the block's dotted name) with the block's sub-block types; an indexed
// variable ("FLOW(3)") falls back on its "(*)" entry with the index put into
// its Min and Max names.
bool LookupBlockTypeVariable(const BlockTypeMap& map, const CString& subBlock, const CString& variable,
                             const std::map<CString, CString>& subBlockTypes, BlockTypeVariable& out);

// The block types applied to the variables of a flowsheet block (in the
// order given): a variable with a leading part takes its entry's control
// and display flags (a control variable without a mode gets "On"), and its
// lower and upper limits from the initial values of the block's variables
// that the entry's Min and Max name ("<block>.<sub-block>.<name>", any case).
// Variables without an entry are left as they are.
void ApplyBlockTypes(const CString& blockName, const std::vector<CUserDefinedEquationVariable*>& variables,
                     const BlockTypeMap& map, const std::map<CString, CString>& subBlockTypes);

// The add command over the external-models service: starts the engine with
// the model's settings, asks the dialog, refuses a name a block has, has the
// engine add the block (its log "QLAV_Eqns.log" in the model folder) and
// rebuilds the blocks' lists. `message` shows the planner's messages. TRUE
// when a block was added.
struct AddExternalModelUi
{
    std::function<bool(CAddExternalModelDlgModel& dialog)> dialog;
    std::function<void(const CString& text)> message;
    // A refused add: dialog 844 with "View the summary" (see
    // AskToViewTheSummary) and the viewer for the log; without the dialog
    // the refusal goes to `message`.
    std::function<bool(const CString& message, const CString& checkText, bool checked)> warningWithCheck;
    std::function<void(const CString& path)> openFile;
    // The block-types file; empty: "KHBlockTypes.xml" of the program's folder
    // (read once for the program's run).
    CString blockTypesFile;
};
BOOL RunAddExternalModel(CQuorModelFile& model, AddExternalModelUi& ui);

// Starts the external-model engine in the model's folder with the model's
// trace level, solver, input/output map and perturbation size; false, the
// failure given to `message`, when it did not start.
bool StartExternalModelEngine(const CQuorModelFile& model, const std::function<void(const CString& text)>& message);

// Whether the file of a QVT model (kind 3) holds a hybrid model, which the
// engine takes as kind 9: asked when such a block is added and when a
// suppressed one is included again. The nonlinear solver library of this
// program holds no hybrid models, so its answer is no; `HybridModelFileCheck`
// is the check in use (a test may replace it).
bool IsHybridModelFile(const CString& path, const CString& modelFolder);
using HybridModelCheck = std::function<bool(const CString& path, const CString& modelFolder)>;
HybridModelCheck& HybridModelFileCheck();
// The block's kind after the hybrid check: 9 for a kind-3 file that holds a
// hybrid model, else `kind` unchanged.
int KindAfterHybridCheck(int kind, const CString& path, const CString& modelFolder);

// Dialog 844 after a failed add or solve of the external models: the
// message with the check box "View the summary", checked as the planner last
// left it (the model's setting EMViewSummary), the choice kept there; whether
// to open the engine's log. Without the dialog the message is shown and the
// log is not opened.
bool AskToViewTheSummary(CModelSettingValues& settings, const CString& message,
                         const std::function<bool(const CString&, const CString&, bool)>& warningWithCheck,
                         const std::function<void(const CString&)>& showMessage);
