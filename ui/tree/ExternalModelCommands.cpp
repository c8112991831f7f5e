// The external models tree's commands that are built: "&Add External Model"
// on the folder, "&Export" and "&Import" of a block's workbook. The others
// still say that they are not available.
#include "ui/tree/ExternalModelCommands.h"

#include "app/core/ExternalModels.h"
#include "app/core/Services.h"
#include "model/ExternalModelWorksheet.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tables/TableSources.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "ui/tree/TreeFeatureCommands.h"
#include "util/MessageBoxes.h"

#include <filesystem>
#include <variant>

namespace
{

constexpr UINT kAddExternalModel = 33168;
constexpr UINT kExportBlock = 33246;
constexpr UINT kImportBlock = 33247;

// The block of the item the command acts on; empty when it is no block's.
CString CurrentBlock(CQuorTreeViewBase& view)
{
    const CTreeNode* node = view.Tree().Current();
    if (node == nullptr)
        return CString();
    const auto* id = std::get_if<TreeObjectId>(&node->Payload());
    return id != nullptr && id->domain == TREEDOMAIN_EXTERNAL ? id->name : CString();
}

void Export(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model, const CString& block)
{
    CString extension = model.GetWorkbookExtension();
    extension.MakeLower();
    CString path;
    if (!ui.chooseExportWorkbook || !ui.chooseExportWorkbook(model.GetModelDirectory(), extension, path))
        return;
    std::error_code ec;
    if (std::filesystem::is_regular_file(PathToUtf8(path), ec) &&
        (!ui.askYesNo || !ui.askYesNo("The file already exists. Overwrite?")))
        return;
    CString error;
    if (!CQuorTreeViewBase::ExportExternalModelData(block, path, model, error))
        ShowWarning("Export failed due to the following error:\n\n" + error);
    (void)view;
}

void Import(CQuorTreeViewBase& view, TreeCommandUi& ui, CQuorModelFile& model, const CString& block)
{
    CString path;
    if (!ui.chooseImportWorkbook ||
        !ui.chooseImportWorkbook(model.GetModelDirectory(), model.GetWorkbookExtension(), path))
        return;
    CStringList names;
    std::vector<CString> sheets;
    if (GetWorkbookSheetNames(path, names, TRUE))
        for (POSITION pos = names.GetHeadPosition(); pos;)
            sheets.push_back(names.GetNext(pos));
    CString sheet;
    if (!ui.selectWorksheet || !ui.selectWorksheet(sheets, sheet))
        return;
    CString error;
    if (!ReadExternalModelWorksheet(model, block, path, sheet, error))
    {
        ShowWarning("Import failed due to the following error:\n\n" + error);
        return;
    }
    IExternalModels& engine = Services::Get().externalModels();
    engine.ClearBlockValues(engine.GetInputOutputMap());
    view.FillTree();
}

} // namespace

void RunExternalModelTreeCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id)
{
    CQuorModelFile* model = view.GetModelFile();
    const CString block = CurrentBlock(view);
    if (model != nullptr && id == kAddExternalModel)
    {
        AddExternalModelUi add;
        add.dialog = ui.addExternalModelDialog;
        add.message = [](const CString& text) { ShowWarning(text); };
        if (RunAddExternalModel(*model, add))
            view.FillTree();
        return;
    }
    if (model != nullptr && !block.IsEmpty() && id == kExportBlock)
        return Export(view, ui, *model, block);
    if (model != nullptr && !block.IsEmpty() && id == kImportBlock)
        return Import(view, ui, *model, block);
    ReportTreeFeatureNotAvailable(TreeFeature::ExternalModels, TreeFeatureCommandText(id));
}

void InstallExternalModelTreeCommands()
{
    SetTreeFeatureHandler(TreeFeature::ExternalModels, &RunExternalModelTreeCommand);
}
