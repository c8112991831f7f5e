/*
 * Builds and runs the flowsheet's modal dialogs, its view menus and its print preview. Most
 * dialogs fill their widgets from plain rows or text lines, let the user edit those widgets, and
 * hand the result to an Apply function once OK is accepted, so Cancel leaves the objects alone.
 * Page setup instead works on the document while open and refits it on Cancel. Lists are sorted
 * for display, so a chosen row is mapped back to its object by tag, not by position. The small
 * builders at the top give the dialogs their common buttons, lists and object names.
 */
#include "ui/flowsheet/gui/FlowsheetDialogs.h"

#include "gui/framework/ProgramPrinter.h"
#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/CommandTarget.h"
#include "resources/MenuResources.h"
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/FlowsheetSetupSheet.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/NodeBitmapButton.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>

namespace
{

// Turns a control number into a Qt object name, 16051 into "id16051", by which a widget can be
// found again. Numbers are unique within one dialog at most: 16035 is New in the grouping dialog
// and a wildcard button in the visibility dialog.
QString Id(UINT id)
{
    return QStringLiteral("id%1").arg(id);
}

void Beep()
{
    GetMessagePresenter().Beep(0);
}

// Auto-default is switched off because a push button in a QDialog has it on by default, and Enter
// in an edit field could then press this button instead of OK.
QPushButton* Button(UINT id, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(Id(id));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Edit(UINT id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(Id(id));
    return edit;
}

// Wires OK and Cancel straight to accept and reject. A dialog that must check its input first
// replaces the OK connection through AcceptWhen. Without OK, the caller adds its own button and
// closes the dialog itself.
QDialogButtonBox* OkCancel(QDialog& dialog, bool withOk = true)
{
    auto* buttons = new QDialogButtonBox(
        withOk ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Cancel, &dialog);
    if (withOk)
        buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Id(2));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// Checks before OK closes: the dialog stays open when the check says no.
void AcceptWhen(QDialogButtonBox* buttons, QDialog& dialog, std::function<bool()> check)
{
    // The direct connection made by OkCancel has to go first; left in place, it would close the
    // dialog whatever the check answers.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&dialog, check = std::move(check)]()
                     {
                         if (check())
                             dialog.accept();
                     });
}

// The caller owns the dialog through the returned pointer, and the dialog owns its child widgets.
// They therefore outlive exec(), and callers can still read lists and edit fields after the dialog
// has closed.
std::unique_ptr<QDialog> NewDialog(const char* objectName, const CString& title, QWidget* parent)
{
    auto dialog = std::make_unique<QDialog>(parent ? parent : QApplication::activeWindow());
    dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(ToQString(title));
    return dialog;
}

// A list of tag and description rows.
QTreeWidget* RowList(UINT id, QWidget* parent, bool multiple)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(Id(id));
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return list;
}

// Replaces all rows. The row's own index is not stored in the widget, which is why callers go back
// to the objects by tag.
void FillRows(QTreeWidget* list, const std::vector<FlowsheetListRow>& rows)
{
    list->clear();
    for (const FlowsheetListRow& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem({ToQString(row.tag), ToQString(row.description)}));
    list->resizeColumnToContents(0);
}

// The index given to a row is its present position in the widget, so a search result over these
// rows can be used directly with topLevelItem().
std::vector<FlowsheetListRow> RowsOf(QTreeWidget* list)
{
    std::vector<FlowsheetListRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.push_back({i, FromQString(list->topLevelItem(i)->text(0)), FromQString(list->topLevelItem(i)->text(1))});
    return rows;
}

// What differs between the go-to dialogs: name, title, control numbers and the text of the
// choosing button. The list itself has the same number in all of them.
struct ChooseDialog
{
    const char* objectName;
    CString title;
    UINT wildcardId, patternId, chooseId;
    const char* chooseText;
};

// The three go-to lists: choose one row; its tag maps back to the list.
int RunChooseDialog(const ChooseDialog& d, const FlowsheetObjectList& objects,
                    const std::vector<FlowsheetListRow>& rows, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = NewDialog(d.objectName, d.title, parent);
    dialog->setSizeGripEnabled(true);
    QTreeWidget* list = RowList(16051, dialog.get(), false);
    FillRows(list, rows);
    QPushButton* wildcard = Button(d.wildcardId, "&Wildcard Tag ( * or ? )", dialog.get());
    QLineEdit* pattern = Edit(d.patternId, dialog.get());
    QPushButton* choose = Button(d.chooseId, d.chooseText, dialog.get());
    // Nothing is selected at first, so the button stays off until the selection handler below sees
    // a row.
    choose->setEnabled(false);
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addWidget(wildcard);
    row->addWidget(pattern);
    layout->addLayout(row);
    QDialogButtonBox* buttons = OkCancel(*dialog, false);
    // The action role keeps a click from closing the dialog; chooseRow closes it after the tag has
    // been found.
    buttons->addButton(choose, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    int result = -1;
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, dialog.get(),
                     [&]() { choose->setEnabled(!list->selectedItems().isEmpty()); });
    // Shared by the button and a double click. The row's tag is looked up in the full object list,
    // so the result indexes objects and not the shown rows. A tag that is not found gives a
    // warning and leaves the dialog open for another choice.
    const auto chooseRow = [&]()
    {
        const CString tag =
            list->selectedItems().isEmpty() ? CString() : FromQString(list->selectedItems().front()->text(0));
        result = FindObjectByTrimmedTag(objects, tag);
        if (result < 0)
        {
            ShowWarning("Not Found");
            return;
        }
        dialog->accept();
    };
    QObject::connect(choose, &QPushButton::clicked, dialog.get(), chooseRow);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, dialog.get(), chooseRow);
    // Jumps to a row that fits the pattern. Making it the current item also selects it, which
    // fires itemSelectionChanged and so enables the choosing button. No match beeps and leaves the
    // selection as it was.
    QObject::connect(wildcard, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         const int found = FindWildcardRow(RowsOf(list), FromQString(pattern->text()));
                         if (found < 0)
                         {
                             Beep();
                             return;
                         }
                         list->setCurrentItem(list->topLevelItem(found));
                         list->scrollToItem(list->topLevelItem(found));
                     });
    if (dialog->exec() != QDialog::Accepted)
        return -1;
    return result;
}

std::vector<CString> Lines(const QListWidget* list)
{
    std::vector<CString> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(FromQString(list->item(i)->text()));
    return lines;
}

// Sorting means a line's position says nothing about the order of the source; callers identify a
// line by its code through FlowsheetLineCode.
void FillLines(QListWidget* list, const std::vector<CString>& lines)
{
    list->clear();
    for (const CString& line : lines)
        list->addItem(ToQString(line));
    list->sortItems();
}

// The lines hold several columns in one string, so a fixed-pitch font is needed to line them up.
// The style hint picks another typewriter face where no family of the name exists.
QListWidget* LineList(UINT id, QWidget* parent, bool multiple)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(Id(id));
    list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    list->setFont(font);
    return list;
}

// Moves the selected lines of one list to the other.
void MoveLines(QListWidget* from, QListWidget* to)
{
    // The selection is copied into a list before the first move, because taking an item out
    // changes the selection. takeItem gives up ownership and addItem takes it over, so no item is
    // lost or deleted on the way.
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
    {
        Beep();
        return;
    }
    for (QListWidgetItem* item : selected)
        to->addItem(from->takeItem(from->row(item)));
    to->sortItems();
}

