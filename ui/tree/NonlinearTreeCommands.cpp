// The tree commands over the model's simulation servers, Tibo tables,
// property formulas and user equations: add, copy, edit, remove and
// suppress through their dialogs, and the exchange of the equations with a
// workbook.
#include "ui/tree/TreeCommands.h"

#include "run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/nonlinear/PropertyFormulaSection.h"
#include "platform/os/Path.h"
#include "ui/tree/EquationExchange.h"
#include "ui/tree/NonlinearDialogStrings.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/SIServerDlgModel.h"
#include "ui/tree/TiboTableDlgModel.h"
#include "ui/tree/UserEquationGroupDlgModel.h"
#include "ui/tree/UserEquationsDlgModel.h"
#include "util/MessageBoxes.h"

#include <memory>

namespace
{
// Answers null for no item, for an item without an id and for an id of another domain. The serials
// are compared only after this test, so a server's serial is not looked up among the formulas.
const TreeObjectId* IdOf(const CTreeNode* item, int domain)
{
    const TreeObjectId* id = item ? item->ObjectId() : nullptr;
    return id && id->domain == domain ? id : nullptr;
}

// The object of the list whose serial the item carries; null when gone.
template <class List>
auto FindBySerial(const List& list, const TreeObjectId* id) -> decltype(list[0])
{
    if (id)
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i]->m_nSerial == id->index)
                return list[i];
    return nullptr;
}

// Takes the object out of its owning list and deletes it; false when absent.
template <class List, class T>
bool DeleteFromList(List& list, T* object)
{
    const int index = list.IndexOf(object);
    if (index < 0)
        return false;
    // The caller's pointer dangles after this; the remove commands go on with the tree item alone.
    list.DeleteAt(index);
    return true;
}

void RenameItem(CTreeModel& tree, CTreeNode& item, const CString& label, const CString& name)
{
    if (const TreeObjectId* id = item.ObjectId())
    {
        // The id is reached through a const pointer, so a changed copy is put back as the payload.
        // The name must follow the rename because equations and groups are looked up by it: with
        // the old name left in place, the next command on the item would not find its object.
        TreeObjectId renamed = *id;
        renamed.name = name;
        item.SetPayload(renamed);
    }
    tree.SetLabel(item, label);
}
} // namespace

CServer* CTreeCommands::CurrentServer() const
{
    return FindBySerial(Model()->m_servers, IdOf(Current(), TREEDOMAIN_SERVER));
}

CQuorTiboTable* CTreeCommands::CurrentTiboTable() const
{
    return FindBySerial(Model()->m_tiboTables, IdOf(Current(), TREEDOMAIN_TIBO));
}

CPropertyCalculation* CTreeCommands::CurrentFormula() const
{
    return FindBySerial(Model()->m_formulas, IdOf(Current(), TREEDOMAIN_FORMULA));
}

// Unlike servers, tables and formulas, which are found by serial, an equation or a group is found
// by the name in the item's id. The result may be either kind; callers that need one of them cast
// it and get null for the other.
IUserEquationGroup* CTreeCommands::CurrentEquationNode() const
{
    const TreeObjectId* id = IdOf(Current(), TREEDOMAIN_EQUATION);
    return id ? Model()->m_userEquations.FindByName(id->name) : nullptr;
}

// Null also when the current item is an equation or carries no equation id. The add commands read
// null as "no parent group" and leave the new object at the top level.
CUserEquationGroup* CTreeCommands::CurrentGroup() const
{
    return dynamic_cast<CUserEquationGroup*>(CurrentEquationNode());
}

// --- Servers.

void CTreeCommands::AddServer()
{
    CTreeNode* item = Current();
    if (!item || item->Label() != "SERVERS")
        return;
    // The dialog edits this object directly. Until it is accepted the unique_ptr owns it, so a
    // cancel, or a missing dialog hook, deletes it and leaves the model as it was.
    auto server = std::make_unique<CServer>();
    CSIServerDlgModel dialog(*server, *Model());
    dialog.OnInitDialog();
    if (!m_ui.serverDialog || !m_ui.serverDialog(dialog))
        return;
    // Ownership passes to the model's list, whose DeleteAt later ends the object; the raw pointer
    // serves to build the tree item.
    CServer* added = server.release();
    Model()->m_servers.Add(added);
    m_view.Tree().AppendNode(*item, [&](CTreeNode& parent) { return m_view.AddServerItem(&parent, *Model(), *added); });
}

