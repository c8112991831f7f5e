/*
 * Shows the model tree in a QTreeView and turns mouse, keyboard and menu input into commands. The
 * tree object, not the view, holds the current node that the commands read, so the event handlers
 * first bring it in line with the view. Input is mapped to a command number, which RunCommand
 * offers to the command layer before handling the few that need the view itself. The command layer
 * reaches dialogs through the callbacks that BuildUi fills in. While the session suppresses the
 * user interface, key, context menu and double-click events are dropped.
 */
#include "ui/tree/gui/ModelTreeView.h"

#include "ui/commands/FileCommands.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/AppSession.h"
#include "run/FileOpening.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "gui/framework/PromptDialogs.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "analysis/gui/RecursionValidationDlg.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"
#include "ui/tree/ExternalModelDialogModels.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeDispatch.h"
#include "ui/tree/TreeMenus.h"
#include "ui/tree/gui/NonlinearDialogs.h"
#include "ui/tree/gui/TreeDialogs.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace
{
// Picks standard icons of the application's style: a warning sign for missing files, a cancel sign
// for disabled sources, a folder for the group nodes listed below and a plain file for all other
// numbers.
QIcon ImageIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image)
    {
    case IMG_FILE_NO_ICON:
    case IMG_MISSING_FILE:
    case IMG_FLOWSHEET_MISSING: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case IMG_DISABLED_SOURCE: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case IMG_MODEL_SETTINGS:
    case IMG_TABLES:
    case IMG_SOLUTION_FILES:
    case IMG_OUTPUT_GROUP:
    case IMG_REPORTS:
    case IMG_FLOWSHEETS:
    case IMG_MPS_FILES:
    case IMG_FORMULAS:
    case IMG_EQUATION_GROUP:
    case IMG_EXTERNAL_MODELS: return style->standardIcon(QStyle::SP_DirIcon);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

bool IsSubmodelLabel(const CQuorModelFile* model, const CString& label)
{
    if (model == nullptr)
        return false;
    // Tries the first four characters and then the whole label. "ABCD -- Text" is looked up as
    // "ABCD" first; a label of up to four characters is simply looked up twice at most.
    const CString head = label.Left(4);
    return model->IsSubmodelTable(head) != FALSE || model->IsSubmodelTable(label) != FALSE;
}

// Walks the menu resource recursively and adds its entries to the Qt menu. The text, enabled state
// and check mark of each command come from the prepared menu, so the resource itself stays
// unchanged.
void AddMenuItems(QMenu& menu, const std::vector<MenuItemResource>& items, const PreparedTreeMenu& prepared)
{
    for (const MenuItemResource& item : items)
    {
        if (item.separator)
            menu.addSeparator();
        else if (item.popup)
        {
            // The parent menu owns the submenu, so it goes away together with the menu that
            // ShowContextMenu has on the stack.
            QMenu* sub = menu.addMenu(ToQString(item.text));
            AddMenuItems(*sub, item.items, prepared);
        }
        else
        {
            const TreeMenuItemState state = prepared.State(item.id);
            // A prepared text replaces the one of the resource; an empty one means that the
            // resource text stays.
            const CString text = state.text.IsEmpty() ? item.text : state.text;
            QString label = ToQString(text);
            // The text may hold a backslash and a "t" as two characters. Qt needs a real tab to
            // set the part after it apart as the shortcut column.
            label.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
            QAction* action = menu.addAction(label);
            action->setObjectName(QStringLiteral("cmd%1").arg(item.id));
            // ShowContextMenu reads this number back from the chosen action and runs it as the
            // command.
            action->setData(item.id);
            action->setEnabled(state.enabled);
            // An entry is checkable only while it is checked, so the others get no empty check
            // box. The order matters: setChecked has no effect on an action that is not checkable
            // yet.
            action->setCheckable(state.checked);
            action->setChecked(state.checked);
            if (item.id == prepared.defaultItem)
                menu.setDefaultAction(action);
        }
    }
}
} // namespace

