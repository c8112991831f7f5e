#include "ui/tree/gui/TreeDialogs.h"

#include "platform/gui/QtText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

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
    QObject::connect(list, &QListWidget::currentTextChanged, edit, &QLineEdit::setText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (list->count() > 0)
        list->setCurrentRow(0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    oldName = list->currentItem() != nullptr ? FromQPath(list->currentItem()->text()) : CString();
    newName = FromQPath(edit->text());
    return true;
}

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
    ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [list, ok]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.clear();
    for (const QListWidgetItem* item : list->selectedItems())
        chosen.push_back(FromQPath(item->text()));
    return !chosen.empty();
}