void CTreeCommands::CopyServer()
{
    CServer* server = CurrentServer();
    if (!server)
        return;
    auto* copy = new CServer;
    copy->CopyFrom(*server);
    Model()->m_servers.Add(copy);
    // The copy becomes a sibling: the current item is the source server, so its parent is the node
    // to append to.
    m_view.Tree().AppendNode(*Current()->Parent(),
                             [&](CTreeNode& parent) { return m_view.AddServerItem(&parent, *Model(), *copy); });
}

void CTreeCommands::EditServer()
{
    CServer* server = CurrentServer();
    if (!server)
        return;
    CSIServerDlgModel dialog(*server, *Model());
    dialog.OnInitDialog();
    if (!m_ui.serverDialog || !m_ui.serverDialog(dialog))
        return;
    CTreeNode* old = Current();
    CTreeNode* parent = old->Parent();
    // The item is built anew from the edited server instead of being relabelled. The order
    // matters: the new item becomes current before the old one goes, so the selection does not
    // rest on a removed node.
    CTreeNode* item =
        m_view.Tree().AppendNode(*parent, [&](CTreeNode& p) { return m_view.AddServerItem(&p, *Model(), *server); });
    m_view.Tree().SetCurrent(item);
    m_view.Tree().RemoveNode(old);
}

void CTreeCommands::RemoveServer()
{
    CServer* server = CurrentServer();
    if (!server)
        return;
    DeleteFromList(Model()->m_servers, server);
    CTreeNode* item = Current();
    // The parent is selected while the item still exists; after RemoveNode neither the item nor
    // its Parent() may be used.
    m_view.Tree().SetCurrent(item->Parent());
    m_view.Tree().RemoveNode(item);
}

void CTreeCommands::SuppressServer()
{
    CServer* server = CurrentServer();
    if (!server)
        return;
    // The old state is kept because it picks the image after the flag has changed. Any nonzero
    // value counts as active and becomes 0; 0 becomes 1.
    const bool wasActive = server->m_nEnabled != 0;
    server->m_nEnabled = wasActive ? 0 : 1;
    m_view.Tree().SetImage(*Current(), wasActive ? IMG_SERVER_DISABLED : IMG_SERVER);
}

// --- Tibo tables.

namespace
{
// A null table stands for a new one: the dialog keeps its own defaults, except for the field set
// from the program options.
void PresetTiboDialog(CTiboTableDlgModel& dialog, const CQuorTiboTable* table)
{
    if (table)
    {
        dialog.m_strName = table->m_strName;
        dialog.m_strCaseFile = table->m_strCaseFile;
        dialog.m_strHostName = table->m_strHostName;
        dialog.m_bUseDatabaseServer = table->m_bUseDatabaseServer;
        dialog.m_bKeepDatabaseServerAround = table->m_bKeepDatabaseServerAround;
    }
    // This comes from the program options for a new and for an existing table alike; the table's
    // own stored value is not shown. TakeTiboDialog then writes the dialog's value into the table
    // on acceptance.
    dialog.m_strProcName = GetProgramOptions().TiboProcName;
}

void TakeTiboDialog(CQuorTiboTable& table, const CTiboTableDlgModel& dialog)
{
    table.m_strName = dialog.m_strName;
    table.m_strCaseFile = dialog.m_strCaseFile;
    table.m_strProcName = dialog.m_strProcName;
    table.m_strHostName = dialog.m_strHostName;
    table.m_bUseDatabaseServer = dialog.m_bUseDatabaseServer;
    table.m_bKeepDatabaseServerAround = dialog.m_bKeepDatabaseServerAround;
}
} // namespace

void CTreeCommands::AddTiboTable()
{
    CTreeNode* item = Current();
    if (!item || item->Image() != IMG_TABLE)
        return;
    CTiboTableDlgModel dialog;
    PresetTiboDialog(dialog, nullptr);
    if (!m_ui.tiboTableDialog || !m_ui.tiboTableDialog(dialog))
        return;
    // Reached only once the dialog is accepted, so a cancel does not mark the input as changed.
    InputChanged();
    auto* table = new CQuorTiboTable(dialog.m_strName, item->Label());
    TakeTiboDialog(*table, dialog);
    Model()->m_tiboTables.Add(table);
    m_view.Tree().AppendNode(*item, [&](CTreeNode& p) { return m_view.AddTiboTableItem(&p, *Model(), *table); });
}

