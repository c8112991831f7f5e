/*
 * Turns a flowsheet tag into a model table and opens that table's workbook sheet through the
 * wizard. The tests run in a fixed order: a listed crude code, a tank code, the name as a table of
 * its own, and last the blend tables. Each test may swap the tag for a table name, which the open
 * lambda then looks up in the model. A displayed node comes in by its index, and a group is first
 * narrowed to one member.
 */
#include "ui/flowsheet/gui/FlowsheetTables.h"

#include "appcore/AppSession.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "ui/wizard/ViewFlowsheetTableWizard.h"
#include "ui/wizard/WizardOptions.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/FlowsheetDialogs.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QDialog>

#include <vector>

namespace
{

// The model's tables of a kind (assays: 2) or of a name.
std::vector<CString> ModelTables(const CQuorModelFile& model, int kind, const char* name)
{
    // A kind of -1 leaves only the name test, and a null name leaves only the kind test. A table
    // that meets both is added once.
    std::vector<CString> out;
    CStringArray names;
    model.GetTableNames(names);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CQuorModelFileTable* table = model.FindTableLinear(names.GetAt(i));
        if (table && ((kind >= 0 && table->m_nKind == kind) || (name && names.GetAt(i) == name)))
            out.push_back(names.GetAt(i));
    }
    return out;
}

// The choice among the tables the model has; empty when it has none of them,
// FALSE on Cancel.
BOOL ChooseTable(QWidget* parent, const CQuorModelFile& model, std::vector<CString> offered, CString& name)
{
    // The offered names are only candidates: those without a source in the model are dropped here,
    // so the list never shows a table that could not be opened.
    CSelectTableDlg dialog(parent);
    for (const CString& table : offered)
    {
        CString path, part;
        if (model.GetFirstTableSource(table, path, part))
            dialog.m_tables.Add(table);
    }
    // Nothing to choose from counts as success with an empty name. The open lambda refuses an
    // empty name, so the caller ends at its warning; FALSE would end it silently, as Cancel does.
    if (dialog.m_tables.GetSize() == 0)
    {
        name.Empty();
        return TRUE;
    }
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    name = dialog.m_strSelection;
    return TRUE;
}

} // namespace

BOOL OpenTableForNode(QWidget* parent, const CString& node)
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
    {
        ShowWarning("Table not found " + node);
        return FALSE;
    }
    CWizardOptions options;
    InitWizardOptions(options);
    if (!LoadWizardOptions(options))
        return FALSE;
    CViewFlowsheetTableWizard wizard(model, &GetProgramOptions(), &options, TRUE);
    if (wizard.m_bFailed)
        return FALSE;
    CString name = node;
    // The return value says whether the table was found, and result whether its sheet opened. A
    // sheet that fails to open therefore ends the search without a "not found" warning.
    const auto open = [&](const CString& table, BOOL& result)
    {
        CString path, part;
        if (table.IsEmpty() || !model->GetFirstTableSource(table, path, part))
            return false;
        result = wizard.OpenWorkbookSheetInExcel(path, part);
        return true;
    };
    // A tag with S that the wizard does not list as a code skips the choice and is tried below as
    // a plain table name.
    if (name.Left(1) == "S" && wizard.IsCodeListed(name))
    {
        std::vector<CString> crude = ModelTables(*model, 2, nullptr);
        if (crude.empty())
            crude.push_back("ASSAYS");
        for (const char* table : {"ASSAYLIB", "CRDCUTS", "CRDDISTL", "CRDPOOLS", "CRDQUAL", "CRDPCALC", "SWING"})
            crude.push_back(table);
        if (!ChooseTable(parent, *model, crude, name))
            return FALSE;
    }
    // For example "TABC" is looked up as "ABC" among the PINV rows. Without a match the name stays
    // as it is, so a table of that very name can still open.
    if (name.Left(1) == "T" && name.GetLength() >= 2 && name.GetLength() <= 4)
        for (int i = 0; i < wizard.m_pinvRows.GetSize(); ++i)
            if (wizard.m_pinvRows.GetAt(i)->m_code.GetText() == name.Right(3))
            {
                name = "PINV";
                break;
            }
    BOOL result = FALSE;
    if (open(name, result))
        return result;
    // The blend choice comes only after the direct lookup failed, so a table that bears the tag's
    // own name wins over the list.
    if (name.Left(1) == "B" && name.GetLength() > 1)
    {
        std::vector<CString> blend = ModelTables(*model, -1, "BLNPROP");
        for (const char* table : {"ADDITIVE", "ADDLEVS", "BLENDS", "BLNMIP", "BLNMIX", "BLNPROP", "BLNSPEC", "BLNTARG",
                                  "INDEX", "INTERACT", "PBONUS", "BLNCAP", "WSPECS"})
            blend.push_back(table);
        if (!ChooseTable(parent, *model, blend, name))
            return FALSE;
        if (open(name, result))
            return result;
    }
    // The warning quotes node, not name, because a choice may have emptied or replaced name by
    // now.
    ShowWarning("Table not found " + node);
    return FALSE;
}

void OpenNodeTablesOf(const CQuorflowDoc& document, int node, QWidget* parent)
{
    if (node < 0 || node >= static_cast<int>(document.m_arrNodes.size()))
        return GetMessagePresenter().Beep(0);
    const CNodeObject& n = *document.m_arrNodes[node];
    // Trailing blanks would upset the length test and the Right(3) comparison in OpenTableForNode.
    CString name = TrimmedRight(n.GetTag());
    if (n.GetTypeCode() == FS_GROUP_NODE)
    {
        std::vector<CString> lines;
        for (int i = 0; i < n.GetMemberCount(); ++i)
            lines.push_back(FlowsheetListLine(*n.GetMember(i)));
        name = RunSelectViewNodeDialog(lines, parent);
        if (name.IsEmpty())
            return;
    }
    OpenTableForNode(parent, name);
}
