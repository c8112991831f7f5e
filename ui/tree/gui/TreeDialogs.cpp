/*
 * Builds and runs modal dialogs for renaming a file or directory, choosing workbooks or sheets,
 * and adding a workbook. Each function puts its dialog on the stack, gives every child widget that
 * dialog as parent, blocks in exec, and reports true only for an accepted result. The plain
 * choosers copy the selection to their out parameters after exec, so Cancel leaves the caller's
 * values as they were. The add-workbook dialog instead works on a CAddWorkbookModel while it is
 * open, and opens the sheet type dialog on top of itself for a type change. Widgets are named "id"
 * plus a control id, so they can be found by that name.
 */
#include "ui/tree/gui/TreeDialogs.h"

#include "gui/framework/QtText.h"
#include "ui/tree/AddWorkbook.h"
#include "util/HelpTopics.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Picks one of the names and takes a replacement for it. The new name comes back just as typed: it
// may be empty or equal to the old one, so the caller has to check it.
bool RunChangeNameDialog(QWidget* parent, bool renameWorkbook, const std::vector<CString>& names, CString& oldName,
                         CString& newName)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog205"));
    dialog.setWindowTitle(renameWorkbook ? QStringLiteral("Rename a Workbook")
                                         : QStringLiteral("Change Directory Name"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id1181"));
    list->setSortingEnabled(true);
    for (const CString& name : names)
        list->addItem(ToQPath(name));
    auto* label =
        new QLabel(renameWorkbook ? QStringLiteral("New File Name") : QStringLiteral("New Directory"), &dialog);
    label->setObjectName(QStringLiteral("id1316"));
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("id1182"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    layout->addWidget(list);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Selecting a name copies it to the edit field, replacing what was typed there. This has to be
    // connected before the first row is selected below, or the field would start empty.
    QObject::connect(list, &QListWidget::currentTextChanged, edit, &QLineEdit::setText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Row 0 is the first name in sorted order, not in the caller's order: for "b", "a" the dialog
    // opens with "a" selected and "a" in the field.
    if (list->count() > 0)
        list->setCurrentRow(0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // With an empty list there is no current item, and the old name comes back empty although the
    // dialog was accepted.
    oldName = list->currentItem() != nullptr ? FromQPath(list->currentItem()->text()) : CString();
    newName = FromQPath(edit->text());
    return true;
}

// Id 200 is the removal form, with its own title and a single selection; any other id allows
// several workbooks to be selected at once.
bool RunChooseWorkbooksDialog(QWidget* parent, UINT dialogId, const std::vector<CString>& workbooks,
                              std::vector<CString>& chosen)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog%1").arg(dialogId));
    dialog.setWindowTitle(dialogId == 200 ? QStringLiteral("Select a Workbook to Remove")
                                          : QStringLiteral("Select a Workbook"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id1171"));
    list->setSortingEnabled(true);
    list->setSelectionMode(dialogId == 200 ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    for (const CString& workbook : workbooks)
        list->addItem(ToQPath(workbook));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("id1"));
    // Nothing is selected at the start, so OK begins disabled and follows the selection from then
    // on.
    ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [list, ok]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    // A double click accepts directly and does not pass through the OK button or its enabled
    // state.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    for (const QListWidgetItem* item : list->selectedItems())
        chosen.push_back(FromQPath(item->text()));
    // An accepted dialog with nothing selected counts as no choice; chosen has been emptied by
    // then.
    return !chosen.empty();
}

namespace
{
// The box owns the button; id 16168 gives the object name "id16168".
QPushButton* AddButton(QDialogButtonBox* box, const QString& text, int id, QDialogButtonBox::ButtonRole role)
{
    QPushButton* button = box->addButton(text, role);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    return button;
}

// Connects Cancel only. Each caller connects accepted itself, because the add-workbook dialog must
// apply its model before it may close.
QDialogButtonBox* OkCancel(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// Dialog 202: the table the sheet feeds; false when cancelled or unchanged.
bool RunSheetTypeDialog(QWidget* parent, CAddWorkbookModel& model, int sheet)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog202"));
    dialog.setWindowTitle(QStringLiteral("Specify New Worksheet Type"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id1176"));
    list->setSortingEnabled(true);
    // The current table is only used to preselect its entry in the list.
    const CString oldTable = model.Sheets()[static_cast<size_t>(sheet)].m_strTable;
    for (const CString& name : model.TableNames())
        list->addItem(ToQString(name));
    // MatchFixedString compares whole strings without regard to case, so a table stored as
    // "DEMAND" finds the entry "Demand".
    const QList<QListWidgetItem*> match = list->findItems(ToQString(oldTable), Qt::MatchFixedString);
    QDialogButtonBox* buttons = OkCancel(dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [list, ok]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // OK is disabled before the preselection, whose selection signal then enables it. In the
    // reverse order OK would stay disabled with an entry selected.
    ok->setEnabled(false);
    if (!match.isEmpty())
        list->setCurrentItem(match.front());
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return false;
    // The model decides whether the type changes; its refusal gives the same false as Cancel, and
    // the caller then leaves its rows alone.
    return model.SetType(sheet, FromQString(list->selectedItems().front()->text())) != FALSE;
}
} // namespace

// Chooses one or more sheets of a workbook, with the preselect name already selected if the list
// has it.
bool RunSelectSheetsDialog(QWidget* parent, const CString& preselect, const std::vector<CString>& sheets,
                           std::vector<CString>& chosen)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog189"));
    dialog.setWindowTitle(QStringLiteral("Select Sheet(s)"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id1164"));
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const CString& sheet : sheets)
        list->addItem(ToQString(sheet));
    QDialogButtonBox* buttons = OkCancel(dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    AddButton(buttons, QStringLiteral("&Help"), 57670, QDialogButtonBox::HelpRole)->setEnabled(false);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [list, ok]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    ok->setEnabled(false);
    // A sole sheet is selected whatever its name; otherwise the name must match apart from case.
    // With "Data" and "Plan" listed and "data" to preselect, "Data" is selected and OK becomes
    // enabled through the signal connected above.
    for (int i = 0; i < list->count(); ++i)
        if (list->count() == 1 || list->item(i)->text().compare(ToQString(preselect), Qt::CaseInsensitive) == 0)
            list->item(i)->setSelected(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    // Walking the rows returns the sheets in displayed order, not in the order they were clicked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen.push_back(FromQString(list->item(i)->text()));
    return !chosen.empty();
}

// Shows the workbook's sheets with their types and status. Type changes and removals go into the
// model at once; Cancel only returns false and does not undo them here.
bool RunAddWorkbookDialog(QWidget* parent, CAddWorkbookModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog201"));
    dialog.setWindowTitle(QStringLiteral("Add a Workbook File"));
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* path = new QLabel(ToQPath(model.Workbook()), &dialog);
    path->setObjectName(QStringLiteral("id1173"));
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("id1172"));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("Sheet"), QStringLiteral("Type"), QStringLiteral("Status")});
    // The model's display order sets the row order, so header clicks do not sort.
    list->header()->setSectionsClickable(false);
    QDialogButtonBox* buttons = OkCancel(dialog);
    QPushButton* type = AddButton(buttons, QStringLiteral("&Type..."), 16168, QDialogButtonBox::ActionRole);
    QPushButton* remove = AddButton(buttons, QStringLiteral("&Remove"), 16148, QDialogButtonBox::ActionRole);
    QPushButton* help = AddButton(buttons, QStringLiteral("&Help"), 57670, QDialogButtonBox::HelpRole);
    layout->addWidget(path);
    layout->addWidget(list);
    layout->addWidget(buttons);

    // Rows in name order; each row's data is its sheet's index.
    const auto fill = [&model, list](int selectRow)
    {
        list->clear();
        for (int index : model.DisplayOrder())
        {
            const CWorkbookSheet& sheet = model.Sheets()[static_cast<size_t>(index)];
            auto* row = new QTreeWidgetItem(
                list, {ToQString(sheet.m_strSheet), ToQString(sheet.m_strTable), ToQString(sheet.GetStatusText())});
            // A row's position differs from its sheet's index once the order is by name, so model
            // calls must use this stored index.
            row->setData(0, Qt::UserRole, index);
        }
        for (int c = 0; c < 3; ++c)
            list->resizeColumnToContents(c);
        // The row is clamped to the last one: after removing row 2 of three, min(2, 1) selects row
        // 1. A negative row selects nothing.
        if (list->topLevelItemCount() > 0 && selectRow >= 0)
            list->setCurrentItem(list->topLevelItem(std::min(selectRow, list->topLevelItemCount() - 1)));
    };
    // Gives the sheet index of the selected row, or -1 when no row is selected.
    const auto selected = [list]() -> int
    {
        const QList<QTreeWidgetItem*> rows = list->selectedItems();
        return rows.isEmpty() ? -1 : rows.front()->data(0, Qt::UserRole).toInt();
    };
    // Shared by the Type button and a double click on a row. A missing row beeps; any other
    // refusal by the model is silent.
    const auto changeType = [&]()
    {
        const int sheet = selected();
        const CAddWorkbookModel::Outcome outcome = model.CanChangeType(sheet);
        if (outcome == CAddWorkbookModel::Outcome::NoRow)
            QApplication::beep();
        if (outcome != CAddWorkbookModel::Outcome::Done)
            return;
        // Taken before the refill, which deletes the row items.
        const int row = list->indexOfTopLevelItem(list->currentItem());
        if (RunSheetTypeDialog(&dialog, model, sheet))
            fill(row);
    };
    QObject::connect(type, &QPushButton::clicked, &dialog, changeType);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, changeType);
    QObject::connect(remove, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         // This is the view position, kept so that the selection stays in place
                         // after the refill; the model gets the sheet index instead.
                         const int row = list->indexOfTopLevelItem(list->currentItem());
                         const CAddWorkbookModel::Outcome outcome = model.Remove(selected());
                         if (outcome == CAddWorkbookModel::Outcome::NoRow)
                             QApplication::beep();
                         else if (outcome == CAddWorkbookModel::Outcome::Done)
                             fill(row);
                     });
    QObject::connect(help, &QPushButton::clicked, &dialog, []() { ShowHtmlHelpTopic("ADD_WORKBOOK_FILE"); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&]()
                     {
                         // The dialog closes only when the model could be applied; otherwise it
                         // beeps and stays open with the rows unchanged.
                         if (model.Apply())
                             dialog.accept();
                         else
                             QApplication::beep();
                     });
    fill(-1);
    return dialog.exec() == QDialog::Accepted;
}