void CTreeCommands::CopyTiboTable()
{
    CQuorTiboTable* table = CurrentTiboTable();
    if (!table)
        return;
    auto* copy = new CQuorTiboTable;
    copy->CopyFrom(*table);
    Model()->m_tiboTables.Add(copy);
    m_view.Tree().AppendNode(*Current()->Parent(),
                             [&](CTreeNode& p) { return m_view.AddTiboTableItem(&p, *Model(), *copy); });
}

void CTreeCommands::EditTiboTable()
{
    CQuorTiboTable* table = CurrentTiboTable();
    if (!table)
        return;
    CTiboTableDlgModel dialog;
    PresetTiboDialog(dialog, table);
    if (!m_ui.tiboTableDialog || !m_ui.tiboTableDialog(dialog))
        return;
    // This dialog works on its own copies of the fields, so the table stays untouched until here
    // and a cancel needs no undoing.
    TakeTiboDialog(*table, dialog);
    CTreeNode* old = Current();
    CTreeNode* item = m_view.Tree().AppendNode(*old->Parent(), [&](CTreeNode& p)
                                               { return m_view.AddTiboTableItem(&p, *Model(), *table); });
    m_view.Tree().SetCurrent(item);
    m_view.Tree().RemoveNode(old);
}

void CTreeCommands::RemoveTiboTable()
{
    CQuorTiboTable* table = CurrentTiboTable();
    if (!table)
        return;
    DeleteFromList(Model()->m_tiboTables, table);
    CTreeNode* item = Current();
    m_view.Tree().SetCurrent(item->Parent());
    m_view.Tree().RemoveNode(item);
    InputChanged();
}

void CTreeCommands::SuppressTiboTable()
{
    CQuorTiboTable* table = CurrentTiboTable();
    if (!table)
        return;
    // Read before the flag is flipped: an enabled table (true) ends as false with the disabled
    // image, and the reverse.
    const bool wasEnabled = table->m_bEnabled;
    table->m_bEnabled = !wasEnabled;
    m_view.Tree().SetImage(*Current(), wasEnabled ? IMG_TIBO_TABLE_DISABLED : IMG_TIBO_TABLE);
    InputChanged();
}

// --- Property formulas.

void CTreeCommands::AddPropertyFormula()
{
    CTreeNode* item = Current();
    // A new formula is accepted only on the formulas root item and not in a global model.
    if (!item || item->Image() != IMG_FORMULAS || Model()->IsGlobal())
        return;
    auto formula = std::make_unique<CPropertyCalculation>();
    CPropertyFormulaDlgModel dialog(*formula, Model()->m_settings.m_UseExtendedTagsOn.GetValue() != 0);
    dialog.OnInitDialog();
    if (!m_ui.propertyFormulaDialog || !m_ui.propertyFormulaDialog(dialog))
        return;
    InputChanged();
    // The flag is worked out from the accepted text, before the formula joins the list and is
    // saved with the others.
    DetectDecreasingPropertyFormula(*formula);
    CPropertyCalculation* added = formula.release();
    Model()->m_formulas.Add(added);
    m_view.Tree().AppendNode(*item, [&](CTreeNode& p) { return CQuorTreeViewBase::AddFormulaItem(&p, *added); });
    CQuorTreeViewBase::SaveFormulasToModelDatabase(*Model());
}

void CTreeCommands::EditPropertyFormula()
{
    CPropertyCalculation* formula = CurrentFormula();
    if (!formula)
        return;
    CPropertyFormulaDlgModel dialog(*formula, Model()->m_settings.m_UseExtendedTagsOn.GetValue() != 0);
    dialog.OnInitDialog();
    if (!m_ui.propertyFormulaDialog || !m_ui.propertyFormulaDialog(dialog))
    {
        // The dialog was given the model's own formula, not a copy, so a refusal must be reported
        // to it before leaving. A missing dialog hook takes the same way.
        dialog.OnCancel();
        return;
    }
    InputChanged();
    // The decreasing flag follows the edited formula, as after a load.
    DetectDecreasingPropertyFormula(*formula);
    // The label shows the whole display text, while the id carries just the property name.
    RenameItem(m_view.Tree(), *Current(), formula->GetDisplayText(), formula->m_strPropertyName);
    CQuorTreeViewBase::SaveFormulasToModelDatabase(*Model());
}