// Adds the matching lines to the selection without clearing what is already selected, so several
// patterns can be used one after another. An empty pattern, or one that fits nothing, beeps.
void SelectMatching(QListWidget* list, const CString& pattern)
{
    if (pattern.IsEmpty())
    {
        Beep();
        return;
    }
    bool any = false;
    for (int i = 0; i < list->count(); ++i)
        if (MatchTagWildcard(FlowsheetLineCode(FromQString(list->item(i)->text())), pattern))
        {
            list->item(i)->setSelected(true);
            any = true;
        }
    if (!any)
        Beep();
}

} // namespace

// Asks twice: first for a stream, then for one of the nodes on it. Cancelling either dialog gives
// -1; otherwise the result is an index into the document's m_arrNodes.
int RunGotoNodeViaStreams(const CQuorflowDoc& doc, QWidget* parent)
{
    const int path = RunGotoNodeViaStreamsDialog(ObjectsOf(doc.m_arrPaths), parent);
    if (path < 0)
        return -1;
    // A shorter list of just the nodes on the chosen path. Positions in it differ from those in
    // m_arrNodes.
    FlowsheetObjectList nodes;
    for (const int index : NodesOnPath(doc.m_arrNodes, path))
        nodes.push_back(doc.m_arrNodes[index]);
    const int chosen = RunGotoNodeDialog(nodes, parent);
    if (chosen < 0)
        return -1;
    // Turns the position in the short list back into one in the document. If the list holds
    // document nodes 4 and 9 and the second is chosen, chosen is 1 and the lookup by its tag leads
    // to 9.
    return FindObjectByTrimmedTag(ObjectsOf(doc.m_arrNodes), TrimmedRight(nodes[chosen]->GetTag()));
}

// Makes one menu for each popup of the resource; a missing resource gives an empty bar. The menus
// keep a reference to target, so target must outlive the bar, while run is copied into each
// action.
QMenuBar* CreateFlowsheetMenuBar(QWidget* parent, QObject* owner, const ICommandTarget& target,
                                 std::function<void(UINT)> run)
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("menu15197"));
    if (const MenuResource* menu = FindMenuResource(15197))
        for (const MenuItemResource& popup : menu->popups)
            FillViewMenu(bar->addMenu(ToQString(popup.text)), popup.items, owner, target, run);
    return bar;
}

void RunFlowsheetPrintPreview(const std::function<void(QPrinter&)>& print, QWidget* parent)
{
    QPrinter printer(QPrinter::ScreenResolution);
    // With no default printer installed, the pages are laid out for PDF output, so that the
    // preview does not depend on a real device.
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(ProgramPrinter().pageLayout());
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("CPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview asks for the pages whenever it has to draw them anew, for instance after a
    // change of page layout, so print may run several times and must draw the whole job on each
    // call. Holding it by reference is enough because exec() blocks until the window closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&print](QPrinter* pages) { print(*pages); });
    preview.exec();
}

// Fills a menu and, by recursion, its submenus. Every menu gets its own aboutToShow handler, so
// the states of a submenu are worked out when that submenu opens. Both owner and target must live
// as long as the menu can be shown.
void FillViewMenu(QMenu* menu, const std::vector<MenuItemResource>& items, QObject* owner, const ICommandTarget& target,
                  std::function<void(UINT)> run)
{
    for (const MenuItemResource& item : items)
    {
        if (item.separator)
        {
            menu->addSeparator();
            continue;
        }
        if (item.popup)
        {
            FillViewMenu(menu->addMenu(ToQString(item.text)), item.items, owner, target, run);
            continue;
        }
        QString text = ToQString(item.Label());
        // Text after a tab is drawn in the menu's shortcut column. It is display only here: no
        // shortcut is set on the action.
        if (!item.KeyText().IsEmpty())
            text += QLatin1Char('\t') + ToQString(item.KeyText());
        QAction* action = menu->addAction(text);
        // The command number is kept in the object name, "cmd" and the digits, and the aboutToShow
        // handler reads it back from the fourth character on.
        action->setObjectName(QStringLiteral("cmd%1").arg(item.id));
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, owner, [run, id]() { run(id); });
    }
    // Each command's rule decides its state when the menu shows.
    QObject::connect(menu, &QMenu::aboutToShow, owner,
                     [menu, &target]()
                     {
                         for (QAction* action : menu->actions())
                         {
                             // Separators and submenu entries carry no such name, so the
                             // conversion fails and they are passed over.
                             bool ok = false;
                             const UINT id = action->objectName().mid(3).toUInt(&ok);
                             if (!ok)
                                 continue;
                             CCmdUI ui(id);
                             if (const CommandEntry* entry = target.FindCommandEntry(id))
                             {
                                 // An entry without an update rule counts as enabled. A command
                                 // with no entry at all keeps the state a new CCmdUI starts with.
                                 if (entry->update)
                                     entry->update(ui);
                                 else
                                     ui.Enable(TRUE);
                             }
                             action->setEnabled(ui.m_bEnabled);
                             // An action becomes checkable the first time its rule sets a check
                             // and stays so afterwards. When the check later goes back to 0,
                             // setChecked can then remove the mark. Checkable has to be set first
                             // for the mark to take hold.
                             action->setCheckable(ui.m_nCheck != 0 || action->isCheckable());
                             action->setChecked(ui.m_nCheck != 0);
                         }
                     });
}

// Runs a command by number. The update rule is asked again here, so a command that is disabled at
// this moment does nothing even if no menu was opened to refresh its state. A command without an
// entry or a handler is ignored.
void RunViewCommand(const ICommandTarget& target, UINT id)
{
    const CommandEntry* entry = target.FindCommandEntry(id);
    if (!entry || !entry->handler)
        return;
    if (entry->update)
    {
        CCmdUI ui(id);
        entry->update(ui);
        if (!ui.m_bEnabled)
            return;
    }
    entry->handler(id);
}

int RunGotoNodeDialog(const FlowsheetObjectList& nodes, QWidget* parent)
{
    return RunChooseDialog({"CGotoNodeDlg", "Goto Visible Node", 16032, 16205, 16052, "&Goto Node"}, nodes,
                           ListShownObjects(nodes), parent);
}

int RunGotoNodeViaStreamsDialog(const FlowsheetObjectList& paths, QWidget* parent)
{
    return RunChooseDialog(
        {"CGotoNodeViaStreamsDlg", "Goto Visible Node Via Streams", 16032, 16034, 16196, "&Show Nodes"}, paths,
        ListShownObjects(paths), parent);
}

// Shows the adjacent nodes but searches the tag in the whole node list, so the result is an index
// into nodes, not into adjacent.
int RunGotoAdjacentNodeDialog(const FlowsheetObjectList& nodes, const std::vector<int>& adjacent, int currentNode,
                              QWidget* parent)
{
    // A current node out of range, such as -1 for none, leaves the tag in the title empty instead
    // of reading past the list.
    const CString tag =
        currentNode >= 0 && currentNode < static_cast<int>(nodes.size()) ? nodes[currentNode]->GetTag() : CString();
    return RunChooseDialog({"CGotoAdjacentNodeDlg", "Adjacent Nodes to " + tag, 16272, 16205, 16052, "&Goto Node"},
                           nodes, ListAdjacentNodes(nodes, adjacent), parent);
}