CModelTreeView::CModelTreeView(CQuorTreeViewBase& tree, IAppSession& session, QWidget* parent)
    : QTreeView(parent), m_tree(tree), m_session(session), m_model(tree.Tree()), m_commands(tree, m_ui, session)
{
    setHeaderHidden(true);
    // Neither a click nor a key opens the editor by itself; EditCurrentLabel does so once the
    // command layer has agreed.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    m_model.SetIconProvider(ImageIcon);
    // Receives the text typed into the label editor. The command layer decides what becomes of it,
    // and the hook returns false in each case.
    m_model.SetEditHook(
        [this](CTreeNode&, const CString& text)
        {
            m_commands.EndLabelEdit(text);
            return false;
        });
    setModel(&m_model);
    // Expansion runs both ways: this connection carries a change from the nodes to the view, the
    // next two carry the user's clicks back to the nodes. It does not go round in circles, since
    // QTreeView sends no signal for a state that an item already has.
    connect(&m_model, &CTreeItemModel::expansionChanged, this,
            [this](const QModelIndex& index, bool expanded) { setExpanded(index, expanded); });
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index)
            {
                if (CTreeNode* node = m_model.NodeAt(index))
                    node->SetExpanded(true);
            });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index)
            {
                if (CTreeNode* node = m_model.NodeAt(index))
                    node->SetExpanded(false);
            });
    // A reset makes the view forget its current index, so it is set again from the node that the
    // tree remembers. The connection has to come after setModel: Qt calls slots in the order they
    // were connected, and the view's own reset must run first.
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this]()
            {
                if (CTreeNode* current = m_tree.Tree().Current())
                    setCurrentIndex(m_model.IndexOf(current));
            });
    BuildUi();
}