void CTreeCommands::RemovePropertyFormula()
{
    CPropertyCalculation* formula = CurrentFormula();
    if (!formula)
        return;
    DeleteFromList(Model()->m_formulas, formula);
    CTreeNode* item = Current();
    m_view.Tree().SetCurrent(item->Parent());
    m_view.Tree().RemoveNode(item);
    InputChanged();
    // Saved last, when the formula has already left the list.
    CQuorTreeViewBase::SaveFormulasToModelDatabase(*Model());
}

void CTreeCommands::SuppressPropertyFormula()
{
    CPropertyCalculation* formula = CurrentFormula();
    if (!formula)
        return;
    formula->m_bSuppressed = !formula->m_bSuppressed;
    m_view.Tree().SetImage(*Current(), formula->m_bSuppressed ? IMG_FORMULA_SUPPRESSED : IMG_FORMULA);
    InputChanged();
    CQuorTreeViewBase::SaveFormulasToModelDatabase(*Model());
}

// --- User equations.

void CTreeCommands::AddUserEquation()
{
    CTreeNode* item = Current();
    // Suppressed groups take new members too. The image also admits an item that stands for no
    // group object, in which case the equation gets no parent.
    if (!item || (item->Image() != IMG_EQUATION_GROUP && item->Image() != IMG_EQUATION_GROUP_SUPPRESSED))
        return;
    // Taken now, while the group's item is current; at the end the selection moves to the new
    // child.
    CUserEquationGroup* group = CurrentGroup();
    auto equation = std::make_unique<CUserDefinedEquation>();
    CUserEquationsDlgModel dialog(*equation, *Model(), false);
    dialog.OnInitDialog();
    if (!m_ui.equationDialog || !m_ui.equationDialog(dialog))
    {
        dialog.OnCancel();
        return;
    }
    InputChanged();
    CUserDefinedEquation* added = equation.release();
    // The model's list holds equations and groups of all levels side by side, kept in name order.
    // Membership of a group is added on top of that by the links below, not instead of it.
    Model()->m_userEquations.InsertSorted(added);
    if (group)
    {
        // The link has three parts that must agree: the group's child list, the child's parent
        // pointer and the parent's name stored in the child.
        group->AddChild(added);
        added->SetParent(group);
        added->SetParentName(group->GetName());
    }
    CTreeNode* child =
        m_view.Tree().AppendNode(*item, [&](CTreeNode& p) { return CQuorTreeViewBase::AddEquationItem(&p, *added); });
    m_view.Tree().SetCurrent(child);
}

void CTreeCommands::CreateEquationGroup()
{
    CTreeNode* item = Current();
    if (!item || (item->Image() != IMG_EQUATION_GROUP && item->Image() != IMG_EQUATION_GROUP_SUPPRESSED))
        return;
    CUserEquationGroup* parent = CurrentGroup();
    auto group = std::make_unique<CUserEquationGroup>();
    CUserEquationGroupDlgModel dialog(*group, *Model(), false);
    dialog.OnInitDialog();
    if (!m_ui.equationGroupDialog || !m_ui.equationGroupDialog(dialog))
        return;
    InputChanged();
    CUserEquationGroup* added = group.release();
    // As with equations, a nested group is entered in the model's list as well as in its parent,
    // since CurrentEquationNode searches only that list.
    Model()->m_userEquations.InsertSorted(added);
    if (parent)
    {
        parent->AddChild(added);
        added->SetParent(parent);
        added->SetParentName(parent->GetName());
    }
    CTreeNode* child =
        m_view.Tree().AppendNode(*item, [&](CTreeNode& p) { return CQuorTreeViewBase::AddEquationItem(&p, *added); });
    m_view.Tree().SetCurrent(child);
}