// Returns the code of the chosen line, or an empty string on Cancel, so callers need no separate
// success flag.
CString RunSelectViewNodeDialog(const std::vector<CString>& lines, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = NewDialog("CSelectViewNodeDlg", "Select Node for which to View Table", parent);
    QListWidget* list = LineList(16070, dialog.get(), false);
    FillLines(list, lines);
    QDialogButtonBox* buttons = OkCancel(*dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    QObject::connect(list, &QListWidget::itemSelectionChanged, dialog.get(),
                     [&]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, dialog.get(), &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(list);
    layout->addWidget(buttons);
    // The selection is tested again although OK is disabled without one, because front() below
    // must not be called on an empty list.
    if (dialog->exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return CString();
    return FlowsheetLineCode(FromQString(list->selectedItems().front()->text()));
}

// Shows the groups and their members and reports what the caller is to do next. New and Modify
// close the dialog and hand the work over; Delete takes lines off the list, and the objects change
// when OK is pressed. groupIndex is written for Modify alone.
int RunGroupingDialog(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all, bool nodes, int& groupIndex,
                      QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = nodes ? NewDialog("CNodeGroupingDlg", "Node Grouping", parent)
                                            : NewDialog("CStreamGroupingDlg", "Stream Grouping", parent);
    QListWidget* groups = LineList(16038, dialog.get(), false);
    QListWidget* members = LineList(16039, dialog.get(), false);
    FillLines(groups, GroupLines(displayed));
    // Members are looked up by the code in the current group line, since the list is sorted. With
    // no current group the member list is left empty.
    const auto refresh = [&]()
    {
        members->clear();
        if (groups->currentItem())
            FillLines(members,
                      GroupMemberLines(displayed, all, FlowsheetLineCode(FromQString(groups->currentItem()->text()))));
    };
    // Connected before the first row is made current, so that the same handler also fills the
    // member list at the start.
    QObject::connect(groups, &QListWidget::currentRowChanged, dialog.get(), refresh);
    if (groups->count() > 0)
        groups->setCurrentRow(0);
    // New and Modify end the dialog at once, leaving deletions unapplied.
    constexpr int kHandOver = QDialog::Accepted + 1;
    // done() needs a code of its own: Rejected is 0 and Accepted 1, so kHandOver is 2 and tells
    // New and Modify apart from OK, which applies the deletions.
    int action = GROUPING_NONE;
    QPushButton* add = Button(16035, "&New...", dialog.get());
    QPushButton* modify = Button(16036, "&Modify...", dialog.get());
    QPushButton* remove = Button(16037, "&Delete", dialog.get());
    QObject::connect(add, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         action = GROUPING_NEW;
                         dialog->done(kHandOver);
                     });
    const auto modifyGroup = [&]()
    {
        if (!groups->currentItem())
        {
            Beep();
            return;
        }
        // The position in displayed has to be found by code; the row number in the sorted list
        // would point to another group.
        groupIndex = GroupIndexByCode(displayed, FlowsheetLineCode(FromQString(groups->currentItem()->text())));
        action = GROUPING_MODIFY;
        dialog->done(kHandOver);
    };
    QObject::connect(modify, &QPushButton::clicked, dialog.get(), modifyGroup);
    QObject::connect(groups, &QListWidget::itemDoubleClicked, dialog.get(), modifyGroup);
    QObject::connect(remove, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         const int row = groups->currentRow();
                         if (row < 0)
                         {
                             Beep();
                             return;
                         }
                         // takeItem hands the line to the caller, and the smart pointer deletes it
                         // at the end of the handler. The group itself is not touched yet.
                         const std::unique_ptr<QListWidgetItem> removed(groups->takeItem(row));
                         // Moves to the line above: deleting row 3 makes row 2 current, deleting
                         // row 0 stays at 0, and an emptied list has no current row, -1.
                         groups->setCurrentRow(groups->count() == 0 ? -1 : std::max(0, row - 1));
                         // Called directly so that the members match the current group whether or
                         // not the row change sent a signal.
                         refresh();
                     });
    auto* layout = new QGridLayout(dialog.get());
    layout->addWidget(new QLabel(nodes ? QStringLiteral("Node Groups") : QStringLiteral("Stream Groups")), 0, 0);
    layout->addWidget(new QLabel(nodes ? QStringLiteral("Nodes in Group") : QStringLiteral("Streams in Group")), 0, 1);
    layout->addWidget(groups, 1, 0);
    layout->addWidget(members, 1, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(add);
    column->addWidget(modify);
    column->addWidget(remove);
    column->addStretch();
    layout->addLayout(column, 1, 2);
    layout->addWidget(OkCancel(*dialog), 2, 0, 1, 3);
    const int result = dialog->exec();
    if (result == QDialog::Rejected)
        return GROUPING_NONE;
    if (result == kHandOver)
        return action;
    // The lines still in the list are the groups to keep; a displayed group whose line is gone is
    // to be deleted. The result tells the caller whether anything changed.
    return ApplyGroupDeletions(displayed, all, Lines(groups)) ? GROUPING_DELETED : GROUPING_NONE;
}

namespace
{

// The node editor's group type buttons: a change with members moved asks first.
void AddGroupTypeButtons(QDialog& dialog, QGridLayout* layout, bool enabled, int& groupType, QListWidget* members,
                         const std::function<void()>& fill)
{
    // The handlers hold groupType by reference, so the caller's variable must live until the
    // dialog has closed. The variable is the real state; the buttons follow it.
    auto* box = new QGroupBox(QStringLiteral("Group Type"), &dialog);
    auto* row = new QHBoxLayout(box);
    // The value -1 stands for a normal group, which is neither blender nor tank.
    // RunModifyGroupDialog maps other type codes to -1, so one of the three buttons is checked at
    // the start.
    const std::tuple<UINT, int, const char*> types[] = {
        {16040, -1, "&Normal"}, {16041, FS_BLENDER, "&Blending"}, {16042, FS_TANK, "T&anks"}};
    for (const auto& [id, type, text] : types)
    {
        auto* radio = new QRadioButton(QString::fromLatin1(text), box);
        radio->setObjectName(Id(id));
        radio->setChecked(type == groupType);
        radio->setEnabled(enabled);
        row->addWidget(radio);
        QObject::connect(
            radio, &QRadioButton::clicked, &dialog,
            [&groupType, members, fill, box, t = type]()
            {
                // Clicking the type already chosen must not ask or refill, as that would throw
                // away the member list for nothing.
                if (t == groupType)
                    return;
                // With members present the user has to agree, because fill() builds both lists
                // anew for the new type and drops the lines moved so far. An empty member list
                // loses nothing and is not asked about.
                if (members->count() == 0 || AskOkCancel("Current selections will be lost if you continue.") == IDOK)
                {
                    groupType = t;
                    fill();
                    return;
                }
                // On refusal the click has already moved the mark, so the button of the unchanged
                // type is checked again: for a tank group that is 16042. The handler listens to
                // clicked, which setChecked does not send, so the question does not come up twice.
                const UINT previous = groupType == FS_BLENDER ? 16041 : groupType == FS_TANK ? 16042 : 16040;
                box->findChild<QRadioButton*>(Id(previous))->setChecked(true);
            });
    }
    layout->addWidget(box, 8, 0, 1, 3);
}

} // namespace

// Edits the group at groupIndex, or makes a new one when the index is out of range. The two lists
// hold the pending membership as text lines; the objects are changed by ApplyGroupEdit after the
// checks pass. The result is true when OK went through.
bool RunModifyGroupDialog(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all, int groupIndex,
                          bool nodes, QWidget* parent)
{
    const bool existing = groupIndex >= 0 && groupIndex < static_cast<int>(displayed.size());
    std::unique_ptr<QDialog> dialog = nodes ? NewDialog("CModifyNodeGroupsDlg", "Create New Node Group", parent)
                                            : NewDialog("CModifyStreamGroupsDlg", "Create New Stream Group", parent);
    // An existing group keeps its id, and a new one gets an id made from the displayed objects.
    // FillGroupEditor uses this id to part members from available objects.
    const int groupId = existing ? displayed[groupIndex]->m_nGroupId : NewGroupId(displayed);
    int groupType = existing && nodes ? displayed[groupIndex]->GetMemberTypeCode() : -1;
    // Any other type code is treated as a normal group, as are all stream groups.
    if (groupType != FS_BLENDER && groupType != FS_TANK)
        groupType = -1;
    QListWidget* available = LineList(16043, dialog.get(), true);
    QListWidget* members = LineList(16044, dialog.get(), true);
    QLineEdit* code = Edit(16047, dialog.get());
    QLineEdit* description = Edit(16048, dialog.get());
    QLineEdit* availablePattern = Edit(16049, dialog.get());
    QLineEdit* memberPattern = Edit(16050, dialog.get());
    if (existing)
    {
        dialog->setWindowTitle(ToQString(CString(nodes ? "Modify Node Group " : "Modify Stream Group ") +
                                         displayed[groupIndex]->GetTag()));
        code->setText(ToQString(TrimmedRight(displayed[groupIndex]->GetTag())));
        description->setText(ToQString(TrimmedRight(displayed[groupIndex]->GetDescription())));
    }
    // Rebuilds both lists from the objects, which discards moves made in the dialog. It runs once
    // here and again when the group type changes, reading groupType afresh each time.
    const std::function<void()> fill = [&]()
    {
        const GroupEditorLists lists = FillGroupEditor(all, groupId, groupType, nodes);
        FillLines(available, lists.available);
        FillLines(members, lists.members);
    };
    fill();
    auto* layout = new QGridLayout(dialog.get());
    layout->addWidget(available, 0, 0, 4, 1);
    layout->addWidget(members, 0, 2, 4, 1);
    QPushButton* toGroup = Button(16031, "&>>", dialog.get());
    QPushButton* fromGroup = Button(16033, "&<<", dialog.get());
    layout->addWidget(toGroup, 1, 1);
    layout->addWidget(fromGroup, 2, 1);
    QObject::connect(toGroup, &QPushButton::clicked, dialog.get(), [&]() { MoveLines(available, members); });
    QObject::connect(fromGroup, &QPushButton::clicked, dialog.get(), [&]() { MoveLines(members, available); });
    QPushButton* wildAvailable = Button(16046, "&Wildcard Tag ( * or ? )", dialog.get());
    QPushButton* wildMembers = Button(16045, "Wildcard &Tag ( * or ? )", dialog.get());
    QObject::connect(wildAvailable, &QPushButton::clicked, dialog.get(),
                     [&]() { SelectMatching(available, FromQString(availablePattern->text())); });
    QObject::connect(wildMembers, &QPushButton::clicked, dialog.get(),
                     [&]() { SelectMatching(members, FromQString(memberPattern->text())); });
    layout->addWidget(wildAvailable, 4, 0);
    layout->addWidget(availablePattern, 5, 0);
    layout->addWidget(wildMembers, 4, 2);
    layout->addWidget(memberPattern, 5, 2);
    layout->addWidget(new QLabel(QStringLiteral("Code")), 6, 0);
    layout->addWidget(code, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Description")), 7, 0);
    layout->addWidget(description, 7, 2);
    // The type can be picked for a new group only; for an existing one the buttons show it but are
    // disabled.
    if (nodes)
        AddGroupTypeButtons(*dialog, layout, !existing, groupType, members, fill);
    QDialogButtonBox* buttons = OkCancel(*dialog);
    AcceptWhen(buttons, *dialog,
               [&]()
               {
                   // The check returns the text to show, or an empty string when the edit is
                   // acceptable. With a text the dialog stays open and keeps what was typed.
                   const CString message = CheckGroupEdit(members->count(), FromQString(code->text()),
                                                          FromQString(description->text()), nodes);
                   if (!message.IsEmpty())
                   {
                       ShowWarning(message);
                       return false;
                   }
                   // A negative id names no group, so nothing is applied and the dialog does not
                   // close.
                   if (groupId < 0)
                       return false;
                   // The member lines are passed as they stand in the right-hand list, including
                   // those that were there from the start, so they describe the whole membership
                   // and not just the changes.
                   ApplyGroupEdit(all, groupId, existing, FromQString(code->text()), FromQString(description->text()),
                                  Lines(members));
                   return true;
               });
    layout->addWidget(buttons, 9, 0, 1, 3);
    return dialog->exec() == QDialog::Accepted;
}

// Shifts rows between a visible and a hidden list. The objects' visibility is written in one go
// after OK, so Cancel needs no undo.
bool RunVisibilityDialog(const FlowsheetObjectList& objects, bool nodes, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = nodes ? NewDialog("CNodeVisibilityDlg", "Node Visibility", parent)
                                            : NewDialog("CStreamVisibilityDlg", "Stream Visibility", parent);
    QTreeWidget* visible = RowList(16029, dialog.get(), true);
    QTreeWidget* hidden = RowList(16030, dialog.get(), true);
    const VisibilityRows rows = ListVisibility(objects);
    FillRows(visible, rows.visible);
    FillRows(hidden, rows.hidden);
    // selectedItems() returns a separate list, so taking rows out during the loop does not disturb
    // it. Ownership of a row passes from one widget to the other. Sorting by the tag column puts
    // arrivals in their place.
    const auto move = [](QTreeWidget* from, QTreeWidget* to)
    {
        for (QTreeWidgetItem* item : from->selectedItems())
            to->addTopLevelItem(from->takeTopLevelItem(from->indexOfTopLevelItem(item)));
        to->sortItems(0, Qt::AscendingOrder);
    };
    // Adds all matching rows to the selection, ready for the move buttons, and beeps when none
    // matches. Rows selected before remain selected.
    const auto wildcard = [](QTreeWidget* list, QLineEdit* edit)
    {
        bool any = false;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (MatchTagWildcard(FromQString(list->topLevelItem(i)->text(0)), FromQString(edit->text())))
            {
                list->topLevelItem(i)->setSelected(true);
                any = true;
            }
        if (!any)
            Beep();
    };
    QPushButton* hide = Button(16031, "&>>", dialog.get());
    QPushButton* show = Button(16033, "&<<", dialog.get());
    QPushButton* wildVisible = Button(16032, "&Wildcard Tag ( * or ? )", dialog.get());
    QPushButton* wildHidden = Button(16035, "Wildcard &Tag ( * or ? )", dialog.get());
    QLineEdit* visiblePattern = Edit(16034, dialog.get());
    QLineEdit* hiddenPattern = Edit(16036, dialog.get());
    QObject::connect(hide, &QPushButton::clicked, dialog.get(), [&]() { move(visible, hidden); });
    QObject::connect(show, &QPushButton::clicked, dialog.get(), [&]() { move(hidden, visible); });
    QObject::connect(wildVisible, &QPushButton::clicked, dialog.get(), [&]() { wildcard(visible, visiblePattern); });
    QObject::connect(wildHidden, &QPushButton::clicked, dialog.get(), [&]() { wildcard(hidden, hiddenPattern); });
    auto* layout = new QGridLayout(dialog.get());
    layout->addWidget(new QLabel(nodes ? QStringLiteral("Visible Nodes") : QStringLiteral("Visible Streams")), 0, 0);
    layout->addWidget(new QLabel(nodes ? QStringLiteral("Hidden Nodes") : QStringLiteral("Hidden Streams")), 0, 2);
    layout->addWidget(visible, 1, 0, 2, 1);
    layout->addWidget(hidden, 1, 2, 2, 1);
    layout->addWidget(hide, 1, 1);
    layout->addWidget(show, 2, 1);
    layout->addWidget(wildVisible, 3, 0);
    layout->addWidget(visiblePattern, 4, 0);
    layout->addWidget(wildHidden, 3, 2);
    layout->addWidget(hiddenPattern, 4, 2);
    layout->addWidget(OkCancel(*dialog), 5, 0, 1, 3);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Read back from the widgets, because after the moves they alone hold the wanted state.
    // Together the two tag lists cover all the rows the dialog showed.
    std::vector<CString> shownTags, hiddenTags;
    for (const FlowsheetListRow& row : RowsOf(visible))
        shownTags.push_back(row.tag);
    for (const FlowsheetListRow& row : RowsOf(hidden))
        hiddenTags.push_back(row.tag);
    ApplyVisibility(objects, shownTags, hiddenTags);
    return true;
}

namespace
{

// Paints a button in a palette colour and leaves the index on it as a property, so the choice can
// be read from the widget and not just seen.
void PaintSwatch(QPushButton* button, int index)
{
    const DlColour c = GetColorValue(index);
    button->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    button->setProperty("colorIndex", index);
}

} // namespace

// Shows the properties of a stream at a node and lets the user pick a colour for it. The pick goes
// into newColor with each click, even if the dialog is then cancelled, so the caller should use it
// only when the result is true. The path itself is not recoloured here.
bool RunStreamInfoDialog(CQuorflowDoc& document, int nodeIndex, int pathIndex, int rateSide, int& newColor,
                         QWidget* parent)
{
    // Both indexes and the options are needed to build the text. If one is missing no dialog
    // appears and newColor is left untouched.
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(document.m_arrNodes.size()) || pathIndex < 0 ||
        pathIndex >= static_cast<int>(document.m_arrPaths.size()) || !document.Options())
        return false;
    const CNodeObject& node = *document.m_arrNodes[nodeIndex];
    const CPathObject& path = *document.m_arrPaths[pathIndex];
    const StreamInfoText info = BuildStreamInfo(path, node, rateSide, *document.Options(), GetNumberDecimalSeparator());
    std::unique_ptr<QDialog> dialog = NewDialog("CStreamInfoDlg", info.title, parent);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* rate = new QLabel(ToQString(info.rateLine), dialog.get());
    rate->setObjectName(Id(16058));
    layout->addWidget(rate);
    auto* box = new QGroupBox(ToQString(info.groupBox), dialog.get());
    box->setObjectName(Id(16069));
    auto* boxLayout = new QVBoxLayout(box);
    QListWidget* properties = LineList(16018, box, false);
    for (const CString& line : info.properties)
        properties->addItem(ToQString(line));
    boxLayout->addWidget(properties);
    auto* footnote = new QLabel(ToQString(info.footnote), box);
    footnote->setObjectName(Id(16056));
    footnote->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(footnote);
    layout->addWidget(box);

    // Starts from the present colour, so OK without a click hands back the same index.
    newColor = path.GetColorIndex();
    QPushButton* chosen = Button(16067, "New", dialog.get());
    QPushButton* current = Button(16068, "Current", dialog.get());
    PaintSwatch(chosen, newColor);
    PaintSwatch(current, newColor);
    auto* colours = new QHBoxLayout;
    // The control numbers are not consecutive, 16055 being followed by 16059, so they are listed
    // and not computed. Button labels count from 1 and colour indexes from 0: the button marked 5
    // selects index 4.
    static const UINT ids[] = {16055, 16059, 16060, 16061, 16062, 16063, 16064, 16065, 16066};
    for (int i = 0; i < 9; ++i)
    {
        auto* button = new QPushButton(QString::number(i + 1), dialog.get());
        button->setObjectName(Id(ids[i]));
        button->setAutoDefault(false);
        PaintSwatch(button, i);
        // The loop's i is captured by value, since the handler runs after the loop has ended.
        // newColor is a reference to the caller's variable, and the New swatch is repainted to
        // show the pick.
        QObject::connect(button, &QPushButton::clicked, dialog.get(),
                         [&newColor, i, chosen]()
                         {
                             newColor = i;
                             PaintSwatch(chosen, i);
                         });
        colours->addWidget(button);
    }
    layout->addLayout(colours);
    auto* swatches = new QHBoxLayout;
    swatches->addWidget(new QLabel(QStringLiteral("Change To:")));
    swatches->addWidget(chosen);
    swatches->addWidget(new QLabel(QStringLiteral("Current:")));
    swatches->addWidget(current);
    layout->addLayout(swatches);
    QPushButton* print = Button(16237, "&Print...", dialog.get());
    // Prints without a printer dialog: a QPrinter made with no arguments takes the system's
    // default printer. The dialog stays open afterwards.
    QObject::connect(print, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         // Our own text printing takes the place of the outside viewer.
                         QPrinter printer;
                         QTextDocument text;
                         text.setPlainText(ToQString(StreamInfoPrintText(node, path, info)));
                         text.print(&printer);
                     });
    QDialogButtonBox* buttons = OkCancel(*dialog);
    buttons->addButton(print, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    return dialog->exec() == QDialog::Accepted;
}

// A read-only list with an OK button alone, so there is nothing to return. A node index out of
// range opens no window.
void RunOperatingConditionsDialog(const CQuorflowDoc& document, int nodeIndex, QWidget* parent)
{
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(document.m_arrNodes.size()))
        return;
    std::unique_ptr<QDialog> dialog =
        NewDialog("COperatingConditionsDlg", OperatingConditionsTitle(*document.m_arrNodes[nodeIndex]), parent);
    QListWidget* list = LineList(16053, dialog.get(), false);
    for (const CString& line : OperatingConditionLines(document, nodeIndex))
        list->addItem(ToQString(line));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog.get());
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->exec();
}