// Gives the command layer its dialogs as callbacks, so that it needs no widgets of its own. Many
// of them capture this view as the dialog's parent and must not be called after it is gone.
void CModelTreeView::BuildUi()
{
    // Any answer other than Yes counts as No.
    m_ui.askYesNo = [](const CString& question) { return AskYesNo(question) == IDYES; };
    m_ui.beep = []() { QApplication::beep(); };
    m_ui.changeNameDialog = [this](bool rename, const std::vector<CString>& names, CString& oldName, CString& newName)
    { return RunChangeNameDialog(this, rename, names, oldName, newName); };
    m_ui.chooseWorkbooks = [this](UINT dialog, const std::vector<CString>& workbooks, std::vector<CString>& chosen)
    { return RunChooseWorkbooksDialog(this, dialog, workbooks, chosen); };
    // Add and Add Tables in a Workbook: the shared Open dialog on its
    // Spreadsheets filter, in the model's folder.
    const auto chooseFiles = [](const CString& folder)
    {
        FileDialogRequest request;
        request.filter = OpenFileFilter();
        request.filterIndex = 4;
        request.folder = folder;
        return ChooseFilesInDialog(request);
    };
    // chooseFiles is captured by value because it is a local of BuildUi and gone by the time the
    // callback runs. An empty result means that nothing was chosen.
    m_ui.chooseSourceFiles = [chooseFiles](const CString& folder, std::vector<CString>& paths)
    {
        paths = chooseFiles(folder);
        return !paths.empty();
    };
    m_ui.chooseWorkbookFile = [chooseFiles](const CString& folder, CString& path)
    {
        const std::vector<CString> paths = chooseFiles(folder);
        if (paths.empty())
            return false;
        // The dialog may return several files; only the first is used. Without a choice, path
        // keeps its old value.
        path = paths.front();
        return true;
    };
    m_ui.selectSheets = [this](const CString& table, const std::vector<CString>& sheets, std::vector<CString>& chosen)
    { return RunSelectSheetsDialog(this, table, sheets, chosen); };
    m_ui.addWorkbookDialog = [this](CAddWorkbookModel& model) { return RunAddWorkbookDialog(this, model); };
    // Runs the work from the event loop, after the current handler has returned. The context is
    // the application and not this view, so the work still runs if the view is destroyed first;
    // whatever it captures has to live long enough.
    m_ui.later = [](std::function<void()> work) { QTimer::singleShot(0, qApp, std::move(work)); };
    m_ui.reportNameDialog = [this](const CString& title, CString& name, BOOL& open)
    {
        CRecursionValidationDlg dialog(this);
        dialog.setWindowTitle(ToQString(title));
        dialog.m_strFileName = name;
        dialog.m_bOpen = open;
        // name and open are changed only on OK, so the caller keeps its values after Cancel.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.m_strFileName;
        open = dialog.m_bOpen;
        // The tool runs with the wait cursor until it returns to the tree.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The zero timer fires once control is back in the event loop, that is after the caller's
        // work. Qt stacks override cursors, so each one set here needs exactly this one restore.
        QTimer::singleShot(0, qApp, []() { QApplication::restoreOverrideCursor(); });
        return true;
    };
    m_ui.serverDialog = [this](CSIServerDlgModel& model) { return RunSIServerDialog(this, model); };
    m_ui.tiboTableDialog = [this](CTiboTableDlgModel& model) { return RunTiboTableDialog(this, model); };
    m_ui.propertyFormulaDialog = [this](CPropertyFormulaDlgModel& model)
    { return RunPropertyFormulaDialog(this, model); };
    m_ui.equationGroupDialog = [this](CUserEquationGroupDlgModel& model)
    { return RunEquationGroupDialog(this, model); };
    m_ui.equationDialog = [this](CUserEquationsDlgModel& model) { return RunUserEquationDialog(this, model); };
    m_ui.addExternalModelDialog = [this](CAddExternalModelDlgModel& model)
    {
        // Without a model file the dialog gets an empty start folder.
        const CQuorModelFile* file = m_tree.GetModelFile();
        return RunAddExternalModelDialog(this, model, file != nullptr ? file->GetModelDirectory() : CString());
    };
    m_ui.variablesAtBoundsDialog = [this](CDisplayInfeasibleVariablesDlgModel& model)
    { RunVariablesAtBoundsDialog(this, model); };
    m_ui.selectWorksheet = [this](const std::vector<CString>& sheets, CString& sheet)
    { return RunSelectWorksheetDialog(this, sheets, sheet); };
    m_ui.importExternalModelDialog = [this](const CString& workbook, const std::vector<CString>& sheets, CString& sheet)
    { return RunImportExternalModelDialog(this, workbook, sheets, sheet); };
    m_ui.modifyVariableDialog = [this](CEMModifyVariablesDlgModel& model)
    { return RunModifyVariablesDialog(this, model); };
    m_ui.modifyParameterDialog = [this](CEMModifyParametersDlgModel& model)
    { return RunModifyParametersDialog(this, model); };
    m_ui.warningWithCheck = [this](const CString& message, const CString& checkText, bool checked)
    {
        CWarningWithCheckDlg dialog(this);
        dialog.SetTexts(message, checkText, checked);
        // The result of DoModal is not used: the answer is the state of the check box, however the
        // dialog was closed.
        dialog.DoModal();
        return dialog.m_bChecked;
    };
    m_ui.chooseImportWorkbook = [](const CString& folder, const CString&, CString& path)
    {
        FileDialogRequest request;
        // Pairs of shown text and patterns separated by "|" and closed by "||", as in MFC file
        // dialogs. With a single pair no filter index has to be set.
        request.filter =
            "Spreadsheets (*.xls;*.xlw;*.xlsx;*.xlsm;*.xlsb;*.xlt;*.xltx;)|*.xls;*.xlw;*.xlsx;*.xlsm;*.xlsb;"
            "*.xlt;*.xltx;||";
        request.folder = folder;
        const std::vector<CString> paths = ChooseFilesInDialog(request);
        if (paths.empty())
            return false;
        path = paths.front();
        return true;
    };
    m_ui.chooseExportWorkbook = [this](const CString& folder, const CString& extension, CString& path)
    { return ChooseSaveWorkbook(this, folder, extension, path); };
    m_ui.confirmThenOpenLog = [this](const CString& message, const CString&, bool checked)
    {
        CWarningWithCheckDlg dialog(this);
        // The check text is string resource 2686 here, while warningWithCheck above gets it from
        // its caller.
        dialog.SetTexts(message, LoadResourceString(2686), checked);
        dialog.DoModal();
        return dialog.m_bChecked;
    };
    m_ui.askName = [this](const CString& prompt, CString& name)
    {
        CEnterDialog dialog(this);
        dialog.m_strCaption = prompt;
        dialog.m_strText = name;
        // 1 is IDOK; on any other result name is left alone.
        if (dialog.DoModal() != 1)
            return false;
        name = dialog.m_strText;
        return true;
    };
}

