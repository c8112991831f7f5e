/*
 * Builds the two windows of the shortcut distillation commands from plain Qt widgets.
 * InstallScdCommandWindows puts both into the shared GetScdCommandWindows object as callbacks
 * bound to the main frame. The file dialog is modal and hands its answer back through the
 * CSCDFileDlg it was given. The table window is modeless and lives on after the call that made it.
 */
#include "app/gui/ScdWindows.h"

#include "gui/framework/QtText.h"
#include "util/ModelFolderFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

bool RunScdFileDialog(CSCDFileDlg& dlg, const CString& modelFolder, QWidget* parent)
{
    // The combo box below reads m_Files and m_nSelected, so OnInitDialog has to run first. When it
    // fails, no widget has been made yet.
    if (!dlg.OnInitDialog(modelFolder))
        return false;
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("id1809"));
    dialog.setWindowTitle(QStringLiteral("SCD Visualization"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("Select SCD file to open:"), &dialog);
    label->setObjectName(QStringLiteral("id1572"));
    layout->addWidget(label);
    auto* files = new QComboBox(&dialog);
    files->setObjectName(QStringLiteral("id1372"));
    files->setEditable(true);
    for (const CString& name : dlg.m_Files)
        files->addItem(ToQString(name));
    files->setCurrentIndex(dlg.m_nSelected);
    layout->addWidget(files);
    auto* row = new QHBoxLayout();
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("id2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An editable combo box returns the text of its line edit, so this may be a name outside the
    // list or an empty one; blanks at both ends are cut. OnOK is not called on Cancel.
    dlg.OnOK(FromQString(files->currentText().trimmed()));
    return true;
}

QWidget* ShowScdCalibrationTables(const CString& database, const std::vector<CScdCalibrationTable>& tables,
                                  QWidget* parent)
{
    // On the heap because show() returns at once. WA_DeleteOnClose frees the window when it is
    // closed, so the returned pointer must not be used after that.
    auto* window = new QDialog(parent ? parent : QApplication::activeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("idScdCalibrationView"));
    window->setWindowTitle(QStringLiteral("Shortcut Distillation Calibration - ") + ToQString(database));
    auto* layout = new QVBoxLayout(window);
    auto* tabs = new QTabWidget(window);
    for (const CScdCalibrationTable& t : tables)
    {
        auto* grid = new QTableWidget(static_cast<int>(t.rows.size()), static_cast<int>(t.fields.size()), tabs);
        grid->setObjectName(ToQString(t.name));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QStringList headers;
        for (const CString& f : t.fields)
            headers << ToQString(f);
        grid->setHorizontalHeaderLabels(headers);
        // The inner loop runs to the row's own length: a row shorter than the field list leaves
        // its last cells empty. The grid owns the items it is given.
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (std::size_t c = 0; c < t.rows[r].size(); ++c)
                grid->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(ToQString(t.rows[r][c])));
        grid->horizontalHeader()->setStretchLastSection(true);
        tabs->addTab(grid, ToQString(t.name));
    }
    layout->addWidget(tabs);
    window->resize(800, 500);
    window->show();
    return window;
}

void InstallScdCommandWindows(QWidget* frame)
{
    ScdCommandWindows& windows = GetScdCommandWindows();
    if (frame == nullptr)
    {
        windows = {};
        return;
    }
    // Both lambdas keep the bare frame pointer, so the callbacks must be removed with a null frame
    // before the frame is destroyed. The model folder is read at each call and not at
    // installation, so it follows a change of model.
    windows.chooseFile = [frame](CSCDFileDlg& dialog)
    { return RunScdFileDialog(dialog, GetCurrentModelDirectory(), frame); };
    windows.showTables = [frame](const CString& database, const std::vector<CScdCalibrationTable>& tables)
    { ShowScdCalibrationTables(database, tables, frame); };
}