// Lets the user type a zoom or drag a slider. The text field is the one source of the result: the
// slider writes into it, while typing does not move the slider. zoom is changed only when the
// result is true.
bool RunZoomDialog(CString& zoom, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = NewDialog("CZoomDlg", "Adjust Zoom", parent);
    QLineEdit* edit = Edit(16001, dialog.get());
    edit->setText(ToQString(zoom));
    // Text that does not start with a number gives 0. The value also goes to CheckZoomText, which
    // compares the new text against it.
    const int initial = std::atoi(zoom);
    auto* slider = new QSlider(Qt::Horizontal, dialog.get());
    slider->setObjectName(Id(16203));
    // setValue keeps to this range, so a zoom of 250 puts the slider at 201 while the field still
    // shows 250.
    slider->setRange(1, 201);
    slider->setTickInterval(20);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(initial);
    // sliderMoved comes from dragging and not from setValue, so placing the slider at the start
    // does not overwrite the text.
    QObject::connect(slider, &QSlider::sliderMoved, edit, [edit](int value) { edit->setText(QString::number(value)); });
    QDialogButtonBox* buttons = OkCancel(*dialog);
    // Set in the Ok case alone. It replaces the result of exec(), so closing through either Cancel
    // path leaves zoom as it was.
    bool changed = false;
    AcceptWhen(buttons, *dialog,
               [&]()
               {
                   // Three outcomes: Beep keeps the dialog open for a correction, Cancel closes it
                   // as if Cancel had been pressed, and Ok accepts. The Cancel case still returns
                   // false, or AcceptWhen would go on to call accept() after the reject.
                   switch (CheckZoomText(FromQString(edit->text()), initial))
                   {
                   case ZoomAnswer::Beep: Beep(); return false;
                   case ZoomAnswer::Cancel: dialog->reject(); return false;
                   case ZoomAnswer::Ok: changed = true; return true;
                   }
                   return false;
               });
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLabel(QStringLiteral("Adjust Zoom Factor")));
    layout->addWidget(edit);
    layout->addWidget(slider);
    layout->addWidget(buttons);
    dialog->exec();
    if (changed)
        zoom = FromQString(edit->text());
    return changed;
}

