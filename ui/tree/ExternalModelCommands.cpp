// The external models tree's commands: on the folder add, remove, suppress,
// solve and copy the solved values of the blocks, the variables at a bound
// or infeasible, the engine's summary and input/output map; on a block
// remove, suppress, internal names, the workbook export and import and the
// choice of its internal variables, its container submodel table; Modify
// on a variable or a parameter.
#include "ui/tree/ExternalModelCommands.h"

#include "appcore/ExternalModels.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/Services.h"
#include "model/ExternalModelWorksheet.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "ui/tree/TreeFeatureCommands.h"
#include "ui/tree/ExternalModelDialogModels.h"
#include "run/FileOpening.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/afx/OleDateTime.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <fstream>
#include <variant>

namespace
{

// RunExternalModelTreeCommand tells the commands apart by these ids. Those it handles in its
// switch must stay distinct, or the switch does not compile.
constexpr UINT kAddExternalModel = 33168;
constexpr UINT kRemoveBlock = 33172;
constexpr UINT kSuppressBlock = 33175;
constexpr UINT kModifyVariable = 33185;
constexpr UINT kModifyParameter = 33186;
constexpr UINT kRemoveAllBlocks = 33187;
constexpr UINT kSuppressAllBlocks = 33189;
constexpr UINT kDisplayInternalName = 33194;
constexpr UINT kSolveBlocks = 33196;
constexpr UINT kCopySolvedValues = 33198;
constexpr UINT kViewSummary = 33209;
constexpr UINT kViewInputOutputMap = 33276;
// Marks a value that is not set. CopySolvedValues compares with it exactly, so an unset value has
// to hold precisely this number; one merely close to it counts as solved.
constexpr double kUnset = 1e30;
constexpr UINT kExportBlock = 33246;
constexpr UINT kImportBlock = 33247;
constexpr UINT kContainerSubmodel = 33248;
constexpr UINT kDisplayAllVariables = 33273;
constexpr UINT kDisplaySelectedVariables = 33275;
constexpr UINT kDisplayInfeasibleVariables = 33287;
constexpr UINT kDisplayVariablesAtBound = 33291;

// The external-model object of the item; null when the item has none.
const TreeObjectId* ExternalObject(const CTreeNode* node)
{
    if (node == nullptr)
        return nullptr;
    // get_if gives null when the payload holds another type, so the domain is read only from a
    // real object id. The pointer leads into the item's own payload and is good only as long as
    // that item and its payload stay as they are.
    const auto* id = std::get_if<TreeObjectId>(&node->Payload());
    return id != nullptr && id->domain == TREEDOMAIN_EXTERNAL ? id : nullptr;
}

// The block of the item the command acts on; empty when it is no block's.
CString CurrentBlock(CQuorTreeViewBase& view)
{
    const TreeObjectId* id = ExternalObject(view.Tree().Current());
    // For an item below a block, name is still the block and part names the variable or parameter,
    // so block commands work from there too. The name is returned as a copy, which stays usable
    // after the tree is filled again.
    return id != nullptr ? id->name : CString();
}

// Marks the model's input as changed. The commands here only set the flag and never clear it.
void InputChanged(CQuorModelFile& model)
{
    model.m_bTablesChanged = true;
}

// The user interface's own opener goes first; without one the file is opened by its type.
void OpenInViewer(TreeCommandUi& ui, const CString& path)
{
    if (ui.openFile)
        ui.openFile(path);
    else
        OpenFileByType(path);
}

// Starts the external-model log of one command: "QLAV_Eqns.log" of the
// model folder, emptied, with the date and the folder; the engine's
// messages go there until CloseLog. The log's path.
CString OpenCommandLog(CQuorModelFile& model)
{
    const CString folder = model.GetModelDirectory();
    const CString log = JoinPath(folder, "QLAV_Eqns.log");
    std::ofstream out;
    if (!OpenStreamNoFollow(out, PathToUtf8(log), false))
        return log;
    out << COleDateTime::GetCurrentTime().Format("%x %H:%M\n").str() << folder.str() << "\n";
    // The two header lines must be on disk and the stream closed before the engine opens the same
    // file on the next line. If the file could not be opened above, the engine's log is not opened
    // either, and the caller still gets the path.
    out.close();
    Services::Get().externalModels().OpenLog(log);
    return log;
}

// The block items under the External Models folder (the item itself or its parent).
CTreeNode* BlocksFolder(CQuorTreeViewBase& view)
{
    CTreeNode* node = view.Tree().Current();
    // Climbs as many levels as needed, to the first item that carries no external-model object. An
    // item that is not external is returned as it is; the result is null when nothing is selected
    // or the climb runs past the root.
    while (node != nullptr && ExternalObject(node) != nullptr)
        node = node->Parent();
    return node;
}

// The block's port or internal variable of that name; null when there is none.
CUserDefinedEquationVariable* FindVariable(const ExternalModelBlockData& data, const CString& name)
{
    // Ports are searched before the internals, so a port variable wins over an internal one of the
    // same name. The names must match in case as well. The result is the pointer held in the data,
    // so a change made through it reaches the variable itself and not a copy.
    for (const ExternalModelBlockData::Port& port : data.ports)
        for (CUserDefinedEquationVariable* v : port.variables)
            if (v->m_strName == name)
                return v;
    for (CUserDefinedEquationVariable* v : data.internals)
        if (v->m_strName == name)
            return v;
    return nullptr;
}

// Asks first, and without a question callback removes nothing. The removal runs in two passes: the
// names are collected from the tree, then the engine removes the blocks by name.
void RemoveAllBlocks(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model)
{
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    if (!ui.askYesNo || !ui.askYesNo("This will remove all external models.\n\nAre you sure you wish to continue?"))
        return;
    CTreeNode* folder = BlocksFolder(view);
    if (folder == nullptr)
        return;
    // Names are copied out of the items, so the removal loop does not depend on the tree's
    // payloads while the engine's blocks disappear.
    std::vector<CString> blocks;
    for (int i = 0; i < folder->ChildCount(); ++i)
    {
        const TreeObjectId* id = ExternalObject(folder->Child(i));
        // The blocks are taken as the leading children of the folder; the first child without an
        // external object ends the list, and whatever follows it is left alone.
        if (id == nullptr)
            break;
        blocks.push_back(id->name);
    }
    for (const CString& block : blocks)
        engine.RemoveBlock(block, model.m_strModelName);
    InputChanged(model);
    view.FillTree();
}

// Sets every listed block to suppressed rather than toggling it, so a block that is already
// suppressed stays so. Unlike the removal of all blocks, this does not ask first.
void SuppressAllBlocks(CQuorTreeViewBase& view, CQuorModelFile& model)
{
    IExternalModels& engine = Services::Get().externalModels();
    CTreeNode* folder = BlocksFolder(view);
    if (folder == nullptr)
        return;
    for (int i = 0; i < folder->ChildCount(); ++i)
    {
        const TreeObjectId* id = ExternalObject(folder->Child(i));
        if (id == nullptr)
            break;
        engine.SetBlockSuppressed(id->name, model.m_strModelName, true);
    }
    InputChanged(model);
    view.FillTree();
}

// Flips the state the engine reports for the block: a suppressed one is included, an included one
// suppressed. Does nothing when the engine has no data for it.
void ToggleSuppressed(CQuorTreeViewBase& view, CQuorModelFile& model, const CString& block)
{
    IExternalModels& engine = Services::Get().externalModels();
    ExternalModelBlockData data;
    if (!engine.GetBlockData(block, model.m_strModelName, data))
        return;
    // Only a block about to be included has its kind checked, and the kind is corrected before
    // SetBlockSuppressed brings the block back. The owner model is compared as well as the name,
    // because the list of block views is not limited to this model. Inside the loop, view is the
    // block's view and hides the tree view of the same name.
    if (data.suppressed)
    {
        // Included again: a QVT model's file may hold a hybrid model by now.
        for (const ExternalModelBlockView& view : engine.GetBlockViews())
            if (view.name.CompareNoCase(block) == 0 && view.ownerModel.CompareNoCase(model.m_strModelName) == 0)
            {
                const int kind = KindAfterHybridCheck(view.kind, view.filePath, model.GetModelDirectory());
                if (kind != view.kind)
                    engine.SetBlockKind(view.name, model.m_strModelName, kind);
            }
    }
    engine.SetBlockSuppressed(block, model.m_strModelName, !data.suppressed);
    InputChanged(model);
    view.FillTree();
}

// Edits one variable through a dialog model: Fill copies the values in, Store writes them back
// only when the dialog is accepted. The id refers to the payload of a tree item, so it is read
// only before FillTree.
void ModifyVariable(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model, const TreeObjectId& id)
{
    ExternalModelBlockData data;
    // An item with index 12 is turned away before the engine is asked at all. The data of a
    // suppressed block is read, but its variables cannot be edited.
    if (id.index == 12 || !Services::Get().externalModels().GetBlockData(id.name, model.m_strModelName, data) ||
        data.suppressed)
        return;
    CUserDefinedEquationVariable* variable = FindVariable(data, id.part);
    if (variable == nullptr)
        return;
    CEMModifyVariablesDlgModel dialog;
    dialog.Fill(*variable);
    if (!ui.modifyVariableDialog || !ui.modifyVariableDialog(dialog))
        return;
    dialog.Store(*variable);
    InputChanged(model);
    view.FillTree();
}

// Like ModifyVariable, but an accepted change is also passed to the engine at once. Needs an
// engine instance and a block that is not suppressed.
void ModifyParameter(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model, const TreeObjectId& id)
{
    IExternalModels& engine = Services::Get().externalModels();
    ExternalModelBlockData data;
    if (!engine.HasInstance() || !engine.GetBlockData(id.name, model.m_strModelName, data) || data.suppressed)
        return;
    const auto found = std::find_if(data.parameters.begin(), data.parameters.end(),
                                    [&](const CUserDefinedParameter* p) { return p->m_strName == id.part; });
    if (found == data.parameters.end())
        return;
    CUserDefinedParameter& parameter = **found;
    CEMModifyParametersDlgModel dialog;
    dialog.Fill(parameter);
    if (!ui.modifyParameterDialog || !ui.modifyParameterDialog(dialog))
        return;
    dialog.Store(parameter);
    // The engine is called only when the dialog reports a change. The new value has to be stored
    // before this, since the call passes just the names of the block, model and parameter, not the
    // value.
    if (dialog.m_bChanged)
    {
        // m_bEngineChanged records whether the engine still lacks the value: cleared when the
        // engine took it, set when it did not.
        if (engine.SendBlockParameter(id.name, model.m_strModelName, parameter.m_strName))
            parameter.m_bEngineChanged = false;
        else
        {
            // The value stays; the next solve passes it again.
            parameter.m_bEngineChanged = true;
            ShowWarning("Error occurred while setting the Parameter value in ZEQA");
        }
    }
    InputChanged(model);
    view.FillTree();
}

// When the engine refuses the toggle, the model is not marked as changed and the tree is not
// filled again.
void DisplayInternalName(CQuorTreeViewBase& view, CQuorModelFile& model, const CString& block)
{
    if (!Services::Get().externalModels().ToggleDisplayInternalName(block, model.m_strModelName))
        return;
    InputChanged(model);
    view.FillTree();
}

// Runs the engine with its messages going to the command log, then reports the result. A success
// can still carry warnings about bounds; a failure offers the log for viewing. The model is marked
// as changed before the run, so it stays marked even when the solve fails.
void SolveBlocks(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model)
{
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    // The trace level comes from the model's settings and is set before the log is opened and the
    // run starts.
    engine.SetTraceLevel(model.m_settings.m_QLAV_TraceLevel.GetValue());
    InputChanged(model);
    const CString log = OpenCommandLog(model);
    bool viewLog = false;
    if (engine.RunSimulation(TRUE))
    {
        // Both counts are filled by the engine. With atBound 2 and outside 1 the message is
        // "Solved Successfully with following warning(s):" followed by "2 variable(s) at bound."
        // and "1 variable(s) violating the operating MIN/MAX constraints."; with both 0 it stays
        // "Solved Successfully".
        int outside = 0, atBound = 0;
        engine.CountBoundVariables(outside, atBound);
        CString message = "Solved Successfully";
        if (outside > 0 || atBound > 0)
        {
            message.Format("%s with following warning(s):\n ", "Solved Successfully");
            CString line;
            if (atBound > 0)
            {
                line.Format("\n%d %s", atBound, "variable(s) at bound.");
                message += line;
            }
            if (outside > 0)
            {
                line.Format("\n%d %s", outside, "variable(s) violating the operating MIN/MAX constraints.");
                message += line;
            }
        }
        // Done only after a successful run and before the tree is filled again, so a failed solve
        // leaves pending parameters unsent.
        engine.SendPendingParameters();
        ShowInformation(message);
        view.FillTree();
    }
    else
        viewLog = AskToViewTheSummary(model.m_settings, "Failed to Solve", ui.warningWithCheck,
                                      [](const CString& text) { ShowWarning(text); });
    // Reached after success and failure alike. The log is closed before the viewer opens it, so
    // the engine is no longer writing to the file being shown.
    engine.CloseLog();
    if (viewLog)
        OpenInViewer(ui, log);
}

// Makes the solved values the starting point of the next solve. Goes through all the variables the
// engine returns, not just those of the selected block; a variable without a solved value keeps
// its initial value.
void CopySolvedValues()
{
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    int copied = 0;
    for (CUserDefinedEquationVariable* v : engine.GetVariables())
        if (v->m_dValue != kUnset)
        {
            v->m_dInitial = v->m_dValue;
            ++copied;
        }
    ShowInformation(copied > 0 ? "Copied Solved Values to Initial Values" : "Nothing to copy: solved values are empty");
}

// The summary is whatever the engine prints into the command log. The log is opened in the viewer
// even when printing fails, so that messages written there can be read.
void ViewSummary(TreeCommandUi& ui, CQuorModelFile& model)
{
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    const CString log = OpenCommandLog(model);
    if (!engine.PrintSummary())
        ShowInformation("Cannot generate model summary");
    engine.CloseLog();
    OpenInViewer(ui, log);
}

void ViewInputOutputMap(TreeCommandUi& ui, CQuorModelFile& model)
{
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    // The engine must be running before the map can be built. When the start fails, the command
    // ends before the log is emptied, so the previous log survives.
    if (!StartExternalModelEngine(model, [](const CString& text) { ShowWarning(text); }))
        return;
    const CString log = OpenCommandLog(model);
    // The map is written at trace level 1 at least.
    const int previous = engine.SetTraceLevel(0);
    // SetTraceLevel returns the level it replaces, so the call with 0 above serves to read the
    // current one. A previous level of 0 becomes 1 for the build, while 3 stays 3.
    engine.SetTraceLevel(previous == 0 ? 1 : previous);
    const int built = engine.BuildInputOutputMap();
    // Restored before the result is looked at, so a failed build leaves the user's trace level as
    // it was.
    engine.SetTraceLevel(previous);
    // Zero means the map was built; another value is shown to the user as the error code. The log
    // is closed and opened in either case.
    if (built != 0)
    {
        CString text;
        text.Format("Failed to build Input Output Map - Error Code %d", built);
        ShowWarning(text);
    }
    engine.CloseLog();
    OpenInViewer(ui, log);
}

void Export(TreeCommandUi& ui, CQuorModelFile& model, const CString& block)
{
    CString path;
    if (!ChooseExportWorkbook(ui, model, true, path))
        return;
    CString error;
    if (!CQuorTreeViewBase::ExportExternalModelData(block, path, model, error))
        ShowWarning("Export failed due to the following error:\n\n" + error);
}

void Import(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model, const CString& block)
{
    CString path;
    std::vector<CString> sheets;
    bool sheetsRead = false;
    if (!ChooseImportWorkbook(ui, model, path, sheets, sheetsRead))
        return;
    // An unreadable sheet list only warns. The command goes on, with the list as it is, to the
    // dialog below.
    if (!sheetsRead)
        ShowWarning("Unable to read sheet information from table " + path +
                    ".\n\nThis table might be in an unrecognizable format.");
    CString sheet;
    // The import dialog is used when there is one, otherwise the plain worksheet choice. Without
    // either callback, or when the user cancels, nothing is imported.
    if (ui.importExternalModelDialog ? !ui.importExternalModelDialog(path, sheets, sheet)
                                     : !ui.selectWorksheet || !ui.selectWorksheet(sheets, sheet))
        return;
    CString error;
    if (!ReadExternalModelWorksheet(model, block, path, sheet, error))
    {
        ShowWarning("Import failed due to the following error:\n\n" + error);
        return;
    }
    // Reached only after the worksheet was read. The engine's block values are then cleared, using
    // its current input/output map, before the tree is filled again; a failed import leaves both
    // untouched.
    IExternalModels& engine = Services::Get().externalModels();
    engine.ClearBlockValues(engine.GetInputOutputMap());
    view.FillTree();
}

// The tags of the block's port variables that the model knows as material
// or utility tags (the matrix generator's lists), and the model's basis.
CQuorTreeViewBase::ContainerTags ContainerTagsOf(const CQuorModelFile& model, const ExternalModelBlockData& data)
{
    CQuorTreeViewBase::ContainerTags tags;
    tags.volumeBasis = model.m_settings.m_VOLBASIS.GetValue() != 0;
    IMatrixGeneratorOperations& generator = MatrixGeneratorOperations();
    for (const ExternalModelBlockData::Port& port : data.ports)
        for (const CUserDefinedEquationVariable* v : port.variables)
        {
            // The tag is the three characters after the first four of the name: "ABCDEFGH" gives
            // "EFG". A shorter name gives less, "ABCDE" only "E", and one of four characters or
            // fewer an empty tag.
            const CString tag = v->m_strQuorName.Mid(4, 3);
            if (generator.IsMaterial(tag))
                tags.materials.insert(tag);
            // Asked independently of the material test, so a tag known as both goes into both
            // lists, and one known as neither is dropped.
            if (generator.IsUtility(tag))
                tags.utilities.insert(tag);
        }
    return tags;
}

// The block data serves only to collect the port tags; the writer gets the block itself by name.
void CreateContainerSubmodel(TreeCommandUi& ui, CQuorModelFile& model, const CString& block)
{
    ExternalModelBlockData data;
    Services::Get().externalModels().GetBlockData(block, model.m_strModelName, data);
    CString path;
    if (!ChooseExportWorkbook(ui, model, true, path))
        return;
    CString error;
    if (!CQuorTreeViewBase::WriteContainerSubmodelTable(block, path, model, ContainerTagsOf(model, data), error))
        ShowWarning("Export failed due to the following error:\n\n" + error);
}

} // namespace

void RunExternalModelTreeCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id)
{
    CQuorModelFile* model = view.GetModelFile();
    const CString block = CurrentBlock(view);
    // Adding comes first because it needs no selected block, only a model. The openFile callback
    // holds ui by reference, so it must not be kept beyond the caller's ui.
    if (model != nullptr && id == kAddExternalModel)
    {
        AddExternalModelUi add;
        add.dialog = ui.addExternalModelDialog;
        add.message = [](const CString& text) { ShowWarning(text); };
        add.warningWithCheck = ui.warningWithCheck;
        add.openFile = [&ui](const CString& path) { OpenInViewer(ui, path); };
        if (RunAddExternalModel(*model, add))
            view.FillTree();
        return;
    }
    const TreeObjectId* object = ExternalObject(view.Tree().Current());
    // These commands need a model. Those for a single block or item end quietly when the selection
    // does not fit, while an id not listed here leaves the switch and goes on to the tests below.
    if (model != nullptr)
        switch (id)
        {
        case kRemoveAllBlocks: return RemoveAllBlocks(view, ui, *model);
        case kSuppressAllBlocks: return SuppressAllBlocks(view, *model);
        case kSolveBlocks: return SolveBlocks(view, ui, *model);
        case kCopySolvedValues: return CopySolvedValues();
        case kViewSummary: return ViewSummary(ui, *model);
        case kViewInputOutputMap: return ViewInputOutputMap(ui, *model);
        case kRemoveBlock:
            if (!block.IsEmpty())
            {
                Services::Get().externalModels().RemoveBlock(block, model->m_strModelName);
                InputChanged(*model);
                view.FillTree();
            }
            return;
        case kSuppressBlock:
            if (!block.IsEmpty())
                ToggleSuppressed(view, *model, block);
            return;
        case kDisplayInternalName:
            if (!block.IsEmpty())
                DisplayInternalName(view, *model, block);
            return;
        case kModifyVariable:
            if (object != nullptr)
                ModifyVariable(view, ui, *model, *object);
            return;
        case kModifyParameter:
            if (object != nullptr)
                ModifyParameter(view, ui, *model, *object);
            return;
        default: break;
        }
    // Unlike the block commands in the switch, export, import and container submodel without a
    // model or block are not swallowed: they fall through to the report at the end.
    if (model != nullptr && !block.IsEmpty() && id == kExportBlock)
        return Export(ui, *model, block);
    if (model != nullptr && !block.IsEmpty() && id == kImportBlock)
        return Import(view, ui, *model, block);
    if (model != nullptr && !block.IsEmpty() && id == kContainerSubmodel)
        return CreateContainerSubmodel(ui, *model, block);
    // Both ids share one call, whose last argument is true for all variables and false for the
    // selected ones. The tree is filled again only when the engine accepts the setting.
    if (id == kDisplayAllVariables || id == kDisplaySelectedVariables)
    {
        // Not saved: the block's item lists all or only the flagged variables.
        if (model != nullptr && !block.IsEmpty() &&
            Services::Get().externalModels().SetShowAllVariables(block, model->m_strModelName,
                                                                 id == kDisplayAllVariables))
            view.FillTree();
        return;
    }
    if (id == kDisplayInfeasibleVariables || id == kDisplayVariablesAtBound)
    {
        // One dialog model serves both lists; its flag is true for the infeasible variables and
        // false for those at a bound. It is filled from the engine before it is shown, and neither
        // a model nor a block is needed.
        CDisplayInfeasibleVariablesDlgModel dialog(id == kDisplayInfeasibleVariables);
        dialog.OnInitDialog(Services::Get().externalModels());
        if (ui.variablesAtBoundsDialog)
            ui.variablesAtBoundsDialog(dialog);
        return;
    }
    // Ends here for an unknown id, and for a known one whose model or block is missing and which
    // did not return above.
    ReportTreeFeatureNotAvailable(TreeFeature::ExternalModels, TreeFeatureCommandText(id));
}

void InstallExternalModelTreeCommands()
{
    // The handler is a plain function without state of its own; it gets the view, the callbacks
    // and the command id at each call.
    SetTreeFeatureHandler(TreeFeature::ExternalModels, &RunExternalModelTreeCommand);
}