void CTreeCommands::EditEquationGroup()
{
    CUserEquationGroup* group = CurrentGroup();
    if (!group)
        return;
    CUserEquationGroupDlgModel dialog(*group, *Model(), true);
    dialog.OnInitDialog();
    if (!m_ui.equationGroupDialog || !m_ui.equationGroupDialog(dialog))
        return;
    InputChanged();
    RenameItem(m_view.Tree(), *Current(), group->GetDisplayText(), group->GetName());
    // InsertSorted relies on the list being in name order, so a new name calls for a new sort;
    // other edits leave the order as it is.
    if (dialog.NameChanged())
        Model()->m_userEquations.SortByName();
}

void CTreeCommands::EditUserEquation()
{
    auto* equation = dynamic_cast<CUserDefinedEquation*>(CurrentEquationNode());
    if (!equation)
        return;
    // Remembers which variables the equation used before the dialog. The array holds bare pointers
    // and owns nothing, so leaving the method deletes no variable.
    CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*> before;
    for (int i = 0; i < equation->m_variables.GetSize(); ++i)
        before.Add(equation->m_variables[i]);
    CUserEquationsDlgModel dialog(*equation, *Model(), true);
    dialog.OnInitDialog();
    if (!m_ui.equationDialog || !m_ui.equationDialog(dialog))
    {
        dialog.OnCancel();
        return;
    }
    CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*> dropped;
    // Collects the variables the edit took out, compared by pointer and not by name. With a, b, c
    // before and a, c, d after, only b is dropped; the new d is not looked at.
    for (int i = 0; i < before.GetSize(); ++i)
    {
        bool kept = false;
        for (int k = 0; k < equation->m_variables.GetSize() && !kept; ++k)
            kept = equation->m_variables[k] == before[i];
        if (!kept)
            dropped.Add(before[i]);
    }
    // Only candidates are passed on: a variable dropped here may still serve another equation.
    Model()->DeleteUnusedVariables(dropped);
    InputChanged();
    RenameItem(m_view.Tree(), *Current(), equation->GetDisplayText(), equation->GetName());
    if (dialog.NameChanged())
        Model()->m_userEquations.SortByName();
}

void CTreeCommands::SuppressEquationNode()
{
    IUserEquationGroup* node = CurrentEquationNode();
    // Below a suppressed parent the command does nothing; the parent has to be switched on first.
    if (!node || (node->GetParent() && node->GetParent()->IsSuppressed(true)))
        return;
    // Validity matters only when switching on. An invalid node that is active can still be
    // suppressed, but then stays so until it is valid, and the warning names it.
    if (node->IsSuppressed(false) && !node->IsValid())
    {
        // Text 1863 belongs to the nonlinear texts, which have to be in the string table before
        // the warning looks it up.
        InstallNonlinearDialogStrings();
        ShowWarningFormat1(1863, node->GetName());
        return;
    }
    const bool suppressed = !node->IsSuppressed(false);
    node->SetSuppressed(suppressed, false);
    CTreeNode* item = Current();
    if (node->IsGroup())
    {
        m_view.Tree().SetImage(*item, suppressed ? IMG_EQUATION_GROUP_SUPPRESSED : IMG_EQUATION_GROUP);
        // The group's own image is set above; the images of the items beneath it are brought into
        // line here.
        CQuorTreeViewBase::SetEquationGroupImages(m_view.Tree(), *item, *Model());
    }
    else
        m_view.Tree().SetImage(*item, suppressed ? IMG_EQUATION_SUPPRESSED : IMG_EQUATION);
    InputChanged();
}

void CTreeCommands::RemoveEquationGroup()
{
    CUserEquationGroup* group = CurrentGroup();
    if (!group)
        return;
    CQuorModelFile& model = *Model();
    const int index = model.m_userEquations.IndexOf(group);
    // RemoveAt takes the pointer out without deleting the object, which the steps below still
    // need.
    if (index >= 0)
        model.m_userEquations.RemoveAt(index);
    if (auto* parent = dynamic_cast<CUserEquationGroup*>(group->GetParent()))
        parent->RemoveChild(group);
    // The group must still be alive here, as its members are found through it. Deleting it is
    // therefore left to the unique_ptr, which acts when the method returns, after the tree item is
    // gone.
    model.DeleteGroupMembers(group, true);
    // Taken out of the model's list, which owned it, the group ends here.
    const std::unique_ptr<CUserEquationGroup> removed(group);
    CTreeNode* item = Current();
    m_view.Tree().SetCurrent(item->Parent());
    m_view.Tree().RemoveNode(item);
    InputChanged();
}