namespace
{

// The two widgets whose state is read on OK. The user-specified button is not needed, being
// checked exactly when the automatic one is not.
struct ThicknessGroup
{
    QRadioButton* automatic;
    QLineEdit* edit;
};

// Builds one group of the thickness dialog: two radio buttons that exclude each other because they
// share the box, and the value field. The widgets belong to the dialog, so the returned pointers
// are good while it lives.
ThicknessGroup AddThicknessGroup(QDialog& dialog, QGridLayout* layout, int row, const char* title, const char* autoText,
                                 const char* userText, UINT autoId, UINT userId, UINT editId, BOOL automatic, int value,
                                 bool enabled)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), &dialog);
    auto* boxLayout = new QHBoxLayout(box);
    auto* autoButton = new QRadioButton(QString::fromLatin1(autoText), box);
    auto* userButton = new QRadioButton(QString::fromLatin1(userText), box);
    autoButton->setObjectName(Id(autoId));
    userButton->setObjectName(Id(userId));
    (automatic ? autoButton : userButton)->setChecked(true);
    QLineEdit* edit = Edit(editId, box);
    edit->setText(QString::number(value));
    // Disabling the box disables the buttons and the field in it, but their values can still be
    // read and are passed on at OK.
    box->setEnabled(enabled);
    boxLayout->addWidget(autoButton);
    boxLayout->addWidget(userButton);
    boxLayout->addWidget(edit);
    layout->addWidget(box, row, 0);
    return {autoButton, edit};
}

} // namespace