// Common entry for commands from menus, keys and double clicks. The command layer comes first; the
// switch sees only what Execute did not take, and a number unknown to both does nothing.
void CModelTreeView::RunCommand(UINT id)
{
    if (m_commands.Execute(id))
        return;
    CTreeNode* item = m_tree.Tree().Current();
    switch (id)
    {
    case ID_TREE_OPEN_MATRIX:
        // The label is taken as a file name relative to the model's folder, so both an item and a
        // model file are needed.
        if (item != nullptr && m_tree.GetModelFile() != nullptr)
            OpenFileByType(MakeAbsolutePath(m_tree.GetModelFile()->GetModelDirectory(), item->Label()));
        break;
    case ID_TREE_EDIT_LABEL: EditCurrentLabel(); break;
    case ID_CONTEXT_HELP:
        if (item != nullptr)
        {
            // Collects what decides the help topic: the item itself, up to two levels of parents
            // and the table it belongs to. Facts that cannot be found keep their defaults.
            TreeHelpFacts facts;
            facts.kind = item->Image();
            facts.code = item->Code();
            facts.label = item->Label();
            if (const CTreeNode* parent = item->Parent())
            {
                facts.parentLabel = parent->Label();
                if (parent->Parent() != nullptr)
                {
                    facts.hasGrandparent = true;
                    facts.grandparentLabel = parent->Parent()->Label();
                }
            }
            // An item without an object id of its own, such as a child of a table node, uses that
            // of its parent. Inside this block id is the tree object and hides the command number
            // of the same name.
            const TreeObjectId* id = item->ObjectId();
            if (id == nullptr && item->Parent() != nullptr)
                id = item->Parent()->ObjectId();
            if (id != nullptr && m_tree.GetModelFile() != nullptr)
                if (const CQuorModelFileTable* table = m_tree.GetModelFile()->FindTableLinear(id->name))
                {
                    facts.tableKind = table->m_nKind;
                    facts.tableName = table->m_strName;
                }
            const CString topic = TreeHelpTopic(facts);
            // An empty topic means that there is no help for the item, and nothing opens.
            if (!topic.IsEmpty())
                ShowHtmlHelpTopic(topic);
        }
        break;
    default: break;
    }
}

// Works in two stages: facts about the item choose which menu to show, then the state of the
// session and the model decides how its entries look. The menu is modal, and the chosen entry goes
// through RunCommand like a key does.
void CModelTreeView::ShowContextMenu(const QPoint& globalPos)
{
    if (m_session.UserInterfaceSuppressed())
        return;
    CTreeNode* item = m_tree.Tree().Current();
    // With no current item the facts keep their defaults, and ChooseItemMenu still decides whether
    // a menu is shown.
    TreeItemFacts facts;
    if (item != nullptr)
    {
        facts.image = item->Image();
        facts.label = item->Label();
        if (const CTreeNode* parent = item->Parent())
        {
            facts.parentLabel = parent->Label();
            facts.parentImage = parent->Image();
            if (parent->Parent() != nullptr)
                facts.grandparentLabel = parent->Parent()->Label();
        }
        facts.labelNamesSubmodel = IsSubmodelLabel(m_tree.GetModelFile(), item->Label());
        // The session's model can be another one than the model file of this tree, or null; the
        // menu state below compares the two.
        const CQuorModelFile* open = m_session.Model();
        facts.accessOutput = open && open->m_settings.IsAccessOutput();
    }
    const TreeMenuChoice choice = ChooseItemMenu(facts);
    // Menu number 0 stands for no menu. A resource that is not found or has no popup ends the same
    // way, silently.
    const MenuResource* resource = choice.menu != 0 ? FindMenuResource(choice.menu) : nullptr;
    if (resource == nullptr || resource->popups.empty())
        return;
    TreeMenuState state;
    CQuorModelFile* open = m_session.Model();
    state.idle = m_session.Idle();
    if (CQuorModelFile* model = m_tree.GetModelFile())
    {
        state.modelGlobal = model->IsGlobal();
        state.isCurrentModel = open && open == model;
        state.modelType = model->m_settings.m_ModelType.GetValue();
        state.spreadsheetKind = model->m_settings.m_ModelExt.GetValue();
        // View IO Map follows the current model's input/output map setting.
        const CQuorModelFile* current = open ? open : model;
        state.inputOutputMapOn = current->m_settings.m_VENK_EM_InputOutputMapOn.GetValue() != 0;
        // The same fallback as for the help topic: an item without an object id takes the table of
        // its parent.
        const TreeObjectId* id = item != nullptr ? item->ObjectId() : nullptr;
        if (id == nullptr && item != nullptr && item->Parent() != nullptr)
            id = item->Parent()->ObjectId();
        if (id != nullptr)
            if (const CQuorModelFileTable* table = model->FindTableLinear(id->name))
            {
                state.tableKind = table->m_nKind;
                state.tableHasEnabledSource = table->HasEnabledSource() != FALSE;
            }
    }
    state.modelOpen = open != nullptr;
    if (item != nullptr && item->Parent() != nullptr)
        state.parentLabel = item->Parent()->Label();
    const PreparedTreeMenu prepared = PrepareItemMenu(choice, state);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu%1").arg(choice.menu));
    // Only the first popup of the resource is used, since a context menu shows one list and has no
    // menu bar.
    AddMenuItems(menu, resource->popups.front().items, prepared);
    // Blocks until the user picks an entry or closes the menu, which gives nullptr. The action
    // belongs to the menu, so its number must be read before the menu goes out of scope.
    QAction* chosen = menu.exec(globalPos);
    if (chosen != nullptr)
        RunCommand(chosen->data().toUInt());
}