void CTreeCommands::RemoveUserEquation()
{
    auto* equation = dynamic_cast<CUserDefinedEquation*>(CurrentEquationNode());
    if (!equation)
        return;
    CQuorModelFile& model = *Model();
    const int index = model.m_userEquations.IndexOf(equation);
    if (index >= 0)
        model.m_userEquations.RemoveAt(index);
    if (auto* parent = dynamic_cast<CUserEquationGroup*>(equation->GetParent()))
        parent->RemoveChild(equation);
    // Needs the equation's own variable list, so it runs before the equation is deleted on return.
    model.DeleteVariablesOnlyUsedBy(equation);
    // Taken out of the model's list, which owned it, the equation ends here.
    const std::unique_ptr<CUserDefinedEquation> removed(equation);
    CTreeNode* item = Current();
    m_view.Tree().SetCurrent(item->Parent());
    m_view.Tree().RemoveNode(item);
    InputChanged();
}

// --- The exchange with a workbook.

void CTreeCommands::ReportExchange(UINT message, const CStringArray& messages, bool informationOnSuccess)
{
    InstallNonlinearDialogStrings();
    // A plain box is enough when the exchange succeeded or when there is nothing to read in the
    // log. The flag picks the kind: information on success, a warning for a failure without
    // messages.
    if (messages.GetSize() == 0 || informationOnSuccess)
    {
        if (informationOnSuccess)
            ShowInformationId(message);
        else
            ShowWarningId(message);
        return;
    }
    CQuorModelFile& model = *Model();
    const CString log = JoinPath(model.GetModelDirectory(), kEquationExchangeLog);
    const bool checked = model.m_settings.m_ViewNLEquationsErrorLog.GetValue() == 1;
    // Without the hook the warning alone is shown and the stored choice is kept, so the setting
    // below does not change and the log is not opened. With it, the user's answer becomes the
    // preset for the next time.
    const bool view = m_ui.confirmThenOpenLog ? m_ui.confirmThenOpenLog(LoadResourceString(message), log, checked)
                                              : (ShowWarningId(message), checked);
    model.m_settings.m_ViewNLEquationsErrorLog.SetValue(view ? 1 : 0);
    if (view && m_ui.confirmThenOpenLog)
        OpenFileByType(log);
}

void CTreeCommands::ExportEquationsToExcel()
{
    CQuorModelFile& model = *Model();
    CString path;
    if (!ChooseExportWorkbook(m_ui, model, false, path))
        return;
    CStringArray messages;
    const bool exported = ExportUserEquations(model, path, messages);
    // The log is written on success and failure alike, and before the report, which may offer to
    // open it.
    WriteEquationExchangeLog(model.GetModelDirectory(), messages);
    ReportExchange(exported ? 2682 : 2681, messages, exported);
}

void CTreeCommands::ImportEquationsFromExcel()
{
    CQuorModelFile& model = *Model();
    CString path;
    std::vector<CString> sheets;
    bool sheetsRead = false;
    if (!ChooseImportWorkbook(m_ui, model, path, sheets, sheetsRead))
        return;
    CString sheet;
    // A cancel here, or a missing hook, ends the command before the model or the log is touched.
    if (!m_ui.selectWorksheet || !m_ui.selectWorksheet(sheets, sheet))
        return;
    CStringArray messages;
    const bool imported = ImportUserEquations(model, path, sheet, messages);
    WriteEquationExchangeLog(model.GetModelDirectory(), messages);
    if (imported)
        SaveTreeModel();
    // An import can succeed and still leave messages: that case gives 2687 as a warning with the
    // offer of the log. Only one without messages gives 2683 as information.
    if (imported)
        ReportExchange(messages.GetSize() > 0 ? 2687 : 2683, messages, messages.GetSize() == 0);
    else
        ReportExchange(2685, messages, false);
    // The tree is filled again after a failed import too.
    m_view.FillTree();
}