// Edits the stream and node line thickness in options directly. With dashed zero-rate lines on,
// the stream group is shown but cannot be changed.
bool RunLineThicknessDialog(CFlowsheetOptions& options, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = NewDialog("CLineThicknessDlg", "Line Thickness Options", parent);
    auto* layout = new QGridLayout(dialog.get());
    const ThicknessGroup stream = AddThicknessGroup(
        *dialog, layout, 0, "Stream Line Thickness", "&Automatic", "&User Specified", 16026, 16027, 16028,
        options.m_bAutoStreamLineThickness, options.m_nStreamLineThickness, !options.m_bDashedZero);
    const ThicknessGroup node =
        AddThicknessGroup(*dialog, layout, 1, "Node Line Thickness", "Au&tomatic", "User &Specified", 16029, 16030,
                          16031, options.m_bAutoNodeLineThickness, options.m_nNodeLineThickness, true);
    QDialogButtonBox* buttons = OkCancel(*dialog);
    AcceptWhen(buttons, *dialog,
               [&]()
               {
                   // ApplyLineThickness checks and stores in one call and returns a message when
                   // it refuses. The dialog then stays open; an empty message lets it close.
                   const CString message =
                       ApplyLineThickness(options, stream.automatic->isChecked(), FromQString(stream.edit->text()),
                                          node.automatic->isChecked(), FromQString(node.edit->text()));
                   if (!message.IsEmpty())
                       ShowWarning(message);
                   return message.IsEmpty();
               });
    layout->addWidget(buttons, 2, 0);
    return dialog->exec() == QDialog::Accepted;
}

