/*
 * Builds two modal Qt dialogs in code and runs them to their end. The conversion dialog lists file
 * names and can print them; it is reached directly or through the handler registered with the
 * message presenter, which unpacks the names from a text value. The database dialog shows one row
 * per model and turns the selected row back into a model id, which works only while rows and
 * vector keep the same order. Both dialogs live on the stack and own their widgets, so the signal
 * handlers may hold pointers to them while exec runs.
 */
#include "ui/tree/gui/ModelDialogsGui.h"

#include "gui/framework/QtMessagePresenter.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

void RegisterModelConversionDialog()
{
    // The handler gets its input as named texts; a missing "Files" entry reads as an empty string.
    // It answers 1 however the dialog was closed, because the dialog only informs and has no
    // result.
    CQtMessagePresenter::RegisterDialog(kModelConversionDialogId,
                                        [](QWidget* parent, std::map<CString, CString>& values)
                                        {
                                            RunModelConversionDialog(parent, SplitConvertedFiles(values["Files"]));
                                            return 1; // IDOK
                                        });
}

bool PrintConvertedFiles(QPrinter& printer, const std::vector<CString>& files)
{
    // Lays the names out as plain text and lets the document do the paging. QTextDocument::print
    // returns nothing, so success is read from the printer's state afterwards.
    QTextDocument document;
    document.setPlainText(ToQString(ConvertedFilesPrintText(files)));
    printer.setDocName(QStringLiteral("Converted Files"));
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

void RunModelConversionDialog(QWidget* parent, const std::vector<CString>& files)
{
    // The dialog is destroyed on return and takes its child widgets with it; nothing here needs a
    // delete.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog204"));
    dialog.setWindowTitle(QStringLiteral("Model Conversion Succeeded"));
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("The following files/worksheets are no longer needed:"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id1178"));
    // With sorting on, the list orders the names itself, so its rows need not match the order of
    // the vector.
    list->setSortingEnabled(true);
    for (const CString& file : files)
        list->addItem(ToQPath(file));
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral("Their contents are part of the model settings."), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    // ActionRole keeps the dialog open: a click on this button does not emit accepted, so the user
    // can print and then go on reading the list.
    QPushButton* print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("id1179"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(print, &QPushButton::clicked, &dialog,
                     [&dialog, list]()
                     {
                         // The names in the list's order.
                         std::vector<CString> names;
                         // Read back from the widget so that the printout matches the screen;
                         // FromQPath undoes the ToQPath used when the list was filled.
                         for (int i = 0; i < list->count(); ++i)
                             names.push_back(FromQPath(list->item(i)->text()));
                         QPrinter printer;
                         QPrintDialog ask(&printer, &dialog);
                         // Cancelling the print dialog returns to the list without a warning; only
                         // a failed print gives one.
                         if (ask.exec() != QDialog::Accepted)
                             return;
                         if (!PrintConvertedFiles(printer, names))
                             ShowWarning("Unable to print the list of converted files.");
                     });
    dialog.exec();
}

bool RunSelectDatabaseModelDialog(QWidget* parent, const std::vector<DatabaseModelEntry>& models, int& id)
{
    // On entry id picks the row to preselect. It is written only after OK, so a cancelled dialog
    // leaves the caller's value as it was.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog297"));
    dialog.setWindowTitle(QStringLiteral("Select Database Model ID"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("id1341"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Model"), QStringLiteral("Folder"),
                           QStringLiteral("Description"), QStringLiteral("Type")});
    // Each item appends itself to the tree given as its parent, which also owns it. Row n is
    // therefore models[n]. Sorting must stay off, as the preselection and the result both use the
    // row as an index into the vector.
    for (const DatabaseModelEntry& model : models)
        new QTreeWidgetItem(list, {QString::number(model.id), ToQString(model.name), ToQPath(model.folder),
                                   ToQString(model.description), ToQString(model.type)});
    // Done after the rows are in, because the width is measured from the contents. The 5 has to
    // match the number of header labels.
    for (int c = 0; c < 5; ++c)
        list->resizeColumnToContents(c);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("id57670"));
    layout->addWidget(list);
    layout->addWidget(buttons);
    const int row = DatabaseModelRow(models, id);
    // A negative row means that there is nothing to preselect. The selection is set before the
    // signal below is connected, so the OK button keeps its initial enabled state until the user
    // changes the selection.
    if (row >= 0)
        list->setCurrentItem(list->topLevelItem(row));
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, ok,
                     [list, ok]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    // Accepts directly, without the selection test that the OK button has; the test after exec
    // covers this path as well.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK without a chosen row does nothing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&dialog, list]()
                     {
                         if (!list->selectedItems().isEmpty())
                             dialog.accept();
                     });
    // The selection is tested again here because front() on an empty list would be undefined.
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return false;
    id = models[static_cast<size_t>(list->indexOfTopLevelItem(list->selectedItems().front()))].id;
    return true;
}