void CModelTreeView::EditCurrentLabel()
{
    // The command layer can refuse, for example for a node that has no editable name. The explicit
    // edit call works despite NoEditTriggers, and the finished text arrives in the edit hook set
    // by the constructor.
    if (m_commands.BeginLabelEdit())
        edit(m_model.IndexOf(m_tree.Tree().Current()));
}

void CModelTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Carries each move of the view's current index over to the tree, where RunCommand and the
    // menus look it up.
    m_tree.Tree().SetCurrent(m_model.NodeAt(current));
    // The table grid follows the tree: "BUY -- Purchases" shows BUY.
    if (const CTreeNode* item = m_tree.Tree().Current())
        MatrixGeneratorOperations().ShowTableInGrid(item->Label());
}

// Handles fixed shortcuts first, then lets KeyAction decide on Enter, Insert and Delete by the
// kind of the item. All other keys keep the normal behaviour of the tree view, such as moving with
// the arrows.
void CModelTreeView::keyPressEvent(QKeyEvent* event)
{
    if (m_session.UserInterfaceSuppressed())
        return;
    const CTreeNode* item = m_tree.Tree().Current();
    // -1 tells KeyAction that there is no item or no parent.
    const int kind = item != nullptr ? item->Image() : -1;
    const int parentKind = item != nullptr && item->Parent() != nullptr ? item->Parent()->Image() : -1;
    const CString label = item != nullptr ? item->Label() : CString();
    if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))
    {
        // There is no mouse position here, so the menu opens 5 pixels inside the top left corner
        // of the current row. visualRect is in viewport coordinates, hence the mapping through
        // viewport().
        if (item != nullptr)
            ShowContextMenu(viewport()->mapToGlobal(visualRect(currentIndex()).topLeft() + QPoint(5, 5)));
        return;
    }
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+S does not save. Shift+F10 above tests
    // only the Shift bit and accepts further modifiers.
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier)
    {
        RunCommand(ID_FILE_SAVE);
        return;
    }
    if (event->key() == Qt::Key_F2)
    {
        RunCommand(ID_TREE_EDIT_LABEL);
        return;
    }
    TreeKey key;
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = TreeKey::Enter; break;
    case Qt::Key_Insert: key = TreeKey::Insert; break;
    case Qt::Key_Delete: key = TreeKey::Delete; break;
    // Returns here, so key always has a value after the switch.
    default: QTreeView::keyPressEvent(event); return;
    }
    // KeyAction also learns whether a label editor is open, as these keys can mean something else
    // while the user is typing.
    const TreeAction action =
        KeyAction(key, kind, label, parentKind, (event->modifiers() & Qt::ShiftModifier) != 0, state() == EditingState);
    if (action.command != 0)
        RunCommand(action.command);
    // The base class gets the key only if it caused no command and was not marked as handled. A
    // handled key without a command is swallowed.
    if (!action.handled && action.command == 0)
        QTreeView::keyPressEvent(event);
}

void CModelTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_session.UserInterfaceSuppressed())
        return;
    // The event's global position is mapped to the viewport, the coordinates that indexAt expects.
    // A click beside the items gives an invalid index, which clears the selection of a current
    // item.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    setCurrentIndex(index);
    // Set explicitly because currentChanged is not called when the clicked item was already the
    // current one.
    m_tree.Tree().SetCurrent(m_model.NodeAt(index));
    ShowContextMenu(event->globalPos());
}

void CModelTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_session.UserInterfaceSuppressed())
        return;
    // The base class runs first and expands or collapses the item; the index is looked up after
    // that.
    QTreeView::mouseDoubleClickEvent(event);
    // Mouse events of a scroll area arrive in viewport coordinates, so unlike in contextMenuEvent
    // no mapping is needed.
    const QModelIndex index = indexAt(event->position().toPoint());
    m_tree.Tree().SetCurrent(m_model.NodeAt(index));
    const CTreeNode* item = m_tree.Tree().Current();
    if (item == nullptr)
        return;
    const TreeAction action =
        DoubleClickAction(item->Image(), item->Parent() != nullptr ? item->Parent()->Label() : CString());
    // Opening by file type goes before a command. The label then counts as a file name relative to
    // the current model's folder; an action with neither leaves just the expanding or collapsing.
    if (action.openByType)
        OpenFileByType(MakeAbsolutePath(m_tree.Context().currentModelDirectory, item->Label()));
    else if (action.command != 0)
        RunCommand(action.command);
}