// Shows the page counts and a grid of the pages, and changes the document's print zoom while it is
// open. Without printing options it returns false and shows nothing.
bool RunPageSetupDialog(CQuorflowDoc& document, QWidget* parent)
{
    CPrintingOptions* p = document.PrintingOptions();
    if (!p)
        return false;
    // Taken before the first fit, which already moves the zoom up to the largest that keeps the
    // page counts.
    const double saved = p->m_dPrintZoom;
    document.FitPrintScale();
    std::unique_ptr<QDialog> dialog = NewDialog("CPageSetupDlg", "Page Setup for Printing", parent);
    QLineEdit* counts = Edit(16073, dialog.get());
    counts->setReadOnly(true);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    std::vector<QPushButton*> cells;
    // Cells are made column by column, and update() relies on that order for its index. The grid
    // takes row before column, hence the swapped arguments in addWidget.
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
        {
            auto* cell = new QPushButton(dialog.get());
            cell->setObjectName(QStringLiteral("id16112_%1_%2").arg(c).arg(r));
            cell->setFixedSize(22, 21);
            cell->setFlat(true);
            grid->addWidget(cell, r, c);
            cells.push_back(cell);
        }
    // Brings the count text and all 100 cells in line with the counts now in the printing options.
    // It computes no counts itself, so whatever changes the zoom or the page must run first.
    const auto update = [&]()
    {
        counts->setText(ToQString(PageSetupText(p->m_nPagesAcross, p->m_nPagesDown)));
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
            {
                // Matches the order of creation: column 2, row 3 is cell 2 * 10 + 3 = 23.
                QPushButton* cell = cells[static_cast<size_t>(c * 10 + r)];
                // The picture number decides what a cell shows: none for an unused cell, an arrow
                // to the right or down for four of the numbers, and a plain page for the rest.
                // Pages beyond ten in a direction have no cell, though the count text still
                // includes them.
                const UINT picture = PageGridPicture(c, r, p->m_nPagesAcross, p->m_nPagesDown, p->m_bPortrait);
                const bool right = picture == 15172 || picture == 15169;
                const bool down = picture == 15170 || picture == 15167;
                cell->setEnabled(picture != kEmptyPageCell);
                cell->setText(picture == kEmptyPageCell ? QString()
                              : right                   ? QStringLiteral("\u2192")
                              : down                    ? QStringLiteral("\u2193")
                                                        : QStringLiteral("\u25af"));
                // Keeps the exact picture number on the widget, since several numbers share one
                // symbol.
                cell->setProperty("picture", picture);
            }
    };
    QPushButton* less = Button(16074, "<< &Less Pages", dialog.get());
    QPushButton* more = Button(16075, "&More Pages >>", dialog.get());
    QObject::connect(less, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         LessPrintPages(document);
                         update();
                     });
    QObject::connect(more, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         MorePrintPages(document);
                         update();
                     });
    QPushButton* setup = Button(57606, "&Printer Setup...", dialog.get());
    QObject::connect(setup, &QPushButton::clicked, dialog.get(),
                     [&]()
                     {
                         // The counts follow the page chosen; a page that cannot
                         // be read keeps the old counts.
                         RunProgramPrinterSetup(dialog.get());
                         if (!document.ReadPrinterPage())
                         {
                             ShowWarning("Error getting printer DC");
                             return;
                         }
                         // The page size has changed, so the counts are stale until the fit has
                         // run; update() then shows the new ones. After a failed read both steps
                         // are skipped.
                         document.FitPrintScale();
                         update();
                     });
    auto* colour = new QCheckBox(QStringLiteral("Print in &Color"), dialog.get());
    colour->setObjectName(Id(16077));
    colour->setChecked(p->m_bPrintInColor);
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(counts);
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(less);
    row->addWidget(more);
    row->addWidget(setup);
    layout->addLayout(row);
    layout->addWidget(colour);
    layout->addWidget(OkCancel(*dialog));
    update();
    if (dialog->exec() != QDialog::Accepted)
    {
        // The dialog worked on the live options, so the zoom is put back and fitted again to bring
        // counts and print gaps in line with it. The colour switch needs no undo, as it is stored
        // on OK alone.
        p->m_dPrintZoom = saved;
        document.FitPrintScale();
        return false;
    }
    p->m_bPrintInColor = colour->isChecked();
    return true;
}

namespace
{

// The picture files of the current folder with the extension, in any case.
std::vector<CString> PictureFiles(const char* extension)
{
    // The extension must be given in lower case, as four characters with the dot. An unreadable
    // folder ends in an empty list, because the error code form of the iterator then starts at its
    // end.
    std::vector<CString> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path(error), error))
    {
        // Only the copy is lowered for the comparison; the list gets the name as it is on disk. So
        // "Pump.BMP" matches ".bmp" and is listed as "Pump.BMP".
        std::string name = entry.path().filename().string(), lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // The length test requires at least one character before the extension, and it keeps the
        // subtraction from going below zero for short names.
        if (entry.is_regular_file(error) && lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0)
            files.push_back(CString(name.c_str()));
    }
    std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    return files;
}

} // namespace

// Lets the user give nodes other pictures, from the built-in names and the bitmap files in the
// current folder. Picks are collected beside the nodes and written back after OK, so several nodes
// can be changed in one visit and Cancel drops them all.
bool RunSelectCustomBitmapsDialog(const std::vector<CNodeObject*>& nodes, QWidget* parent)
{
    std::unique_ptr<QDialog> dialog = NewDialog("CSelectCustomBitmapsDlg", "Select Custom Bitmaps", parent);
    // One pending name for each node, at the same position as in nodes. An empty name means that
    // the node has no picture of its own.
    std::vector<CString> names;
    for (const CNodeObject* node : nodes)
        names.push_back(node->GetBitmapName());
    QListWidget* nodeList = LineList(16070, dialog.get(), false);
    for (const CNodeObject* node : nodes)
        nodeList->addItem(ToQString(FlowsheetListLine(*node, 9)));
    nodeList->sortItems();
    QListWidget* pictures = LineList(16043, dialog.get(), false);
    for (const CString& name : BuiltinBitmapNames())
        pictures->addItem(ToQString(name));
    for (const char* extension : {".bmp", ".dib"})
        for (const CString& file : PictureFiles(extension))
            pictures->addItem(ToQString(file));
    QLineEdit* current = Edit(16074, dialog.get());
    QLineEdit* chosen = Edit(16075, dialog.get());
    current->setReadOnly(true);
    chosen->setReadOnly(true);
    auto* currentPicture = new CNodeBitmapButton(dialog.get());
    currentPicture->setObjectName(QStringLiteral("id16044"));
    auto* chosenPicture = new CNodeBitmapButton(dialog.get());
    chosenPicture->setObjectName(QStringLiteral("id16035"));
    int nodeIndex = -1;
    // Redraws the right-hand side for the selected node: its current picture, and the pending one
    // or, where that is empty, the current one again. Does nothing while no node is selected.
    const auto show = [&]()
    {
        if (nodeIndex < 0)
            return;
        const size_t i = static_cast<size_t>(nodeIndex);
        const CString name = CurrentBitmapName(*nodes[i]);
        const CString next = names[i].IsEmpty() ? name : names[i];
        current->setText(ToQString(name));
        chosen->setText(ToQString(next));
        // The fallback depends on the node, so it is set before the picture names are handed over
        // below.
        for (CNodeBitmapButton* picture : {currentPicture, chosenPicture})
            picture->SetFallbackPicture(DefaultBitmapName(*nodes[i]));
        currentPicture->SetPictureText(name);
        chosenPicture->SetPictureText(next);
        const QList<QListWidgetItem*> match = pictures->findItems(ToQString(next), Qt::MatchExactly);
        // Without the blocker, selecting the matching line would run the handler for a user's
        // pick. That handler would store the shown name as the node's pending one, even for a node
        // that has none, and call show() again.
        const QSignalBlocker quiet(pictures);
        pictures->setCurrentItem(match.isEmpty() ? nullptr : match.front());
    };
    QObject::connect(nodeList, &QListWidget::currentRowChanged, dialog.get(),
                     [&]()
                     {
                         if (!nodeList->currentItem())
                         {
                             Beep();
                             return;
                         }
                         // The node list is sorted, so the node is found by the first 8 characters
                         // of its line, compared exactly with GetTag(). The first match wins;
                         // without a match nodeIndex stays -1, and picks are not stored.
                         const CString code = FromQString(nodeList->currentItem()->text()).Left(8);
                         nodeIndex = -1;
                         for (size_t i = 0; i < nodes.size() && nodeIndex < 0; ++i)
                             if (nodes[i]->GetTag() == code)
                                 nodeIndex = static_cast<int>(i);
                         show();
                     });
    QObject::connect(pictures, &QListWidget::currentRowChanged, dialog.get(),
                     [&]()
                     {
                         // A pick belongs to the node selected at that moment. It goes into the
                         // pending names, not into the node.
                         if (nodeIndex >= 0 && pictures->currentItem())
                             names[static_cast<size_t>(nodeIndex)] = FromQString(pictures->currentItem()->text());
                         show();
                     });
    // Done after both handlers are connected, so the first node's pictures appear at once.
    if (nodeList->count() > 0)
        nodeList->setCurrentRow(0);
    auto* layout = new QGridLayout(dialog.get());
    layout->addWidget(new QLabel(QStringLiteral("Visible Nodes")), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Available Bitmaps")), 0, 1);
    layout->addWidget(nodeList, 1, 0);
    layout->addWidget(pictures, 1, 1);
    const auto pictureBox = [&](const char* title, CNodeBitmapButton* picture, QLineEdit* name)
    {
        auto* box = new QGroupBox(QString::fromLatin1(title), dialog.get());
        auto* inside = new QHBoxLayout(box);
        inside->addWidget(picture);
        inside->addWidget(name);
        return box;
    };
    layout->addWidget(pictureBox("Current", currentPicture, current), 2, 0);
    layout->addWidget(pictureBox("Change To", chosenPicture, chosen), 2, 1);
    layout->addWidget(OkCancel(*dialog), 3, 0, 1, 2);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // All nodes are written, the untouched ones with the name they had when the dialog opened.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->SetBitmapName(names[i]);
    return true;
}

namespace
{

// In a form layout the button goes into the field column behind an empty label; any other layout
// takes it at its end. On a page with no layout the button is not placed.
void AddPageButton(CPropertyPage* page, QPushButton* button)
{
    if (auto* form = qobject_cast<QFormLayout*>(page->layout()))
        form->addRow(QString(), button);
    else if (page->layout())
        page->layout()->addWidget(button);
}

// What the pages' tables cannot hold: the custom pictures of a document's
// nodes, and the line thickness dialog.
void AddSetupButtons(CPropertySheet& sheet, CQuorflowDoc* document)
{
    // The pages belong to the sheet, so it must be built before this runs. The page also serves as
    // context of the connections, which end when it is destroyed.
    CPropertyPage* nodes = sheet.Page(SETUP_NODE_DISPLAY);
    CPropertyPage* streams = sheet.Page(SETUP_STREAM_DISPLAY);
    // Without a document there are no nodes to give pictures to, so the button is left out when
    // the sheet edits the program's options.
    if (document)
    {
        QPushButton* pictures = Button(16006, "Sel&ect Bitmaps...", nodes);
        AddPageButton(nodes, pictures);
        QObject::connect(pictures, &QPushButton::clicked, nodes,
                         [document, nodes]() { RunSelectCustomBitmapsDialog(document->m_arrNodes, nodes); });
    }
    if (document)
    {
        CPropertyPage* fonts = sheet.Page(SETUP_FONTS);
        QPushButton* defaults = Button(16199, "&Default Fonts", fonts);
        AddPageButton(fonts, defaults);
        QObject::connect(defaults, &QPushButton::clicked, fonts,
                         [fonts]()
                         {
                             // Changes a copy of the page's values and sets them back together.
                             // The numbers in ids must stay in the order of
                             // kFlowsheetDefaultFonts, as both are read with the same index.
                             ControlValues controls = fonts->Controls();
                             const UINT ids[FLOWSHEET_FONT_COUNT] = {16200, 16005, 16201, 16202};
                             for (int i = 0; i < FLOWSHEET_FONT_COUNT; ++i)
                                 controls[ids[i]] = kFlowsheetDefaultFonts[i];
                             controls[16273] = "1";
                             fonts->SetControls(controls);
                         });
    }
    QPushButton* thickness = Button(16025, "&Line Thickness...", streams);
    AddPageButton(streams, thickness);
    QObject::connect(thickness, &QPushButton::clicked, streams,
                     [document, streams]()
                     {
                         // The dashed zero-rate switch of the page holds while the dialog is open.
                         const bool dashed = streams->Controls()[16026] == "1";
                         if (document)
                         {
                             // The thickness dialog writes straight into the document's options
                             // and does not wait for the sheet's OK. The page's dashed switch is
                             // still undecided, so it is lent to the options for the call and
                             // taken back afterwards.
                             CFlowsheetOptions& o = *document->Options();
                             const BOOL kept = o.m_bDashedZero;
                             o.m_bDashedZero = dashed;
                             // Dashed lines go with a fixed thickness of 1, so this is set before
                             // the dialog opens and shows it in the disabled stream group.
                             if (dashed)
                             {
                                 o.m_nStreamLineThickness = 1;
                                 o.m_bAutoStreamLineThickness = FALSE;
                             }
                             RunLineThicknessDialog(o, streams);
                             // The stored switch returns to its old value, because the page's
                             // setting takes effect only when the whole sheet is accepted.
                             o.m_bDashedZero = kept;
                             return;
                         }
                         // With no document the dialog works on options loaded for this call, and
                         // they are saved only if it is accepted.
                         CFlowsheetOptions o;
                         CPrintingOptions p;
                         LoadFlowsheetOptions(o, p);
                         o.m_bDashedZero = dashed;
                         if (dashed)
                         {
                             o.m_nStreamLineThickness = 1;
                             o.m_bAutoStreamLineThickness = FALSE;
                         }
                         if (RunLineThicknessDialog(o, streams))
                             SaveFlowsheetOptions(o, p);
                     });
}

// Runs the setup pages for a document, or for the program's options when document is null. rebuild
// is written after OK only, from what ApplyFlowsheetSetupValues reports; on Cancel it keeps the
// caller's value.
bool RunSetupSheet(CQuorflowDoc* document, bool fromNodeView, BOOL& rebuild, QWidget* parent)
{
    std::vector<PropertySheetPage> pages;
    for (const FlowsheetSetupPage& table : FlowsheetSetupPages(document, fromNodeView))
    {
        PropertySheetPage page;
        page.caption = table.caption;
        page.fields = table.fields;
        // Copied out of the table because the handlers below run while the sheet is open, after
        // the loop and its list of tables are gone.
        const FlowsheetSetupPageId id = table.id;
        page.validate = [id](const ControlValues& controls) { return ValidateFlowsheetSetupPage(id, controls); };
        // Lets a change in one control adjust others on the same page: the handler gets the page's
        // values by reference and may alter them.
        page.onChange = [document, id](UINT control, ControlValues& controls)
        { OnFlowsheetSetupChange(document, id, control, controls); };
        pages.push_back(std::move(page));
    }
    CPropertySheet sheet(document ? QStringLiteral("Quorflow Setup") : QStringLiteral("Flowsheet Program Options"),
                         std::move(pages), FlowsheetSetupValues(document), 0,
                         parent ? parent : QApplication::activeWindow());
    sheet.setObjectName(QStringLiteral("CSetupSheet"));
    AddSetupButtons(sheet, document);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // The values of all pages are applied in one step, so nothing from the pages' fields reaches
    // the options before OK.
    rebuild = ApplyFlowsheetSetupValues(document, sheet.Values());
    return true;
}

} // namespace

bool RunFlowsheetOptionsSheet(CQuorflowDoc& document, bool fromNodeView, BOOL& rebuild, QWidget* parent)
{
    return RunSetupSheet(&document, fromNodeView, rebuild, parent);
}

// The rebuild answer is dropped here, since there is no open document whose drawing would have to
// be rebuilt.
bool RunFlowsheetSetupSheet(QWidget* parent)
{
    BOOL rebuild = FALSE;
    return RunSetupSheet(nullptr, false, rebuild, parent);
}
